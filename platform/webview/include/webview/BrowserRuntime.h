#pragma once

#include <chrono>

// Which runtime serves the browser layer between CefInitialize and CefShutdown.
namespace webview {

// Chromium renders the pages.
bool UsesChromium();
// Chromium was looked for and could not be found or started, so the in-process runtime serves; false when the
// in-process runtime was asked for (ZM_BROWSER=fake).
bool ChromiumMissing();
// Starts Chromium's process in the background when Chromium serves and no web page has started it yet, so that the
// first web window finds it running; nothing for the in-process runtime. Returns at once; call on the thread that
// initialised the library. CefShutdown ends it as one a web window started.
void StartChromiumEarly();
// Runs the library's work until every page a visible window shows has ended its load and is pictured as it is
// now, or until `bound` has passed (a page that never ends its load). For tools that picture windows; call on
// the thread that initialised the library. False when the bound passed first.
bool SettlePages(std::chrono::milliseconds bound);

}  // namespace webview
