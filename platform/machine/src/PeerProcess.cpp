#include "machine/PeerProcess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <dirent.h>

namespace machine {
namespace {

// SO_PEERPIDFD, which the C library's headers of older systems lack: the process at the other end as it was at
// connect, even when its id has been reused since.
constexpr int kPeerProcessDescriptor = 77;

UniqueFd OpenProcessDescriptor(pid_t processId) {
  return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, processId, 0)));
}

// Kernels before 6.5 do not hand out the descriptor; there the id is opened, which the liveness checks still
// protect as long as the peer runs.
UniqueFd ConnectedProcess(int socket, pid_t processId) {
  int descriptor = -1;
  socklen_t size = sizeof descriptor;
  if (::getsockopt(socket, SOL_SOCKET, kPeerProcessDescriptor, &descriptor, &size) == 0) {
    return UniqueFd(descriptor);
  }
  return errno == ENOPROTOOPT ? OpenProcessDescriptor(processId) : UniqueFd();
}

std::optional<std::string> ReadLink(int folder, const char* name) {
  char target[PATH_MAX];
  const ssize_t length = ::readlinkat(folder, name, target, sizeof target);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof target) {
    return std::nullopt;
  }
  return std::string(target, static_cast<size_t>(length));
}

std::optional<std::string> ReadText(int folder, const std::string& name) {
  const UniqueFd file(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsValid()) {
    return std::nullopt;
  }
  std::string text;
  char chunk[1024];
  ssize_t count = 0;
  while ((count = ::read(file.Get(), chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<size_t>(count));
  }
  return count == 0 ? std::optional<std::string>(std::move(text)) : std::nullopt;
}

// A status text that cannot be read counts as traced, as does one without the field.
bool StatusNamesTracer(const std::optional<std::string>& status) {
  constexpr std::string_view kField = "\nTracerPid:";
  const size_t field = status ? status->find(kField) : std::string::npos;
  return field == std::string::npos || std::strtol(status->c_str() + field + kField.size(), nullptr, 10) != 0;
}

bool IsThreadId(const char* name) { return name[0] != '\0' && std::strspn(name, "0123456789") == std::strlen(name); }

}  // namespace

std::shared_ptr<const PeerProcess> PeerProcess::OfConnection(int socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.pid <= 0) {
    return nullptr;
  }
  return Take(credentials.pid, ConnectedProcess(socket, credentials.pid));
}

std::shared_ptr<const PeerProcess> PeerProcess::Open(pid_t processId) {
  return processId > 0 ? Take(processId, OpenProcessDescriptor(processId)) : nullptr;
}

PeerProcess::PeerProcess(pid_t processId, UniqueFd process, UniqueFd folder)
    : processId_(processId), process_(std::move(process)), folder_(std::move(folder)) {}

// The folder is opened first and the process seen running after, so the folder is the process's and not that
// of a successor with its id; from then on it stays the process's whatever happens to the id.
std::shared_ptr<const PeerProcess> PeerProcess::Take(pid_t processId, UniqueFd process) {
  UniqueFd folder(::open(("/proc/" + std::to_string(processId)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::shared_ptr<PeerProcess> peer(new PeerProcess(processId, std::move(process), std::move(folder)));
  if (!peer->process_.IsValid() || !peer->folder_.IsValid() || !peer->StillRunning()) {
    return nullptr;
  }
  const std::optional<std::string> program = ReadLink(peer->folder_.Get(), "exe");
  struct stat file {};
  if (!program || ::fstatat(peer->folder_.Get(), "exe", &file, 0) != 0) {
    return nullptr;
  }
  peer->program_ = *program;
  peer->programDevice_ = file.st_dev;
  peer->programInode_ = file.st_ino;
  peer->tracedWhenTaken_ = peer->Traced();
  return peer;
}

bool PeerProcess::Unchanged() const {
  return !tracedWhenTaken_ && RunsTheSameProgram() && SharesOurProcessIds() && !Traced() && StillRunning();
}

// A process descriptor turns readable once its process has ended.
bool PeerProcess::StillRunning() const {
  pollfd entry{process_.Get(), POLLIN, 0};
  return ::poll(&entry, 1, 0) == 0;
}

bool PeerProcess::RunsTheSameProgram() const {
  struct stat file {};
  return ::fstatat(folder_.Get(), "exe", &file, 0) == 0 && file.st_dev == programDevice_ &&
         file.st_ino == programInode_;
}

bool PeerProcess::SharesOurProcessIds() const {
  const std::optional<std::string> theirs = ReadLink(folder_.Get(), "ns/pid");
  const std::optional<std::string> ours = ReadLink(AT_FDCWD, "/proc/self/ns/pid");
  return theirs && ours && *theirs == *ours;
}

// A tracer may hold any one thread, and the thread that reads or writes for the process may be any of them.
bool PeerProcess::Traced() const {
  UniqueFd tasks(::openat(folder_.Get(), "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(tasks.IsValid() ? ::fdopendir(tasks.Get()) : nullptr, &::closedir);
  if (!listing) {
    return true;
  }
  static_cast<void>(tasks.Release());  // the listing closes it now
  bool traced = false;
  int seen = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (!IsThreadId(entry->d_name)) {
      continue;
    }
    const std::optional<std::string> status = ReadText(::dirfd(listing.get()), std::string(entry->d_name) + "/status");
    // A thread that ended since the listing was read can be traced no more.
    if (status || errno != ENOENT) {
      traced = traced || StatusNamesTracer(status);
      ++seen;
    }
  }
  return traced || seen == 0;
}

}  // namespace machine
