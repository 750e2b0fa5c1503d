/*
 * Implements the state and behaviour common to both kinds of browser, while a derived class
 * supplies the frame list and decides when to mark the browser closed. Closing, and messages from
 * the render side, are posted to the UI thread with a reference to the browser, so it outlives the
 * wait. The closed flag silences load events and incoming messages, yet the life-span handler
 * stays reachable.
 */
#include "BrowserBase.h"

#include "RenderSide.h"
#include "Runtime.h"
#include "win32/Win32.h"

namespace webview::fake {

BrowserBase::BrowserBase(int identifier, CefRefPtr<CefClient> client, HWND opener, bool popup)
    : identifier_(identifier), client_(std::move(client)), opener_(opener), popup_(popup) {}

bool BrowserBase::IsPopupWindow(const CefWindowInfo& windowInfo) { return (windowInfo.style & WS_CHILD) == 0; }

bool BrowserBase::MakeWindowOfClass(const CefWindowInfo& windowInfo, const char16_t* windowClass, WNDPROC windowProc) {
  WNDCLASSEXW registered;
  // A class that is already registered keeps its first procedure; windowProc counts only when the
  // lookup finds none.
  if (!GetClassInfoExW(nullptr, windowClass, &registered)) {
    registered.lpfnWndProc = windowProc;
    registered.lpszClassName = windowClass;
    RegisterClassExW(&registered);
  }
  window_ = CreateWindowExW(windowInfo.ex_style, windowClass, windowInfo.window_name.c_str(), windowInfo.style,
                            windowInfo.x, windowInfo.y, windowInfo.width, windowInfo.height, windowInfo.parent_window,
                            windowInfo.menu, nullptr, nullptr);
  return window_ != nullptr;
}

bool BrowserBase::IsLoading() {
  std::lock_guard lock(loadingMutex_);
  return loading_;
}

CefRefPtr<CefFrame> BrowserBase::GetFrame(const CefString& name) {
  if (name.empty()) {
    return GetMainFrame();
  }
  for (const CefRefPtr<CefFrame>& frame : Frames()) {
    // The main frame is passed over even if its name matches; among child frames of one name the
    // first in Frames() order wins.
    if (!frame->IsMain() && frame->GetName() == name) {
      return frame;
    }
  }
  return nullptr;
}

size_t BrowserBase::GetFrameCount() { return Frames().size(); }

void BrowserBase::GetFrameNames(std::vector<CefString>& names) {
  for (const CefRefPtr<CefFrame>& frame : Frames()) {
    names.push_back(frame->GetName());
  }
}

void BrowserBase::SetLoading(bool loading) {
  {
    // The lock ends before the handler is called, so a handler that asks IsLoading() does not
    // deadlock on this non-recursive mutex.
    std::lock_guard lock(loadingMutex_);
    loading_ = loading;
  }
  if (CefRefPtr<CefLoadHandler> load = LoadHandler()) {
    load->OnLoadingStateChange(this, loading, false, false);
  }
}

CefRefPtr<CefLifeSpanHandler> BrowserBase::LifeSpanHandler() const {
  // Unlike LoadHandler(), this ignores closed_, so the handler can still be had after
  // MarkClosed().
  return client_ ? client_->GetLifeSpanHandler() : nullptr;
}

CefRefPtr<CefLoadHandler> BrowserBase::LoadHandler() const {
  return client_ && !closed_ ? client_->GetLoadHandler() : nullptr;
}

// The program's render-side code runs in this process in both runtimes, so messages travel alike in both.
bool BrowserBase::SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message) {
  if (!message) {
    return false;
  }
  CefRefPtr<BrowserBase> self(this);
  CefRefPtr<CefProcessMessage> copy = message->Copy();
  if (targetProcess == PID_RENDERER) {
    return DeliverToRenderSide(self, copy);
  }
  // From the render side: the client hears it at the UI thread's next loop work.
  return PostFunction(TID_UI, [self, copy] {
    // Tested when the task runs, not when it is posted, because the browser may close in between.
    if (!self->closed_ && self->client_) {
      self->client_->OnProcessMessageReceived(self, PID_RENDERER, copy);
    }
  });
}

void BrowserBase::CloseBrowser(bool forceClose) {
  CefRefPtr<BrowserBase> self(this);
  PostFunction(TID_UI, [self, forceClose] {
    if (self->closed_) {
      return;
    }
    CefRefPtr<CefLifeSpanHandler> lifeSpan = self->LifeSpanHandler();
    // With forceClose the client is not asked at all; without it, a true from DoClose leaves the
    // window standing.
    if (!forceClose && lifeSpan && lifeSpan->DoClose(self)) {
      return;  // the client closes the window itself
    }
    DestroyWindow(self->window_);
  });
}

void BrowserBase::SetFocus(bool focus) {
  // A false is ignored: focus is never taken away here.
  if (focus) {
    ::SetFocus(window_);
  }
}

}  // namespace webview::fake
