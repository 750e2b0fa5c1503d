/*
 * Carries the Win32 named pipe calls over Unix-domain SOCK_SEQPACKET sockets, which keep message
 * borders. CreateNamedPipeW wraps a joined endpoint in a NamedPipeInstance behind a handle; the
 * other server calls look that instance up again and pass the work on. CallNamedPipeW is the
 * client side in one go: connect, wait for the admission byte, send one request, read one reply.
 * That order matters, since NamedPipeInstance::Connect drops a client that sends before it is
 * admitted.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include "NamedPipeInstance.h"
#include "PipeEndpoint.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/SystemErrors.h"
#include "machine/UniqueFd.h"
#include "shell/NamedPipes.h"
#include "win32/KernelObject.h"

namespace {

constexpr DWORD kDefaultCallTimeOut = 1000;

std::shared_ptr<shell::NamedPipeInstance> FindPipe(HANDLE pipe) {
  return win32::FindHandleAs<shell::NamedPipeInstance>(pipe);
}

// True also when the peer has hung up, which poll reports unasked; the caller's recv then finds
// out. A time-out and a failed poll both give false.
bool WaitFor(int fd, short events, DWORD timeOut) {
  pollfd entry{fd, events, 0};
  const int milliseconds = timeOut == NMPWAIT_WAIT_FOREVER ? -1 : static_cast<int>(timeOut);
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// The end of a call's time-out. poll() measures each wait on its own; the process's clock tells how much of
// the whole is left.
class CallDeadline {
 public:
  explicit CallDeadline(DWORD timeOut) : deadline_(crt::CurrentClock().DeadlineAfter(timeOut)) {}

  // With a time-out of 1000 and an admission that took 300 ms, the wait for the reply gets 700.
  // Once the deadline has passed this is 0, so the next poll looks once without blocking.
  DWORD Left() const {
    if (deadline_ == crt::kNoDeadline) {
      return NMPWAIT_WAIT_FOREVER;
    }
    const uint64_t now = crt::CurrentClock().TickCount();
    return now >= deadline_ ? 0 : static_cast<DWORD>(std::min<uint64_t>(deadline_ - now, NMPWAIT_WAIT_FOREVER - 1));
  }

 private:
  uint64_t deadline_;
};

// Takes exactly the one admission byte, so that the next recv on the socket gets the reply. A
// server that drops the client closes the connection, which shows here as a recv of 0 and becomes
// ERROR_BROKEN_PIPE.
DWORD AwaitAdmission(int fd, const CallDeadline& deadline) {
  if (!WaitFor(fd, POLLIN, deadline.Left())) {
    return ERROR_SEM_TIMEOUT;
  }
  char admission = 0;
  return ::recv(fd, &admission, 1, 0) == 1 && admission == shell::kAdmission ? ERROR_SUCCESS : ERROR_BROKEN_PIPE;
}

// A missing or abandoned socket file is a pipe nobody serves.
machine::UniqueFd ConnectToPipe(const std::filesystem::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = socketPath.string();
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  machine::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  int result = -1;
  do {
    // A Unix-domain connect succeeds as soon as the listener has queued it, before any accept, so
    // success does not yet mean that an instance is serving this client.
    result = fd.IsValid() ? ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) : -1;
  } while (result != 0 && errno == EINTR);
  return result == 0 ? std::move(fd) : machine::UniqueFd();
}

}  // namespace

HANDLE CreateNamedPipeW(LPCWSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD /*outBufferSize*/,
                        DWORD /*inBufferSize*/, DWORD /*defaultTimeOut*/, LPSECURITY_ATTRIBUTES /*security*/) {
  const std::filesystem::path socketPath = name != nullptr ? shell::PipeSocketPath(name) : std::filesystem::path();
  // PIPE_ACCESS_DUPLEX is the inbound and outbound bits together, so this keeps the direction and
  // drops the other flags. A pipe with neither direction is refused below, as is one that is not
  // of message type.
  const DWORD access = openMode & PIPE_ACCESS_DUPLEX;
  if (socketPath.empty() || access == 0 || (pipeMode & PIPE_TYPE_MESSAGE) == 0 || maxInstances == 0 ||
      maxInstances > PIPE_UNLIMITED_INSTANCES) {
    return crt::FailWith<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  auto endpoint = shell::PipeEndpoint::Join(socketPath, (openMode & FILE_FLAG_FIRST_PIPE_INSTANCE) != 0, maxInstances);
  if (!endpoint) {
    return INVALID_HANDLE_VALUE;
  }
  return win32::InsertHandle(std::make_shared<shell::NamedPipeInstance>(
      std::move(endpoint), (access & PIPE_ACCESS_INBOUND) != 0, (access & PIPE_ACCESS_OUTBOUND) != 0));
}

BOOL ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED /*overlapped*/) {
  const auto instance = FindPipe(pipe);
  return instance ? instance->Connect() : crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
}

