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

std::map<HWND, CefRefPtr<Browser>>& OpenBrowsers() {
  static std::map<HWND, CefRefPtr<Browser>> browsers;
  return browsers;
}

LRESULT BrowserWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Browser* browser = Browser::FromWindow(window)) {
    if (message == WM_DESTROY) {
      browser->Closed();
    } else if (message == WM_SIZE) {
      browser->WasResized();
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterWindowClass() {
  WNDCLASSEXW windowClass;
  if (GetClassInfoExW(nullptr, kWindowClass, &windowClass)) {
    return;
  }
  windowClass.lpfnWndProc = &BrowserWindowProc;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
}

int NextIdentifier() {
  static std::atomic<int> last{0};
  return ++last;
}

}  // namespace

Browser::Browser(CefRefPtr<CefClient> client, HWND opener, bool popup)
    : identifier_(NextIdentifier()), client_(std::move(client)), opener_(opener), popup_(popup) {
  mainFrame_ = new Frame(*this, int64_t{identifier_} * 1000, "", nullptr);
}

Browser::~Browser() = default;

CefRefPtr<Browser> Browser::Make(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, HWND opener) {
  RegisterWindowClass();
  const bool popup = (windowInfo.style & WS_CHILD) == 0;
  CefRefPtr<Browser> browser(new Browser(std::move(client), opener, popup));
  browser->window_ = CreateWindowExW(windowInfo.ex_style, kWindowClass, windowInfo.window_name.c_str(),
                                     windowInfo.style, windowInfo.x, windowInfo.y, windowInfo.width, windowInfo.height,
                                     windowInfo.parent_window, windowInfo.menu, nullptr, nullptr);
  if (!browser->window_) {
    return nullptr;
  }
  OpenBrowsers()[browser->window_] = browser;
  return browser;
}

Browser* Browser::FromWindow(HWND window) {
  auto found = OpenBrowsers().find(window);
  return found == OpenBrowsers().end() ? nullptr : found->second.get();
}

void Browser::CloseAll() {
  std::vector<CefRefPtr<Browser>> open;
  for (const auto& entry : OpenBrowsers()) {
    open.push_back(entry.second);
  }
  for (const CefRefPtr<Browser>& browser : open) {
    DestroyWindow(browser->window_);
    browser->Closed();
  }
}

bool Browser::IsLoading() {
  std::lock_guard lock(mutex_);
  return loading_;
}

bool Browser::HasDocument() {
  std::lock_guard lock(mutex_);
  return page_ != nullptr;
}

void Browser::Reload() { mainFrame_->LoadURL(mainFrame_->GetURL()); }

void Browser::StopLoad() { mainFrame_->NextLoad(); }

CefRefPtr<CefFrame> Browser::GetFrame(const CefString& name) {
  if (name.empty()) {
    return mainFrame_;
  }
  std::lock_guard lock(mutex_);
  for (const CefRefPtr<Frame>& frame : childFrames_) {
    if (frame->GetName() == name) {
      return frame;
    }
  }
  return nullptr;
}

size_t Browser::GetFrameCount() {
  std::lock_guard lock(mutex_);
  return childFrames_.size() + 1;
}

void Browser::GetFrameNames(std::vector<CefString>& names) {
  names.push_back(mainFrame_->GetName());
  std::lock_guard lock(mutex_);
  for (const CefRefPtr<Frame>& frame : childFrames_) {
    names.push_back(frame->GetName());
  }
}

bool Browser::SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message) {
  if (!message) {
    return false;
  }
  CefRefPtr<Browser> self(this);
  CefRefPtr<CefProcessMessage> copy = message->Copy();
  if (targetProcess == PID_RENDERER) {
    return DeliverToRenderSide(self, copy);
  }
  // From the render side: the client hears it at the UI thread's next loop work.
  return PostFunction(TID_UI, [self, copy] {
    if (!self->closed_ && self->client_) {
      self->client_->OnProcessMessageReceived(self, PID_RENDERER, copy);
    }
  });
}

