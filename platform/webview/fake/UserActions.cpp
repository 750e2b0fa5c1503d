#include "Browser.h"
#include "Runtime.h"
#include "webview/FakeRuntime.h"

namespace webview::fake {

void NavigateAsUser(CefRefPtr<CefBrowser> browser, const std::string& url) {
  auto* own = static_cast<Browser*>(browser.get());
  own->Load(static_cast<Frame*>(own->GetMainFrame().get()), url, true);
}

bool OpenPopup(CefRefPtr<CefBrowser> browser, const std::string& url, const CefPopupFeatures& features) {
  CefRefPtr<CefClient> client = browser->GetHost()->GetClient();
  CefRefPtr<CefLifeSpanHandler> lifeSpan = client ? client->GetLifeSpanHandler() : nullptr;
  CefWindowInfo windowInfo;
  windowInfo.SetAsPopup(nullptr, CefString());
  CefBrowserSettings settings;
  bool noScriptAccess = false;
  if (lifeSpan && lifeSpan->OnBeforePopup(browser, browser->GetMainFrame(), CefString(url), CefString(), features,
                                          windowInfo, client, settings, &noScriptAccess)) {
    return false;
  }
  CefRefPtr<Browser> popup = Browser::Make(windowInfo, client, browser->GetHost()->GetWindowHandle());
  if (!popup) {
    return false;
  }
  return PostFunction(TID_UI, [popup, url] {
    popup->Announce();
    popup->GetMainFrame()->LoadURL(CefString(url));
  });
}

}  // namespace webview::fake
