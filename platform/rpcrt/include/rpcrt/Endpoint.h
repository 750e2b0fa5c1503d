#pragma once

// Where listeners live and whom clients trust. An interface's socket is named after its identifier in
// the machine prefix's "run/rpc" folder. That folder must be writable only by its owner, the owner must be
// the service's user or the client's own, and so must the user at the other end of every connection. The
// same holds for every folder above it up to the prefix's root.

#include <filesystem>
#include <string>

#include <sys/types.h>

#include "crt/WinTypes.h"

namespace rpcrt {

// The machine prefix's run/rpc folder.
std::filesystem::path SocketDirectory();
std::filesystem::path SocketPath(const GUID& interfaceId);

// The user the engine service runs as; root unless set.
void SetServiceUser(uid_t user);
uid_t ServiceUser();
bool IsTrustedUser(uid_t user);

// True when `directory` and every folder from the prefix's root down to it are real folders (no links below
// the root), owned by a trusted user and writable by nobody else; never for a folder outside the prefix.
bool IsTrustedSocketDirectory(const std::filesystem::path& directory);

std::string GuidText(const GUID& id);

}  // namespace rpcrt
