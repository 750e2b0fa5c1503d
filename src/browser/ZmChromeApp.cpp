#include "browser/ZmChromeApp.h"

#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/CefTypes.h"

namespace {

class SessionCookieRemover final : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie, int, int, bool& deleteCookie) override {
    deleteCookie = !cookie.has_expires;
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(SessionCookieRemover);
};

}  // namespace

ZmChromeApp::ZmChromeApp(std::unique_ptr<kdw::ZmChromeResourceLoader> loader) : UIApp(std::move(loader)) {}

int ZmChromeApp::ExecuteProcess(HINSTANCE instance) {
  instance_ = instance;
  const int result = CefExecuteProcess(CefMainArgs(instance), nullptr, nullptr);
  browserSubProcess_ = result >= 0;
  return result;
}

bool ZmChromeApp::Initialize(const std::u16string& userAgent) {
  CefSettings settings;
  settings.user_agent = CefString(userAgent);
  browserInitialized_ = CefInitialize(CefMainArgs(instance_), settings, nullptr, nullptr);
  return browserInitialized_;
}

void ZmChromeApp::DeleteSessionCookies() {
  if (CefRefPtr<CefCookieManager> cookies = CefCookieManager::GetGlobalManager()) {
    cookies->VisitAllCookies(new SessionCookieRemover);
  }
}
