#include "Browser.h"
#include "Runtime.h"
#include "webview/CefBrowser.h"

using webview::fake::Browser;

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                   const CefBrowserSettings&) {
  if (!webview::fake::Runtime::Current()) {
    return false;
  }
  CefRefPtr<Browser> browser = Browser::Make(windowInfo, client, nullptr);
  if (!browser) {
    return false;
  }
  webview::fake::PostFunction(TID_UI, [browser, url] {
    browser->Announce();
    if (!url.empty()) {
      browser->GetMainFrame()->LoadURL(url);
    }
  });
  return true;
}

CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                        const CefString& url, const CefBrowserSettings&) {
  if (!webview::fake::Runtime::Current()) {
    return nullptr;
  }
  CefRefPtr<Browser> browser = Browser::Make(windowInfo, client, nullptr);
  if (browser) {
    browser->Announce();
    if (!url.empty()) {
      browser->GetMainFrame()->LoadURL(url);
    }
  }
  return browser.get();
}