void Browser::CloseBrowser(bool forceClose) {
  CefRefPtr<Browser> self(this);
  PostFunction(TID_UI, [self, forceClose] {
    if (self->closed_) {
      return;
    }
    CefRefPtr<CefLifeSpanHandler> lifeSpan = self->client_ ? self->client_->GetLifeSpanHandler() : nullptr;
    if (!forceClose && lifeSpan && lifeSpan->DoClose(self)) {
      return;  // the client closes the window itself
    }
    DestroyWindow(self->window_);
  });
}

void Browser::SetFocus(bool focus) {
  if (focus) {
    ::SetFocus(window_);
  }
}

void Browser::WasResized() {
  if (page_) {
    InvalidateRect(window_, nullptr, FALSE);
  }
}

void Browser::SendKeyEvent(const CefKeyEvent& event) {
  CefRefPtr<CefKeyboardHandler> keyboard = client_ ? client_->GetKeyboardHandler() : nullptr;
  if (!keyboard) {
    return;
  }
  bool shortcut = false;
  if (!keyboard->OnPreKeyEvent(this, event, nullptr, &shortcut)) {
    keyboard->OnKeyEvent(this, event, nullptr);
  }
}

void Browser::Announce() {
  if (closed_) {
    return;
  }
  if (CefRefPtr<CefLifeSpanHandler> lifeSpan = client_ ? client_->GetLifeSpanHandler() : nullptr) {
    lifeSpan->OnAfterCreated(this);
  }
  AnnounceToRenderSide(this);
}

void Browser::Load(CefRefPtr<Frame> frame, const std::string& url, bool pageStarted) {
  if (closed_) {
    return;
  }
  if (!pageStarted) {
    StartLoad(frame, url);
    return;
  }
  CefRefPtr<Browser> self(this);
  AskRenderSideToNavigate(self, frame, url, [self, frame, url] { self->StartLoad(frame, url); });
}

void Browser::StartLoad(CefRefPtr<Frame> frame, const std::string& url) {
  if (closed_) {
    return;
  }
  if (!frame->IsMain()) {
    PageLoad::Start(this, frame, url, [] {});
    return;
  }
  DropChildFrames();
  SetLoading(true);
  CefRefPtr<Browser> self(this);
  PageLoad::Start(this, frame, url, [self] { self->SetLoading(false); });
}

void Browser::SetLoading(bool loading) {
  {
    std::lock_guard lock(mutex_);
    loading_ = loading;
  }
  if (CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr; load && !closed_) {
    load->OnLoadingStateChange(this, loading, false, false);
  }
}

void Browser::ShowPage(const std::string& markup, const std::string& url, std::shared_ptr<ResourceCache> cache) {
  if (closed_) {
    return;
  }
  auto page = std::make_unique<hlengine::Document>();
  page->SetLoader(cache.get());
  page->LoadHtml(markup, CefString(url).ToString16());
  if (page_) {
    page_->SetWindow(nullptr);
    hlrender::ForgetView(*page_);
  }
  page->SetWindow(window_);
  hlrender::WindowViewOf(*page).SetResourceLoader(cache.get());
  {
    std::lock_guard lock(mutex_);
    page_ = std::move(page);
    pageData_ = std::move(cache);
  }
  InvalidateRect(window_, nullptr, FALSE);
  CreateRenderContext(this, mainFrame_);
}

CefRefPtr<Frame> Browser::AddChildFrame(CefRefPtr<Frame> parent, const std::string& name) {
  std::lock_guard lock(mutex_);
  const int64_t identifier = int64_t{identifier_} * 1000 + static_cast<int64_t>(childFrames_.size()) + 1;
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
  if (closed_) {
    return;
  }
  closed_ = true;
  CefRefPtr<Browser> self(this);
  if (page_) {
    page_->SetWindow(nullptr);
    hlrender::ForgetView(*page_);
  }
  if (IsWindow(window_)) {
    DestroyWindow(window_);
  }
  if (CefRefPtr<CefLifeSpanHandler> lifeSpan = client_ ? client_->GetLifeSpanHandler() : nullptr) {
    lifeSpan->OnBeforeClose(self);
  }
  ForgetOnRenderSide(self);
  DropChildFrames();
  mainFrame_->Detach();
  OpenBrowsers().erase(window_);
}

}  // namespace webview::fake
