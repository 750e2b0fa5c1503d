#pragma once

// The server end of the downloader's progress pipe during one installation. Its own thread takes one message
// per connection from trusted clients only (anyone else is dropped unread): a total, an amount done, or the
// end of the session that Stop sends. A percentage goes to the listener only when it differs from the last
// one since the latest total; progress before any total is ignored. Every answered message gets -1 once
// the user asked to cancel, else 0.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "crt/WinTypes.h"

namespace settings {

inline constexpr const char16_t* kProgressPipeName = u"\\\\.\\pipe\\kdwUpdProgress";
inline constexpr uint32_t kProgressTotal = 0;
inline constexpr uint32_t kProgressDone = 1;
inline constexpr uint32_t kProgressEnd = 21;
inline constexpr DWORD kProgressRequestSize = 65544;

class ProgressPipeServer {
 public:
  // Runs on the pipe thread; the dialog posts the percentage to itself.
  using PercentageListener = std::function<void(int percentage)>;

  ProgressPipeServer(PercentageListener listener, const std::atomic<bool>& cancelRequested);
  // Stops the thread if it still runs.
  ~ProgressPipeServer();
  ProgressPipeServer(const ProgressPipeServer&) = delete;
  ProgressPipeServer& operator=(const ProgressPipeServer&) = delete;

  // Creates the pipe and starts the thread; false when either fails.
  bool Start();
  // Sends the end of the session, waits for the thread and gives up the pipe's name. False when the message could not
  // be delivered in time; the thread is still waited for, with a message that waits as long as needed.
  bool Stop();

 private:
  void Serve();
  void ClosePipe();
  // False after the end of the session.
  bool ServeOneClient();
  int32_t Handle(uint32_t type, uint32_t value);

  PercentageListener listener_;
  const std::atomic<bool>& cancelRequested_;
  HANDLE pipe_ = nullptr;
  std::thread thread_;
  uint32_t total_ = 0;
  int lastPercentage_ = -1;
};

}  // namespace settings
