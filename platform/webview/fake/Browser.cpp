/*
 * Runs a browser from its window to the page shown in it. Make lists the browser under its window,
 * where the window procedure finds it. Load asks the render side about navigations a page started,
 * StartLoad hands the work to PageLoad, and ShowPage puts a parsed document in place and then
 * creates its script context. Closed takes this apart. The mutex covers the child frames and the
 * replacing of page_, which other threads may ask about; UI-thread code reads page_ without it.
 */
#include "Browser.h"

#include <atomic>

#include "PageLoad.h"
#include "RenderSide.h"
#include "Runtime.h"
#include "hlrender/Views.h"
#include "win32/Win32.h"

namespace webview::fake {
namespace {

constexpr const char16_t* kWindowClass = u"CefBrowserWindow";

// The list holds a reference, so an open browser stays alive until Closed erases its entry.
std::map<HWND, CefRefPtr<Browser>>& OpenBrowsers() {
  static std::map<HWND, CefRefPtr<Browser>> browsers;
  return browsers;
}

LRESULT BrowserWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent while the window is being created find no browser, since Make lists it only
  // afterwards; they get the default handling alone.
  if (Browser* browser = Browser::FromWindow(window)) {
    if (message == WM_DESTROY) {
      browser->Closed();
    } else if (message == WM_SIZE) {
      browser->WasResized();
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int NextIdentifier() {
  static std::atomic<int> last{0};
  return ++last;
}

}  // namespace

Browser::Browser(CefRefPtr<CefClient> client, HWND opener, bool popup)
    : BrowserBase(NextIdentifier(), std::move(client), opener, popup) {
  // Browser 3 has main frame 3000, and its child frames count from 3001.
  mainFrame_ = new Frame(*this, int64_t{GetIdentifier()} * 1000, "", nullptr);
}

Browser::~Browser() = default;

CefRefPtr<Browser> Browser::Make(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, HWND opener) {
  CefRefPtr<Browser> browser(new Browser(std::move(client), opener, IsPopupWindow(windowInfo)));
  if (!browser->MakeWindowOfClass(windowInfo, kWindowClass, &BrowserWindowProc)) {
    return nullptr;
  }
  OpenBrowsers()[browser->Window()] = browser;
  return browser;
}

Browser* Browser::FromWindow(HWND window) {
  auto found = OpenBrowsers().find(window);
  return found == OpenBrowsers().end() ? nullptr : found->second.get();
}

void Browser::CloseAll() {
  // A copy, because destroying a window leads to Closed, which erases from the list and would
  // upset a loop over it. The copied references also keep each browser alive for the calls below.
  std::vector<CefRefPtr<Browser>> open;
  for (const auto& entry : OpenBrowsers()) {
    open.push_back(entry.second);
  }
  for (const CefRefPtr<Browser>& browser : open) {
    DestroyWindow(browser->Window());
    // Returns at once if WM_DESTROY has already led to Closed.
    browser->Closed();
  }
}

bool Browser::HasDocument() {
  std::lock_guard lock(mutex_);
  return page_ != nullptr;
}

void Browser::Reload() { mainFrame_->LoadURL(mainFrame_->GetURL()); }

void Browser::StopLoad() { mainFrame_->NextLoad(); }

std::vector<CefRefPtr<CefFrame>> Browser::Frames() {
  std::vector<CefRefPtr<CefFrame>> frames{mainFrame_};
  std::lock_guard lock(mutex_);
  frames.insert(frames.end(), childFrames_.begin(), childFrames_.end());
  return frames;
}

void Browser::WasResized() {
  if (page_) {
    InvalidateRect(Window(), nullptr, FALSE);
  }
}

void Browser::SendKeyEvent(const CefKeyEvent& event) {
  CefRefPtr<CefKeyboardHandler> keyboard = GetClient() ? GetClient()->GetKeyboardHandler() : nullptr;
  if (!keyboard) {
    return;
  }
  bool shortcut = false;
  // A handler that returns true has consumed the key, and OnKeyEvent is then not called.
  if (!keyboard->OnPreKeyEvent(this, event, nullptr, &shortcut)) {
    keyboard->OnKeyEvent(this, event, nullptr);
  }
}

void Browser::Announce() {
  if (Closing()) {
    return;
  }
  if (CefRefPtr<CefLifeSpanHandler> lifeSpan = LifeSpanHandler()) {
    // The client hears of the browser before the render side does.
    lifeSpan->OnAfterCreated(this);
  }
  AnnounceToRenderSide(this);
}

void Browser::Load(CefRefPtr<Frame> frame, const std::string& url, bool pageStarted) {
  if (Closing()) {
    return;
  }
  if (!pageStarted) {
    StartLoad(frame, url);
    return;
  }
  CefRefPtr<Browser> self(this);
  // The closure holds a reference, so the browser outlives the wait for the answer. It may close
  // meanwhile, which is why StartLoad checks Closing() again.
  AskRenderSideToNavigate(self, frame, url, [self, frame, url] { self->StartLoad(frame, url); });
}

void Browser::StartLoad(CefRefPtr<Frame> frame, const std::string& url) {
  if (Closing()) {
    return;
  }
  if (!frame->IsMain()) {
    // A child frame's load leaves the browser's loading state and the other frames alone.
    PageLoad::Start(this, frame, url, [] {});
    return;
  }
  // The child frames belong to the page being left, so they go before the new load can add its
  // own.
  DropChildFrames();
  SetLoading(true);
  CefRefPtr<Browser> self(this);
  PageLoad::Start(this, frame, url, [self] { self->SetLoading(false); });
}

void Browser::ShowPage(const std::string& markup, const std::string& url, std::shared_ptr<ResourceCache> cache) {
  if (Closing()) {
    return;
  }
  auto page = std::make_unique<hlengine::Document>();
  // The document gets a bare pointer to the cache, so pageData_ has to keep the cache alive as
  // long as the page is shown.
  page->SetLoader(cache.get());
  page->LoadHtml(markup, CefString(url).ToString16());
  if (page_) {
    // The old document lets go of the window and its view before the new one takes the window
    // over.
    page_->SetWindow(nullptr);
    hlrender::ForgetView(*page_);
  }
  page->SetWindow(Window());
  hlrender::WindowViewOf(*page).SetResourceLoader(cache.get());
  {
    std::lock_guard lock(mutex_);
    // This assignment destroys the old document, and only the next one releases the old cache, so
    // the old document never outlives the cache it points to.
    page_ = std::move(page);
    pageData_ = std::move(cache);
  }
  InvalidateRect(Window(), nullptr, FALSE);
  CreateRenderContext(this, mainFrame_);
}

CefRefPtr<Frame> Browser::AddChildFrame(CefRefPtr<Frame> parent, const std::string& name) {
  std::lock_guard lock(mutex_);
  // The number follows from the count of child frames: with two present in browser 3, the next is
  // 3000 + 2 + 1 = 3003. Counting starts over after DropChildFrames.
  const int64_t identifier = int64_t{GetIdentifier()} * 1000 + static_cast<int64_t>(childFrames_.size()) + 1;
  CefRefPtr<Frame> frame(new Frame(*this, identifier, name, parent));
  childFrames_.push_back(frame);
  return frame;
}

void Browser::DropChildFrames() {
  std::lock_guard lock(mutex_);
  for (const CefRefPtr<Frame>& frame : childFrames_) {
    frame->Detach();
  }
  childFrames_.clear();
}

void Browser::Closed() {
  if (Closing()) {
    return;
  }
  // Marked before the window is destroyed below, because that sends WM_DESTROY and so calls Closed
  // again.
  MarkClosed();
  // Erasing the list's entry at the end may drop the last other reference; this one keeps the
  // object alive until the method returns.
  CefRefPtr<Browser> self(this);
  if (page_) {
    page_->SetWindow(nullptr);
    hlrender::ForgetView(*page_);
  }
  if (IsWindow(Window())) {
    DestroyWindow(Window());
  }
  if (CefRefPtr<CefLifeSpanHandler> lifeSpan = LifeSpanHandler()) {
    // The client is told while the frames are still attached; they are detached only afterwards.
    lifeSpan->OnBeforeClose(self);
  }
  ForgetOnRenderSide(self);
  DropChildFrames();
  mainFrame_->Detach();
  OpenBrowsers().erase(Window());
}

}  // namespace webview::fake
