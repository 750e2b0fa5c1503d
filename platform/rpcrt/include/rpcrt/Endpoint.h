#pragma once

// Where listeners live and whom clients trust. An interface's socket is named after its identifier in the
// "rpc" folder of the machine prefix's socket folder (machine/SocketFolder.h). That folder must be writable
// only by its owner, the owner must be the service's user or the client's own, and so must the user at the
// other end of every connection. The same holds for every folder above it up to the user's socket base.

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

#include "crt/WinTypes.h"

namespace rpcrt {

// The "rpc" folder of the machine prefix's socket folder, where this process listens.
std::filesystem::path SocketDirectory();
std::filesystem::path SocketPath(const GUID& interfaceId);
// Where a client looks for a listener, in order: its own user's folder, then the service user's when the
// service runs as another user.
std::vector<std::filesystem::path> ListenerDirectories();

// The user the engine service runs as; root unless set.
void SetServiceUser(uid_t user);
uid_t ServiceUser();
bool IsTrustedUser(uid_t user);

// True when `directory` and every folder from the socket base it lies in (the caller's own or the service
// user's) down to it are real folders (no links), owned by a trusted user and writable by nobody else; never
// for a folder outside those bases.
bool IsTrustedSocketDirectory(const std::filesystem::path& directory);

std::string GuidText(const GUID& id);

}  // namespace rpcrt
