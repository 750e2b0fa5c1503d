#include "NamedPipeInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/SystemErrors.h"
#include "shell/NamedPipes.h"

namespace shell {
namespace {

constexpr int kHangUpWait = 1000;

// Closing a sequenced-packet socket at once would take the last reply from a client that has not read it
// yet; servers at home flush before they disconnect for the same reason. So our side stops sending and
// drops what still comes in until the client hangs up, or a while has passed.
void AwaitHangUp(int fd) {
  ::shutdown(fd, SHUT_WR);
  pollfd entry{fd, POLLIN, 0};
  char discarded[256];
  while (::poll(&entry, 1, kHangUpWait) > 0 && (entry.revents & POLLHUP) == 0) {
    if (::recv(fd, discarded, sizeof discarded, MSG_DONTWAIT) == 0) {
      return;
    }
  }
}

ssize_t ReceiveRetrying(int fd, void* buffer, size_t size, int flags) {
  ssize_t count = 0;
  do {
    count = ::recv(fd, buffer, size, flags);
  } while (count < 0 && errno == EINTR);
  return count;
}

}  // namespace

NamedPipeInstance::NamedPipeInstance(std::shared_ptr<PipeEndpoint> endpoint, bool canRead, bool canWrite)
    : endpoint_(std::move(endpoint)),
      canRead_(canRead),
      canWrite_(canWrite),
      cancel_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

NamedPipeInstance::~NamedPipeInstance() { endpoint_->ReleaseInstance(); }

BOOL NamedPipeInstance::Connect() {
  if (Connection()) {
    return crt::FailWith<BOOL>(ERROR_PIPE_CONNECTED, FALSE);
  }
  machine::UniqueFd client = endpoint_->Accept(cancel_.Get());
  if (!client.IsValid()) {
    return crt::FailWith<BOOL>(errno == ECANCELED ? ERROR_OPERATION_ABORTED : machine::ErrorFromErrno(errno), FALSE);
  }
  const std::lock_guard lock(mutex_);
  connection_ = std::make_shared<machine::UniqueFd>(std::move(client));
  pending_.clear();
  return TRUE;
}

BOOL NamedPipeInstance::Cancel() {
  const uint64_t one = 1;
  return ::write(cancel_.Get(), &one, sizeof one) == sizeof one ? TRUE : FALSE;
}

BOOL NamedPipeInstance::Disconnect() {
  std::shared_ptr<machine::UniqueFd> connection;
  {
    const std::lock_guard lock(mutex_);
    connection = std::move(connection_);
    pending_.clear();
  }
  if (connection) {
    AwaitHangUp(connection->Get());
  }
  return TRUE;
}

BOOL NamedPipeInstance::ClientProcessId(ULONG& processId) {
  const auto connection = Connection();
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (!connection || ::getsockopt(connection->Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return crt::FailWith<BOOL>(ERROR_PIPE_NOT_CONNECTED, FALSE);
  }
  processId = static_cast<ULONG>(credentials.pid);
  return TRUE;
}

BOOL NamedPipeInstance::Read(void* buffer, DWORD toRead, DWORD& done) {
  done = 0;
  if (!canRead_) {
    return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
  }
  const auto connection = Connection();
  if (!connection) {
    return crt::FailWith<BOOL>(ERROR_PIPE_LISTENING, FALSE);
  }
  const int fd = connection->Get();
  {
    const std::lock_guard lock(mutex_);
    if (!pending_.empty()) {
      return HandOutPending(buffer, toRead, done);
    }
  }
  // The size of the next message, without taking it, so a short buffer loses nothing.
  char probe = 0;
  const ssize_t size = ReceiveRetrying(fd, &probe, 1, MSG_PEEK | MSG_TRUNC);
  if (size <= 0) {
    return crt::FailWith<BOOL>(size == 0 ? ERROR_BROKEN_PIPE : machine::ErrorFromErrno(errno), FALSE);
  }
  std::vector<char> message(static_cast<size_t>(size));
  if (ReceiveRetrying(fd, message.data(), message.size(), 0) != size) {
    return crt::FailWith<BOOL>(ERROR_BROKEN_PIPE, FALSE);
  }
  const std::lock_guard lock(mutex_);
  pending_ = std::move(message);
  return HandOutPending(buffer, toRead, done);
}

BOOL NamedPipeInstance::Write(const void* buffer, DWORD toWrite, DWORD& done) {
  done = 0;
  if (!canWrite_) {
    return crt::FailWith<BOOL>(ERROR_ACCESS_DENIED, FALSE);
  }
  const auto connection = Connection();
  if (!connection) {
    return crt::FailWith<BOOL>(ERROR_PIPE_LISTENING, FALSE);
  }
  const int fd = connection->Get();
  ssize_t count = 0;
  do {
    count = ::send(fd, buffer, toWrite, MSG_NOSIGNAL | MSG_EOR);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    return crt::FailWith<BOOL>(errno == EPIPE || errno == ECONNRESET ? ERROR_NO_DATA : machine::ErrorFromErrno(errno),
                               FALSE);
  }
  done = static_cast<DWORD>(count);
  return TRUE;
}

std::shared_ptr<machine::UniqueFd> NamedPipeInstance::Connection() {
  const std::lock_guard lock(mutex_);
  return connection_;
}

BOOL NamedPipeInstance::HandOutPending(void* buffer, DWORD toRead, DWORD& done) {
  const size_t count = std::min<size_t>(toRead, pending_.size());
  std::memcpy(buffer, pending_.data(), count);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  done = static_cast<DWORD>(count);
  return pending_.empty() ? TRUE : crt::FailWith<BOOL>(ERROR_MORE_DATA, FALSE);
}

}  // namespace shell
