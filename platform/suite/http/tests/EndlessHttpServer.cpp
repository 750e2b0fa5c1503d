/*
 * Serves connections one after another on a background thread, sending each a response head and
 * then filler until a send fails. The destructor stops that thread from outside by shutting down
 * its sockets, which wakes a blocked accept, recv or send. mutex_ guards stopping_ and
 * connection_, the state the two threads share.
 */
#include "EndlessHttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackSockets.h"

namespace suite::http {
namespace {

// Large enough that the client is kept busy, small next to any size limit a test sets.
constexpr size_t kPieceSize = 64 * 1024;

void SkipRequestHead(int connection) {
  std::string head;
  char byte = 0;
  while (head.find("\r\n\r\n") == std::string::npos && ::recv(connection, &byte, 1, 0) == 1) {
    head += byte;
  }
}

}  // namespace

EndlessHttpServer::EndlessHttpServer() {
  listener_ = testing_support::ListenOnLoopback(8, port_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

EndlessHttpServer::~EndlessHttpServer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock that publishes connection_: a connection accepted meanwhile is either
    // shut down here or closed unserved by AcceptLoop.
    stopping_ = true;
    if (connection_ >= 0) {
      ::shutdown(connection_, SHUT_RDWR);
    }
  }
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
}

std::string EndlessHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void EndlessHttpServer::AcceptLoop() {
  for (;;) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    {
      std::lock_guard lock(mutex_);
      if (connection < 0 || stopping_) {
        if (connection >= 0) {
          ::close(connection);
        }
        return;
      }
      connection_ = connection;
    }
    Stream(connection);
    // Forgotten and closed under one lock, so the destructor cannot shut down a descriptor number
    // already reused.
    std::lock_guard lock(mutex_);
    connection_ = -1;
    ::close(connection);
  }
}

void EndlessHttpServer::Stream(int connection) {
  SkipRequestHead(connection);
  const std::string piece(kPieceSize, 'x');
  if (!testing_support::SendAll(connection, "HTTP/1.1 200 Endless\r\nConnection: close\r\n\r\n")) {
    return;
  }
  while (testing_support::SendAll(connection, piece)) {
  }
}

}  // namespace suite::http
