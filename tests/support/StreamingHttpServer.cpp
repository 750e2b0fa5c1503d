/*
 * Streams a body of 'x' bytes to each client, either of a given length or without end until the
 * client or the server stops. Connections are served one after another on the acceptor thread
 * itself. connection_ holds the current one under the mutex, so that the destructor can shut it
 * down and break a blocked read or write before it joins the thread.
 */
#include "StreamingHttpServer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackSockets.h"

namespace testing_support {
namespace {

// Large enough that the client is kept busy, small next to any size limit a test sets.
constexpr size_t kPieceSize = 64 * 1024;

// The request is read and dropped, since each path gets the same answer; a peer that leaves early
// ends the loop too.
void SkipRequestHead(int connection) {
  std::string head;
  char byte = 0;
  while (head.find("\r\n\r\n") == std::string::npos && ::recv(connection, &byte, 1, 0) == 1) {
    head += byte;
  }
}

}  // namespace

StreamingHttpServer::StreamingHttpServer(std::optional<uint64_t> length) : length_(length) {
  listener_ = ListenOnLoopback(8, port_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

StreamingHttpServer::~StreamingHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (connection_ >= 0) {
      ::shutdown(connection_, SHUT_RDWR);
    }
  }
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
}

std::string StreamingHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void StreamingHttpServer::AcceptLoop() {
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
      // Set under the same lock as the check of stopping_, so the destructor either sees this
      // connection or has it closed above.
      connection_ = connection;
    }
    Stream(connection);
    std::lock_guard lock(mutex_);
    // Cleared before the close and under the lock, so the destructor never shuts down a number
    // already reused.
    connection_ = -1;
    ::close(connection);
  }
}

void StreamingHttpServer::Stream(int connection) {
  SkipRequestHead(connection);
  const std::string piece(kPieceSize, 'x');
  // Without the header, the client can tell the end of the body only by the connection closing.
  const std::string length = length_ ? "Content-Length: " + std::to_string(*length_) + "\r\n" : "";
  if (!SendAll(connection, "HTTP/1.1 200 Streamed\r\nConnection: close\r\n" + length + "\r\n")) {
    return;
  }
  // With a length of 100000 the pieces are 65536 and 34464 bytes. Without one, left never shrinks
  // and only a failed send ends the loop.
  for (uint64_t left = length_.value_or(UINT64_MAX); left > 0;) {
    const size_t size = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
    if (!SendAll(connection, std::string_view(piece).substr(0, size))) {
      return;
    }
    if (length_) {
      left -= size;
    }
  }
}

}  // namespace testing_support
