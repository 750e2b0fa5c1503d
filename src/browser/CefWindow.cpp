/*
 * Passes the browser's creation and load failures on to the owner and runs scripts in the owner's
 * browser; once the owner has detached, nothing here has any effect.
 */
#include "browser/CefWindow.h"

#include "browser/CefWindowOwner.h"

void CefWindow::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  if (owner_ != nullptr) {
    owner_->SetBrowser(browser);
    owner_->SetBrowserWindow(browser->GetHost()->GetWindowHandle());
  }
}

void CefWindow::ExecuteJavaScript(const CefString& script, const CefString& scriptUrl, int line) {
  // The browser is asked for at each call; a script that comes too early is dropped, not queued.
  const CefRefPtr<CefBrowser> browser = owner_ != nullptr ? owner_->Browser() : nullptr;
  const CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
  if (frame) {
    frame->ExecuteJavaScript(script, scriptUrl, line);
  }
}

void CefWindow::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefErrorCode, const CefString&,
                            const CefString& failedUrl) {
  if (owner_ != nullptr) {
    owner_->OnLoadError(failedUrl.c_str());
  }
}
