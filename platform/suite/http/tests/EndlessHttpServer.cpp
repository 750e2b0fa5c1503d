#include "EndlessHttpServer.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

bool SendAll(int connection, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t written = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (written <= 0) {
      return false;
    }
    sent += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

EndlessHttpServer::EndlessHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("endless HTTP server: no socket");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

EndlessHttpServer::~EndlessHttpServer() {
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
    std::lock_guard lock(mutex_);
    connection_ = -1;
    ::close(connection);
  }
}

void EndlessHttpServer::Stream(int connection) {
  SkipRequestHead(connection);
  const std::string piece(kPieceSize, 'x');
  if (!SendAll(connection, "HTTP/1.1 200 Endless\r\nConnection: close\r\n\r\n")) {
    return;
  }
  while (SendAll(connection, piece)) {
  }
}

}  // namespace suite::http
