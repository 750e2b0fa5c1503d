#include "RenderSide.h"

#include "Runtime.h"

namespace webview::fake {
namespace {

CefRefPtr<CefRenderProcessHandler> Handler() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->RenderSide() : nullptr;
}

}  // namespace

void AnnounceToRenderSide(CefRefPtr<CefBrowser> browser) {
  if (CefRefPtr<CefRenderProcessHandler> handler = Handler()) {
    PostFunction(TID_RENDERER, [handler, browser] { handler->OnBrowserCreated(browser); });
  }
}

void ForgetOnRenderSide(CefRefPtr<CefBrowser> browser) {
  if (CefRefPtr<CefRenderProcessHandler> handler = Handler()) {
    PostFunction(TID_RENDERER, [handler, browser] { handler->OnBrowserDestroyed(browser); });
  }
}

bool DeliverToRenderSide(CefRefPtr<CefBrowser> browser, CefRefPtr<CefProcessMessage> message) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  return PostFunction(TID_RENDERER, [handler, browser, message] {
    if (handler) {
      handler->OnProcessMessageReceived(browser, PID_BROWSER, message);
    }
  });
}

void AskRenderSideToNavigate(CefRefPtr<CefBrowser> browser, CefRefPtr<Frame> frame, const std::string& url,
                             std::function<void()> proceed) {
  CefRefPtr<CefRenderProcessHandler> handler = Handler();
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(CefString(url));
  request->SetTransitionType(TT_LINK);
  PostFunction(TID_RENDERER, [handler, browser, frame, request, proceed] {
    if (handler && handler->OnBeforeNavigation(browser, frame, request, NAVIGATION_LINK_CLICKED, false)) {
      return;
    }
    PostFunction(TID_UI, proceed);
  });
}

}  // namespace webview::fake
