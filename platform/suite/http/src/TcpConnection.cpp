/*
 * Opens a non-blocking socket and moves bytes over it, handing each wait to InterruptibleWait so
 * that an interruption comes back as ERROR_OPERATION_ABORTED. Open has to succeed before SendAll
 * or Receive, which both use the socket_ it stores.
 */
#include "TcpConnection.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

#include "crt/ErrorCodes.h"

namespace suite::http {
namespace {

bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

int PendingError(int socket) {
  int error = 0;
  socklen_t length = sizeof(error);
  // SO_ERROR holds the outcome of a connect that finished in the background; 0 means it succeeded.
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
    return errno;
  }
  return error;
}

}  // namespace

DWORD TcpConnection::Open(const addrinfo* addresses, const InterruptibleWait& wait) {
  for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
    const DWORD status = TryAddress(*address, wait);
    // Success and an interruption both end the search; a refused address alone leads on to the
    // next.
    if (status != ERROR_INTERNET_CANNOT_CONNECT) {
      return status;
    }
  }
  return ERROR_INTERNET_CANNOT_CONNECT;
}

DWORD TcpConnection::TryAddress(const addrinfo& address, const InterruptibleWait& wait) {
  machine::UniqueFd socket(
      ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
  if (!socket.IsValid()) {
    return ERROR_INTERNET_CANNOT_CONNECT;
  }
  if (::connect(socket.Get(), address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      return ERROR_INTERNET_CANNOT_CONNECT;
    }
    if (!wait.Until(socket.Get(), POLLOUT)) {
      return ERROR_OPERATION_ABORTED;
    }
    // The socket also turns writable when the connect failed, so the wait's end does not yet mean
    // a connection.
    if (PendingError(socket.Get()) != 0) {
      return ERROR_INTERNET_CANNOT_CONNECT;
    }
  }
  // Stored once connected, so a failed attempt leaves socket_ as it was.
  socket_ = std::move(socket);
  return ERROR_SUCCESS;
}

DWORD TcpConnection::SendAll(std::string_view bytes, const InterruptibleWait& wait) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      // The kernel may take part of the bytes: of 1000 with 300 sent, the last 700 go round again.
      bytes.remove_prefix(static_cast<size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && WouldBlock()) {
      if (!wait.Until(socket_.Get(), POLLOUT)) {
        return ERROR_OPERATION_ABORTED;
      }
    } else {
      return ERROR_INTERNET_CONNECTION_ABORTED;
    }
  }
  return ERROR_SUCCESS;
}

DWORD TcpConnection::Receive(char* buffer, size_t size, size_t& received, const InterruptibleWait& wait) {
  for (;;) {
    if (!wait.Until(socket_.Get(), POLLIN)) {
      return ERROR_OPERATION_ABORTED;
    }
    const ssize_t count = ::recv(socket_.Get(), buffer, size, 0);
    if (count >= 0) {
      received = static_cast<size_t>(count);
      return ERROR_SUCCESS;
    }
    // A signal or a wake-up without data leads back to the wait, not to an error.
    if (errno != EINTR && !WouldBlock()) {
      return ERROR_INTERNET_CONNECTION_ABORTED;
    }
  }
}

}  // namespace suite::http
