#include "browser/ZmChromeApp.h"

#include "webview/CefApp.h"
#include "webview/CefTypes.h"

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
