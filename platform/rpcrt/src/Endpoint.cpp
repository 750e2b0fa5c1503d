#include "rpcrt/Endpoint.h"

#include <atomic>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "machine/SocketFolder.h"

namespace rpcrt {

namespace {

std::atomic<uid_t> serviceUser{0};

}  // namespace

std::filesystem::path SocketDirectory() { return machine::SocketFolder() / "rpc"; }

std::filesystem::path SocketPath(const GUID& interfaceId) { return SocketDirectory() / GuidText(interfaceId); }

std::vector<std::filesystem::path> ListenerDirectories() {
  std::vector<std::filesystem::path> directories{SocketDirectory()};
  if (ServiceUser() != geteuid()) {
    directories.push_back(machine::SocketFolderOf(ServiceUser()) / "rpc");
  }
  return directories;
}

void SetServiceUser(uid_t user) { serviceUser = user; }

uid_t ServiceUser() { return serviceUser; }

bool IsTrustedUser(uid_t user) { return user == ServiceUser() || user == getuid(); }

namespace {

bool IsTrustedFolder(const struct stat& status) {
  return S_ISDIR(status.st_mode) && IsTrustedUser(status.st_uid) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

namespace {

// The folders from the base down to `directory`, each a real folder of a trusted user that nobody else can write.
bool IsTrustedChain(const std::filesystem::path& base, const std::filesystem::path& directory) {
  const std::filesystem::path relative = directory.lexically_normal().lexically_relative(base.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") {
    return false;
  }
  // The base may lie in the shared temporary folder, so it too must be a real folder: whoever could swap one
  // folder of the chain could put a socket of their own in it.
  struct stat status {};
  std::filesystem::path folder = base.lexically_normal();
  if (lstat(folder.c_str(), &status) != 0 || !IsTrustedFolder(status)) {
    return false;
  }
  for (const auto& part : relative) {
    if (part == "." || part.empty()) {
      continue;
    }
    folder /= part;
    if (lstat(folder.c_str(), &status) != 0 || !IsTrustedFolder(status)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsTrustedSocketDirectory(const std::filesystem::path& directory) {
  return IsTrustedChain(machine::SocketBase(), directory) ||
         (ServiceUser() != geteuid() && IsTrustedChain(machine::SocketBaseOf(ServiceUser()), directory));
}

std::string GuidText(const GUID& id) {
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", id.Data1, id.Data2, id.Data3,
                id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

}  // namespace rpcrt
