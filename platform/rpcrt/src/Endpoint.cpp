#include "rpcrt/Endpoint.h"

#include <atomic>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "machine/Prefix.h"

namespace rpcrt {

namespace {

std::atomic<uid_t> serviceUser{0};

}  // namespace

std::filesystem::path SocketDirectory() { return machine::RunFolder() / "rpc"; }

std::filesystem::path SocketPath(const GUID& interfaceId) { return SocketDirectory() / GuidText(interfaceId); }

void SetServiceUser(uid_t user) { serviceUser = user; }

uid_t ServiceUser() { return serviceUser; }

bool IsTrustedUser(uid_t user) { return user == ServiceUser() || user == getuid(); }

namespace {

bool IsTrustedFolder(const struct stat& status) {
  return S_ISDIR(status.st_mode) && IsTrustedUser(status.st_uid) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool IsTrustedSocketDirectory(const std::filesystem::path& directory) {
  const std::filesystem::path root = machine::PrefixRoot().lexically_normal();
  const std::filesystem::path relative = directory.lexically_normal().lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") {
    return false;
  }
  // The root is where the prefix was put on purpose, so it may be reached through a link; below it,
  // whoever could swap one folder could put a socket of their own in the chain.
  struct stat status {};
  if (stat(root.c_str(), &status) != 0 || !IsTrustedFolder(status)) {
    return false;
  }
  std::filesystem::path folder = root;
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

std::string GuidText(const GUID& id) {
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", id.Data1, id.Data2, id.Data3,
                id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

}  // namespace rpcrt
