#pragma once

// A server on 127.0.0.1 for the first connection made to it, which answers the request with whatever bytes
// the test scripts, HTTP or not, and then holds the connection open until it ends: or it streams a filler
// without end until the client goes away. What is wrong with a server is what the client must bear.

#include <cstdint>
#include <string>
#include <thread>

#include "crt/Lock.h"

class ScriptedPeer {
 public:
  struct Script {
    std::string reply;
    // Sent again and again after the reply, until the client goes away (or kStreamCap bytes, should it never).
    std::string filler;
    bool closeAfterReply = false;
  };

  explicit ScriptedPeer(Script script);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  uint16_t Port() const { return port_; }
  // Blocks until a request's head has arrived.
  void WaitForRequest();
  // Blocks until the filler stopped: true when the client went away, false when the cap was reached first.
  bool WaitUntilClientGone();

 private:
  static constexpr uint64_t kStreamCap = 256ull * 1024 * 1024;

  void Serve();
  void ServeConnection(int connection);
  bool StreamFiller(int connection);

  const Script script_;
  int listener_ = -1;
  uint16_t port_ = 0;
  crt::Mutex mutex_;
  crt::ConditionVariable changed_;
  int connection_ ZM_GUARDED_BY(mutex_) = -1;
  bool requested_ ZM_GUARDED_BY(mutex_) = false;
  bool streamEnded_ ZM_GUARDED_BY(mutex_) = false;
  bool clientGone_ ZM_GUARDED_BY(mutex_) = false;
  bool stopping_ ZM_GUARDED_BY(mutex_) = false;
  std::thread server_;
};
