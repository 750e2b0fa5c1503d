#pragma once

// Making and checking the Unix sockets that connections run over.

#include <filesystem>
#include <optional>

#include <sys/types.h>

#include "machine/UniqueFd.h"
#include "rpcrt/Rpc.h"

namespace rpcrt {

// A connection to the listener at `path` whose folder and peer are trusted, once the server has admitted it
// (kAdmission). On failure the fd is empty and `status` says why: RPC_S_SERVER_UNAVAILABLE when nobody listens
// or the server closed the connection unadmitted, RPC_S_ACCESS_DENIED when the folder or the peer is not trusted.
machine::UniqueFd ConnectTrusted(const std::filesystem::path& path, RPC_STATUS& status);

// A listening socket at `path`, replacing a stale one, whose connections receive each writer's credentials
// (machine::ReceiveWriterCredentials); throws std::system_error. A listener running as the
// service's user is reachable by that user and its group, whose members are the users an administrator
// lets the service serve; any other listener is one user's own and reachable by that user alone. Nobody
// else may connect or look into the folder.
machine::UniqueFd ListenAt(const std::filesystem::path& path);

struct PeerCredentials {
  uid_t user = 0;
  pid_t process = 0;
};

// Who is at the other end of a connected socket; empty when the system cannot tell.
std::optional<PeerCredentials> PeerOf(int fd);
std::optional<uid_t> PeerUser(int fd);

}  // namespace rpcrt