BOOL CancelIo(HANDLE pipe) {
  const auto instance = FindPipe(pipe);
  return instance ? instance->Cancel() : crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
}

BOOL DisconnectNamedPipe(HANDLE pipe) {
  const auto instance = FindPipe(pipe);
  return instance ? instance->Disconnect() : crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
}

BOOL GetNamedPipeClientProcessId(HANDLE pipe, ULONG* clientProcessId) {
  const auto instance = FindPipe(pipe);
  // The handle is judged first: a bad handle with a null pointer answers ERROR_INVALID_HANDLE.
  if (!instance || clientProcessId == nullptr) {
    return crt::FailWith<BOOL>(instance ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE, FALSE);
  }
  return instance->ClientProcessId(*clientProcessId);
}

BOOL GetNamedPipeClientPeer(HANDLE pipe, std::shared_ptr<const machine::PeerProcess>& peer) {
  const auto instance = FindPipe(pipe);
  return instance ? instance->ClientPeer(peer) : crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
}

BOOL CallNamedPipeW(LPCWSTR name, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer, DWORD outBufferSize,
                    LPDWORD bytesRead, DWORD timeOut) {
  if (bytesRead != nullptr) {
    *bytesRead = 0;
  }
  const std::filesystem::path socketPath = name != nullptr ? shell::PipeSocketPath(name) : std::filesystem::path();
  if (socketPath.empty()) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  const machine::UniqueFd fd = ConnectToPipe(socketPath);
  if (!fd.IsValid()) {
    return crt::FailWith<BOOL>(ERROR_FILE_NOT_FOUND, FALSE);
  }
  // The clock starts after the connect and covers the admission and the reply together.
  const CallDeadline deadline(timeOut == NMPWAIT_USE_DEFAULT_WAIT ? kDefaultCallTimeOut : timeOut);
  if (const DWORD refused = AwaitAdmission(fd.Get(), deadline); refused != ERROR_SUCCESS) {
    return crt::FailWith<BOOL>(refused, FALSE);
  }
  // MSG_NOSIGNAL turns a server that has gone into a failed send instead of a SIGPIPE that would
  // end the process.
  if (::send(fd.Get(), inBuffer, inBufferSize, MSG_NOSIGNAL | MSG_EOR) != static_cast<ssize_t>(inBufferSize)) {
    return crt::FailWith<BOOL>(ERROR_NO_DATA, FALSE);
  }
  if (!WaitFor(fd.Get(), POLLIN, deadline.Left())) {
    return crt::FailWith<BOOL>(ERROR_SEM_TIMEOUT, FALSE);
  }
  // MSG_TRUNC makes recv return the message's full length even when it did not fit. A reply of 300
  // bytes into a buffer of 100 gives size 300, *bytesRead 100 and ERROR_MORE_DATA; the other 200
  // bytes are lost, as the connection closes on return.
  const ssize_t size = ::recv(fd.Get(), outBuffer, outBufferSize, MSG_TRUNC);
  if (size <= 0) {
    return crt::FailWith<BOOL>(size == 0 ? ERROR_BROKEN_PIPE : machine::ErrorFromErrno(errno), FALSE);
  }
  if (bytesRead != nullptr) {
    *bytesRead = static_cast<DWORD>(std::min<ssize_t>(size, outBufferSize));
  }
  return size > static_cast<ssize_t>(outBufferSize) ? crt::FailWith<BOOL>(ERROR_MORE_DATA, FALSE) : TRUE;
}
