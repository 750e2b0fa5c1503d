#include "PipeClientIdentity.h"

#include <cerrno>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "machine/UniqueFd.h"

namespace shell {
namespace {

// SO_PEERPIDFD, which the C library's headers of older systems lack: the client's process as it was at
// connect, even when its id has been reused since.
constexpr int kPeerProcessDescriptor = 77;

// Kernels before 6.5 do not hand out the descriptor; there the id is opened, which the liveness check below
// still protects as long as the client runs.
machine::UniqueFd ClientProcess(int connection, pid_t processId) {
  int descriptor = -1;
  socklen_t size = sizeof descriptor;
  if (::getsockopt(connection, SOL_SOCKET, kPeerProcessDescriptor, &descriptor, &size) == 0) {
    return machine::UniqueFd(descriptor);
  }
  return machine::UniqueFd(errno == ENOPROTOOPT ? static_cast<int>(::syscall(SYS_pidfd_open, processId, 0)) : -1);
}

// A process descriptor turns readable once its process has ended.
bool StillRunning(const machine::UniqueFd& process) {
  pollfd entry{process.Get(), POLLIN, 0};
  return process.IsValid() && ::poll(&entry, 1, 0) == 0;
}

}  // namespace

std::optional<PipeClientIdentity> IdentifyPipeClient(int connection) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.pid <= 0) {
    return std::nullopt;
  }
  const machine::UniqueFd process = ClientProcess(connection, credentials.pid);
  std::error_code error;
  std::filesystem::path program =
      std::filesystem::read_symlink("/proc/" + std::to_string(credentials.pid) + "/exe", error);
  // Read while the descriptor shows the client alive, the program is the client's and not a successor's.
  if (error || !StillRunning(process)) {
    return std::nullopt;
  }
  return PipeClientIdentity{credentials.pid, std::move(program)};
}

}  // namespace shell
