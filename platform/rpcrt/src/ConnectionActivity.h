#pragma once

// Whether a server connection is in use and since when it is not, so that the server can end connections
// that hold a place without using it. A connection is in use while a frame of it is being handled and while
// a call of it waits for its reply.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace rpcrt {

// When a connection was last used, and where that use lies among the uses of all connections: ticks of a
// manual clock repeat, the order never does.
struct IdleMark {
  uint64_t since = 0;
  uint64_t order = 0;
};

class ConnectionActivity {
 public:
  ConnectionActivity();

  void Begin();
  void End();

  // The connection's mark while nothing is in progress and `quiet()` agrees; `quiet` runs under the lock
  // that Begin takes, so nothing begins meanwhile.
  std::optional<IdleMark> Idle(const std::function<bool()>& quiet) const;
  // Runs `end` and answers true when the connection is still idle as `mark` saw it; afterwards it counts as
  // ending. A use that began since then keeps it.
  bool EndIfStillIdle(const IdleMark& mark, const std::function<bool()>& quiet, const std::function<void()>& end);
  // Runs `end` and answers true when the connection is not ending yet and `due()` agrees, whatever is in
  // progress; afterwards it counts as ending.
  bool EndIf(const std::function<bool()>& due, const std::function<void()>& end);
  bool IsEnding() const;

 private:
  mutable std::mutex mutex_;
  size_t inProgress_ = 0;
  IdleMark mark_;
  bool ending_ = false;
};

}  // namespace rpcrt
