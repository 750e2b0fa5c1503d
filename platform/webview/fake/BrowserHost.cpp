/*
 * Creates browsers for the program, through Chromium when a connection to it is active and
 * otherwise through this runtime's own Browser. For the latter, both entry points make the window
 * first, then announce the browser, then load the address if there is one. Without a current
 * runtime neither creates anything.
 */
#include "Browser.h"
#include "Runtime.h"
#include "chromium/Browser.h"
#include "webview/CefBrowser.h"

using webview::fake::Browser;

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                   const CefBrowserSettings&) {
  if (!webview::fake::Runtime::Current()) {
    return false;
  }
  if (webview::chromium::ActiveConnection()) {
    return webview::chromium::Browser::Create(windowInfo, client, url, nullptr) != nullptr;
  }
  CefRefPtr<Browser> browser = Browser::Make(windowInfo, client, nullptr);
  if (!browser) {
    return false;
  }
  // The window exists by now, but the announcement and first load wait for the UI thread; the
  // captured reference keeps the browser alive until then.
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
  // Chromium's page comes later; its browser and window are there at once.
  if (webview::chromium::ActiveConnection()) {
    return webview::chromium::Browser::Create(windowInfo, client, url, nullptr).get();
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
