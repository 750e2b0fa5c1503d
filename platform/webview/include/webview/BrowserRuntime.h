#pragma once

// Which runtime serves the browser layer between CefInitialize and CefShutdown.
namespace webview {

// Chromium renders the pages.
bool UsesChromium();
// Chromium was looked for and could not be found or started, so the in-process runtime serves; false when the
// in-process runtime was asked for (ZM_BROWSER=fake).
bool ChromiumMissing();

}  // namespace webview
