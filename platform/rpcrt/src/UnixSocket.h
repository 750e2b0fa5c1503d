#pragma once

// Making and checking the Unix sockets that connections run over.

#include <filesystem>

#include "machine/UniqueFd.h"
#include "rpcrt/Rpc.h"

namespace rpcrt {

// A connection to the listener at `path` whose folder and peer are trusted. On failure the fd is empty
// and `status` says why: RPC_S_SERVER_UNAVAILABLE when nobody listens, RPC_S_ACCESS_DENIED when the
// folder or the peer is not trusted.
machine::UniqueFd ConnectTrusted(const std::filesystem::path& path, RPC_STATUS& status);

// A listening socket at `path`, replacing a stale one; throws std::system_error.
machine::UniqueFd ListenAt(const std::filesystem::path& path);

}  // namespace rpcrt
