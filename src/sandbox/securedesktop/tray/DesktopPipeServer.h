#pragma once

// The server of the secure desktop's pipe: a few instances, each served by a worker of its own that takes one
// message per connection from a peer the suite trusts, acts on it and answers a status word, so the sender knows
// it was handled. Another peer is dropped unread at once, and a trusted one whose message does not come within a
// short while is dropped too, so no peer holds a worker. Another process that serves the pipe already keeps it;
// then nothing starts here. The tray's stop event ends every worker's wait, reads included, and the workers are
// joined when the server goes.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "crt/WinTypes.h"
#include "sandbox/securedesktop/tray/PipeReadDeadlines.h"
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"
#include "win32/UniqueHandle.h"

namespace notify {

inline constexpr const char16_t* kSecureDesktopPipe = u"\\\\.\\pipe\\snx_sdesktop_pipe";

class DesktopPipeServer {
 public:
  static constexpr int kWorkers = 3;
  // How long a trusted peer has, once admitted, to send its message (ticks of the process's clock).
  static constexpr DWORD kMessageWait = 2000;

  DesktopPipeServer(SecureDesktopHost& host, StartTextTable& texts) : host_(host), texts_(texts) {}
  // Ends the workers and waits for them.
  ~DesktopPipeServer();
  DesktopPipeServer(const DesktopPipeServer&) = delete;
  DesktopPipeServer& operator=(const DesktopPipeServer&) = delete;

  // Starts serving until `stopEvent` (manual reset) is set; false, starting nothing, when the pipe is served
  // already or cannot be made.
  bool Start(HANDLE stopEvent);
  bool Serving() const { return !workers_.empty(); }
  // Waits for the workers, which end once the stop event is set.
  void Join();

 private:
  void Watch(HANDLE stopEvent);
  void Work(size_t worker, HANDLE pipe, HANDLE stopEvent);
  void ServeClient(size_t worker, HANDLE pipe);

  SecureDesktopHost& host_;
  StartTextTable& texts_;
  std::vector<win32::UniqueHandle> pipes_;
  PipeReadDeadlines deadlines_{kWorkers};
  std::vector<std::thread> workers_;
  std::thread watcher_;
};

// Hands one message to the pipe's server and waits for its answer, at most 5000 ms without a server: 0, or the
// error.
DWORD SendPipeMessage(const PipeMessage& message);

}  // namespace notify
