/*
 * Serves one connection on a background thread: reads the request head, sends the scripted reply,
 * then streams the filler if there is one. Progress is published in flags under mutex_, and
 * changed_ wakes the test waiting for them. Unless the script closes after the reply, the
 * connection stays open until the destructor sets stopping_.
 */
#include "ScriptedPeer.h"

#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackSockets.h"

ScriptedPeer::ScriptedPeer(Script script) : script_(std::move(script)) {
  listener_ = testing_support::ListenOnLoopback(4, port_);
  server_ = std::thread([this] { Serve(); });
}

ScriptedPeer::~ScriptedPeer() {
  {
    crt::MutexLock lock(mutex_);
    stopping_ = true;
    if (connection_ >= 0) {
      ::shutdown(connection_, SHUT_RDWR);
    }
  }
  changed_.NotifyAll();
  ::shutdown(listener_, SHUT_RDWR);
  server_.join();
  ::close(listener_);
}

void ScriptedPeer::WaitForRequest() {
  crt::MutexLock lock(mutex_);
  changed_.Wait(mutex_, [this]() ZM_REQUIRES(mutex_) { return requested_; });
}

bool ScriptedPeer::WaitUntilClientGone() {
  crt::MutexLock lock(mutex_);
  // streamEnded_ is set only after a filler was streamed, so a script without one would leave this
  // waiting.
  changed_.Wait(mutex_, [this]() ZM_REQUIRES(mutex_) { return streamEnded_; });
  return clientGone_;
}

void ScriptedPeer::Serve() {
  const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) {
    return;
  }
  {
    crt::MutexLock lock(mutex_);
    connection_ = connection;
  }
  ServeConnection(connection);
  {
    crt::MutexLock lock(mutex_);
    if (!script_.closeAfterReply) {
      changed_.Wait(mutex_, [this]() ZM_REQUIRES(mutex_) { return stopping_; });
    }
    // Cleared before the close, so the destructor cannot shut down a descriptor number reused
    // since.
    connection_ = -1;
  }
  ::close(connection);
}

void ScriptedPeer::ServeConnection(int connection) {
  std::string head;
  char byte = 0;
  while (head.find("\r\n\r\n") == std::string::npos && ::recv(connection, &byte, 1, 0) == 1) {
    head += byte;
  }
  {
    crt::MutexLock lock(mutex_);
    requested_ = true;
  }
  changed_.NotifyAll();
  testing_support::SendAll(connection, script_.reply);
  if (!script_.filler.empty()) {
    const bool gone = !StreamFiller(connection);
    crt::MutexLock lock(mutex_);
    streamEnded_ = true;
    clientGone_ = gone;
  }
  changed_.NotifyAll();
}

// False once the client stopped taking bytes and went away.
bool ScriptedPeer::StreamFiller(int connection) {
  // Needs a filler that is not empty, or sent would never grow; ServeConnection checks that first.
  for (uint64_t sent = 0; sent < kStreamCap; sent += script_.filler.size()) {
    if (!testing_support::SendAll(connection, script_.filler)) {
      return false;
    }
  }
  return true;
}
