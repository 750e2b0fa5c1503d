/*
 * Turns pipe names into Unix socket files and lets the instances of one process share a single
 * listener for each. Join looks the socket up in a process-wide registry, binds it if no endpoint
 * is alive, and counts the new instance; Accept then hands each instance its client. The registry
 * has its own mutex, taken before an endpoint's mutex. Each successful Join needs one
 * ReleaseInstance to give its place back.
 */
#include "PipeEndpoint.h"

#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "SocketChannel.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/Prefix.h"
#include "machine/WriterCredentials.h"
#include "shell/NamedPipes.h"

namespace shell {
namespace {

constexpr std::u16string_view kPipePrefix = u"\\\\.\\pipe\\";

std::mutex registryMutex;
// Weak pointers leave ownership to the instances: the endpoint goes with its last holder, and the
// expired entry stays until a later Join replaces it.
std::map<std::filesystem::path, std::weak_ptr<PipeEndpoint>>& Registry() {
  static std::map<std::filesystem::path, std::weak_ptr<PipeEndpoint>> endpoints;
  return endpoints;
}

// Only our user may reach the sockets, whatever the process's umask.
std::filesystem::path PipeFolder() {
  const std::filesystem::path folder = machine::RunFolder() / "pipes";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  ::chmod(folder.c_str(), S_IRWXU);
  return folder;
}

// The path must fit with its terminating null: with the 108 bytes Linux gives sun_path, 107 fit
// and 108 are refused.
bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(address.sun_path)) {
    return false;
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// A socket file outlives its process, so only a successful connect shows that a listener is still
// there. The probe connection closes on return.
bool SomebodyListens(const sockaddr_un& address) {
  const machine::UniqueFd probe(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  return probe.IsValid() && ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// A file left by an ended process is taken over; a live listener elsewhere keeps the name.
machine::UniqueFd Listen(const std::filesystem::path& socketPath) {
  sockaddr_un address{};
  machine::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  if (!fd.IsValid() || !FillAddress(socketPath, address) || !machine::ReceiveWriterCredentials(fd.Get())) {
    return machine::UniqueFd();
  }
  if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // An address in use with nobody answering means a leftover file, which is removed before the
    // one retry. Any other bind error is final.
    if (errno != EADDRINUSE || SomebodyListens(address)) {
      return machine::UniqueFd();
    }
    ::unlink(socketPath.c_str());
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      return machine::UniqueFd();
    }
  }
  // The bind above created the file, so a failure here has to remove it again.
  if (::listen(fd.Get(), 16) != 0) {
    ::unlink(socketPath.c_str());
    return machine::UniqueFd();
  }
  return fd;
}

}  // namespace

std::filesystem::path PipeSocketPath(std::u16string_view pipeName) {
  // The prefix is nine characters; a name of just that length has nothing after it and is refused
  // too.
  if (pipeName.size() <= kPipePrefix.size() ||
      !crt::EqualsIgnoreAsciiCase(pipeName.substr(0, kPipePrefix.size()), kPipePrefix)) {
    return {};
  }
  const std::filesystem::path path = PipeFolder() / AbstractName("pipe", pipeName.substr(kPipePrefix.size()));
  sockaddr_un address{};
  return FillAddress(path, address) ? path : std::filesystem::path();
}

PipeEndpoint::PipeEndpoint(std::filesystem::path socketPath, machine::UniqueFd listener, DWORD maxInstances)
    : socketPath_(std::move(socketPath)), listener_(std::move(listener)), maxInstances_(maxInstances) {}

PipeEndpoint::~PipeEndpoint() { ::unlink(socketPath_.c_str()); }

std::shared_ptr<PipeEndpoint> PipeEndpoint::Join(const std::filesystem::path& socketPath, bool firstInstance,
                                                 DWORD maxInstances) {
  // Held from lookup to registration, so two threads joining the same name cannot both try to bind
  // it.
  const std::lock_guard lock(registryMutex);
  std::shared_ptr<PipeEndpoint> endpoint = Registry()[socketPath].lock();
  // Asking to be the first instance fails as soon as this process has a live endpoint for the
  // name.
  if (endpoint && firstInstance) {
    return crt::FailWith<std::shared_ptr<PipeEndpoint>>(ERROR_ACCESS_DENIED, nullptr);
  }
  if (!endpoint) {
    machine::UniqueFd listener = Listen(socketPath);
    if (!listener.IsValid()) {
      return crt::FailWith<std::shared_ptr<PipeEndpoint>>(ERROR_ACCESS_DENIED, nullptr);
    }
    // The limit of the call that makes the endpoint stays in force. If that was 2, a third Join
    // fails with ERROR_PIPE_BUSY even when it passes 5 itself.
    endpoint = std::make_shared<PipeEndpoint>(socketPath, std::move(listener), maxInstances);
    Registry()[socketPath] = endpoint;
  }
  if (!endpoint->TakeInstance()) {
    return crt::FailWith<std::shared_ptr<PipeEndpoint>>(ERROR_PIPE_BUSY, nullptr);
  }
  return endpoint;
}

machine::UniqueFd PipeEndpoint::Accept(int cancel) {
  // Several instances wait on the one listener: whoever loses a client to another looks again instead of blocking.
  ::fcntl(listener_.Get(), F_SETFL, ::fcntl(listener_.Get(), F_GETFL) | O_NONBLOCK);
  for (;;) {
    pollfd entries[] = {{listener_.Get(), POLLIN, 0}, {cancel, POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return machine::UniqueFd();
    }
    // Checked before accepting, so cancellation wins when a client is waiting as well.
    if ((entries[1].revents & POLLIN) != 0) {
      errno = ECANCELED;
      return machine::UniqueFd();
    }
    machine::UniqueFd fd(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (fd.IsValid()) {
      return fd;
    }
    // EAGAIN means another instance took the client first, so the loop polls again. Other errors
    // return the invalid descriptor with errno still set.
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return fd;
    }
  }
}

bool PipeEndpoint::TakeInstance() {
  const std::lock_guard lock(mutex_);
  // PIPE_UNLIMITED_INSTANCES switches the limit off; the count is kept regardless.
  if (maxInstances_ != PIPE_UNLIMITED_INSTANCES && instances_ >= maxInstances_) {
    return false;
  }
  ++instances_;
  return true;
}

void PipeEndpoint::ReleaseInstance() {
  const std::lock_guard lock(mutex_);
  --instances_;
}

}  // namespace shell
