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
#include "machine/WriterCredentials.h"
#include "shell/NamedPipes.h"

namespace shell {
namespace {

ssize_t ReceiveRetrying(int fd, void* buffer, size_t size, int flags) {
  ssize_t count = 0;
  do {
    count = ::recv(fd, buffer, size, flags);
  } while (count < 0 && errno == EINTR);
  return count;
}

// Looked at only after the client was identified: anything it sent before may come from the program it ran
// before. A client that left without sending is still taken, as one that leaves later would be.
bool SentEarly(int fd) {
  char probe = 0;
  const ssize_t count = ReceiveRetrying(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  return count > 0 || (count < 0 && errno != EAGAIN);
}

// Closing with messages still unread would make the client's next read fail with a reset before it gets our
// reply. So our side stops both ways, which keeps the client from sending more, and drops what it sent unread;
// the reply stays readable, and nothing the client does keeps the instance waiting.
void DropUnread(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  char discarded[256];
  while (ReceiveRetrying(fd, discarded, sizeof discarded, MSG_DONTWAIT) > 0) {
  }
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
  for (;;) {
    machine::UniqueFd client = endpoint_->Accept(cancel_.Get());
    if (!client.IsValid()) {
      return crt::FailWith<BOOL>(errno == ECANCELED ? ERROR_OPERATION_ABORTED : machine::ErrorFromErrno(errno), FALSE);
    }
    std::shared_ptr<const machine::PeerProcess> peer = machine::PeerProcess::OfConnection(client.Get());
    if (peer && !SentEarly(client.Get())) {
      ::send(client.Get(), &kAdmission, 1, MSG_NOSIGNAL | MSG_EOR);
      const std::lock_guard lock(mutex_);
      connection_ = std::make_shared<machine::UniqueFd>(std::move(client));
      client_ = std::move(peer);
      pending_.clear();
      return TRUE;
    }
  }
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
    DropUnread(connection->Get());
  }
  return TRUE;
}

BOOL NamedPipeInstance::ClientProcessId(ULONG& processId) {
  const std::lock_guard lock(mutex_);
  if (!connection_) {
    return crt::FailWith<BOOL>(ERROR_PIPE_NOT_CONNECTED, FALSE);
  }
  processId = static_cast<ULONG>(client_->Id());
  return TRUE;
}

BOOL NamedPipeInstance::ClientPeer(std::shared_ptr<const machine::PeerProcess>& peer) {
  const std::lock_guard lock(mutex_);
  if (!connection_) {
    return crt::FailWith<BOOL>(ERROR_PIPE_NOT_CONNECTED, FALSE);
  }
  peer = client_;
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
  pid_t client = 0;
  {
    const std::lock_guard lock(mutex_);
    if (!pending_.empty()) {
      return HandOutPending(buffer, toRead, done);
    }
    client = client_->Id();
  }
  if (!AwaitMessage(fd)) {
    return FALSE;
  }
  // The size of the next message, without taking it, so a short buffer loses nothing.
  char probe = 0;
  const ssize_t size = ReceiveRetrying(fd, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  if (size <= 0) {
    return crt::FailWith<BOOL>(size == 0 || errno == EAGAIN ? ERROR_BROKEN_PIPE : machine::ErrorFromErrno(errno),
                               FALSE);
  }
  std::vector<char> message(static_cast<size_t>(size));
  pid_t writer = 0;
  if (machine::ReceiveFromWriter(fd, message.data(), message.size(), MSG_DONTWAIT, writer) != size) {
    return crt::FailWith<BOOL>(ERROR_BROKEN_PIPE, FALSE);
  }
  // Another process holding the client's connection may write on it, as the client's parent can: what it writes
  // is not the client's, and the connection is no longer the client's alone.
  if (writer != client) {
    DropUnread(fd);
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

bool NamedPipeInstance::AwaitMessage(int fd) {
  pollfd entries[] = {{fd, POLLIN, 0}, {cancel_.Get(), POLLIN, 0}};
  int ready = 0;
  do {
    ready = ::poll(entries, 2, -1);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) {
    return crt::FailWith<bool>(machine::ErrorFromErrno(errno), false);
  }
  return (entries[1].revents & POLLIN) == 0 || crt::FailWith<bool>(ERROR_OPERATION_ABORTED, false);
}

}  // namespace shell
