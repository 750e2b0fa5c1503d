#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "fake/Runtime.h"

namespace webview::chromium::testing {

// The library's threads, as CefInitialize starts them, without an application; the test's thread runs the UI
// queue.
class RunningThreads {
 public:
  RunningThreads() { fake::Runtime::Start(std::make_unique<fake::Runtime>(CefSettings(), nullptr)); }
  ~RunningThreads() { fake::Runtime::Stop(); }
  RunningThreads(const RunningThreads&) = delete;
  RunningThreads& operator=(const RunningThreads&) = delete;

  // Runs the UI queue until the condition holds; false when it did not within a generous bound, which is a
  // failure of the test, not a measure of time.
  static bool RunUiUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) {
        return false;
      }
      if (fake::Runtime::Current()->Ui().RunDue() == 0) {
        std::this_thread::yield();
      }
    }
    return true;
  }
};

}  // namespace webview::chromium::testing
