/*
 * Ends the host's pending tutorial state at the first good load or the first failure, and a
 * failure also posts the status-page task. Both callbacks then continue in the general window.
 */
#include "browser/ZmChromiumTutorialWnd.h"

#include "browser/StatusPageTask.h"
#include "webview/CefString.h"

namespace {

constexpr int kHttpOk = 200;

}  // namespace

ZmChromiumTutorialWnd::ZmChromiumTutorialWnd(const CefWindowParams& params, WebContentWindowHost& host)
    : ZmChromiumWnd(params), host_(host) {}

ZmChromiumTutorialWnd::~ZmChromiumTutorialWnd() = default;

void ZmChromiumTutorialWnd::OnBrowserLoaded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                            int httpStatusCode) {
  // A frame at another address, or a status such as 404, leaves the state pending.
  if (httpStatusCode == kHttpOk && frame && frame->GetURL().ToString16() == GetUrl()) {
    host_.ClearTutorialPending();
  }
  ZmChromiumWnd::OnBrowserLoaded(browser, frame, httpStatusCode);
}

bool ZmChromiumTutorialWnd::OnLoadError(LPCWSTR failedUrl) {
  if (host_.IsTutorialPending()) {
    // Cleared before posting, so a further failure does not post again.
    host_.ClearTutorialPending();
    PostStatusPageTask(host_);
  }
  return ZmChromiumWnd::OnLoadError(failedUrl);
}
