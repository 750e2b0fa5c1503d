#include <thread>

#include "chromium/Browser.h"
#include "fake/Runtime.h"
#include "webview/BrowserRuntime.h"
#include "webview/FakeRuntime.h"

namespace webview {

// Chromium works beside the process: its pages end their loads and are pictured in its own time, so the wait is
// on the real clock.
bool SettlePages(std::chrono::milliseconds bound) {
  fake::RunUntilIdle();
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (UsesChromium() && !chromium::Browser::AllSettled()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    fake::Runtime* runtime = fake::Runtime::Current();
    if (!runtime || runtime->Ui().RunDue() == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  fake::RunUntilIdle();
  return true;
}

}  // namespace webview
