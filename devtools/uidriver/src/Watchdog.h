#pragma once

// Ends the process, with a message and a non-zero status, when a driven run outlasts its limit: whoever waits
// for the run (make run, a test) gets an answer instead of a program that never shows what it was asked for.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace uidriver {

inline constexpr int kTimedOutStatus = 3;

class Watchdog {
 public:
  // `describeWait` names what the run was still waiting for when the limit passed.
  Watchdog(std::chrono::seconds limit, std::function<std::string()> describeWait);
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::stop_token stop);

  std::chrono::seconds limit_;
  std::function<std::string()> describeWait_;
  std::mutex mutex_;
  std::condition_variable_any stopped_;
  // Last, so it stops and is joined before the members it uses go.
  std::jthread thread_;
};

}  // namespace uidriver
