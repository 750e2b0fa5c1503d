#pragma once

#include <string>

namespace webview::chromium {

// Which runtime CefInitialize starts: ZM_BROWSER=fake asks for the in-process one; otherwise Chromium when an
// executable is found.
struct RuntimeChoice {
  bool fakeAsked = false;
  std::string executable;  // empty: none found, or not looked for
};
RuntimeChoice ChooseRuntime();

// What webview/BrowserRuntime.h answers from now on. A missing Chromium is said once per process on standard
// error.
void RecordRuntime(bool chromiumRunning, bool chromiumMissing);

}  // namespace webview::chromium
