#include "LoopbackSockets.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

int ListenOnLoopback(int backlog, uint16_t& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener, backlog) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0) {
      ::close(listener);
    }
    throw std::runtime_error("loopback test server: no listening socket");
  }
  // The address was bound with port 0, which lets the system pick a free one; getsockname has
  // filled in its choice.
  port = ntohs(address.sin_port);
  return listener;
}

bool SendAll(int connection, std::string_view bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished peer into an
    // error instead of a SIGPIPE that would end the test program.
    const ssize_t written = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (written <= 0) {
      return false;
    }
    sent += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace testing_support
