#pragma once

// A server's live connections, at most a fixed number of them and of them per peer user: a peer cannot
// make the server spend a thread and a buffer per connection without end, nor take every place. A new
// connection beyond a limit takes the place of the least recently used idle connection (its own user's
// when that user is at its limit), else of the one whose frame has waited longest for its rest: a peer
// that trickles part of a request would otherwise hold its place for the whole stall time-out, and again
// with each new connection. With neither it is dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/types.h>

#include "ServerConnection.h"

namespace rpcrt {

class ConnectionSet {
 public:
  ConnectionSet(size_t limit, size_t peerLimit) : limit_(limit), peerLimit_(peerLimit) {}

  // Starts the connection; false (and the connection is dropped) when no place can be made for it.
  bool Start(std::shared_ptr<ServerConnection> connection);
  // Shuts every connection down and waits for their threads.
  void EndAll();

  // Shuts down the connections whose incomplete frame has waited `timeout` or longer at tick `now`;
  // answers the earliest tick at which one of the others began to wait, crt::kNoDeadline when none does.
  uint64_t ShutdownStalled(uint64_t now, uint64_t timeout);
  // Ends the connections idle for `timeout` or longer at tick `now`; answers the tick by which to look
  // again, crt::kNoDeadline when there is no connection.
  uint64_t EndIdle(uint64_t now, uint64_t timeout);
  // Frames that have begun to arrive and wait for their rest, and the bytes they hold.
  size_t IncompleteFrames() const;
  size_t IncompleteBytes() const;
  size_t IdleCount() const;

 private:
  void ReapFinished();
  bool MakeRoomFor(uid_t peer);
  // Ends an idle or else a stalled connection that `eligible` accepts; false when there is none.
  bool Displace(const std::function<bool(const ServerConnection&)>& eligible);
  bool EndLeastRecentlyUsed(const std::function<bool(const ServerConnection&)>& eligible);
  bool EndLongestStalled(const std::function<bool(const ServerConnection&)>& eligible);

  const size_t limit_;
  const size_t peerLimit_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<ServerConnection>> connections_;
};

}  // namespace rpcrt
