#include "UnixSocket.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "machine/WriterCredentials.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/WireFormat.h"

namespace rpcrt {

namespace {

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.native();
  if (text.empty() || text.size() >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

[[noreturn]] void ThrowSystemError(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

bool PeerIsTrusted(int fd) {
  const std::optional<uid_t> peer = PeerUser(fd);
  return peer && IsTrustedUser(*peer);
}

struct ListenerAccess {
  mode_t folder;
  mode_t socket;
};

// Clients of other users trust a listener of the service's user, so its group says whom it serves; a
// listener of any other user is trusted by that user's clients alone.
ListenerAccess AccessForOwnUser() {
  if (geteuid() == ServiceUser()) {
    return {S_IRWXU | S_IRGRP | S_IXGRP, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP};
  }
  return {S_IRWXU, S_IRUSR | S_IWUSR};
}

// The creation mask may take bits away from `mode`, so a new folder gets it exactly. A folder that exists
// keeps its mode: the trust check still judges it, and the socket's own mode decides who may connect.
void MakeSocketFolder(const std::filesystem::path& folder, mode_t mode) {
  if (mkdir(folder.c_str(), mode) == 0) {
    chmod(folder.c_str(), mode);
  } else if (errno != EEXIST) {
    ThrowSystemError("socket folder");
  }
}

// A server that refuses the connection closes it instead.
bool AwaitAdmission(int fd) {
  uint8_t admission = 0;
  ssize_t count = 0;
  do {
    count = recv(fd, &admission, 1, 0);
  } while (count < 0 && errno == EINTR);
  return count == 1 && admission == kAdmission;
}

}  // namespace

machine::UniqueFd ConnectTrusted(const std::filesystem::path& path, RPC_STATUS& status) {
  sockaddr_un address;
  status = RPC_S_SERVER_UNAVAILABLE;
  if (!FillAddress(path, address)) {
    return {};
  }
  machine::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.IsValid()) {
    return {};
  }
  if (!IsTrustedSocketDirectory(path.parent_path())) {
    status = std::filesystem::exists(path.parent_path()) ? RPC_S_ACCESS_DENIED : RPC_S_SERVER_UNAVAILABLE;
    return {};
  }
  int result;
  do {
    result = connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    return {};
  }
  if (!PeerIsTrusted(fd.Get())) {
    status = RPC_S_ACCESS_DENIED;
    return {};
  }
  if (!AwaitAdmission(fd.Get())) {
    return {};
  }
  status = RPC_S_OK;
  return fd;
}

machine::UniqueFd ListenAt(const std::filesystem::path& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    throw std::system_error(ENAMETOOLONG, std::generic_category(), path.native());
  }
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path().parent_path(), ignored);
  const ListenerAccess access = AccessForOwnUser();
  MakeSocketFolder(path.parent_path(), access.folder);
  if (!IsTrustedSocketDirectory(path.parent_path())) {
    throw std::system_error(EACCES, std::generic_category(), "socket folder is writable by others");
  }
  machine::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.IsValid() || !machine::ReceiveWriterCredentials(fd.Get())) {
    ThrowSystemError("socket");
  }
  unlink(path.c_str());
  if (bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ThrowSystemError("bind");
  }
  // Nobody can connect before listen(), so the socket is never reachable with the creation mask's mode.
  if (chmod(path.c_str(), access.socket) != 0) {
    ThrowSystemError("socket mode");
  }
  if (listen(fd.Get(), SOMAXCONN) != 0) {
    ThrowSystemError("listen");
  }
  return fd;
}

std::optional<PeerCredentials> PeerOf(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    return std::nullopt;
  }
  return PeerCredentials{credentials.uid, credentials.pid};
}

std::optional<uid_t> PeerUser(int fd) {
  const auto peer = PeerOf(fd);
  return peer ? std::optional<uid_t>(peer->user) : std::nullopt;
}

}  // namespace rpcrt
