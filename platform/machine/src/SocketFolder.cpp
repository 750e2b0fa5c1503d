#include "machine/SocketFolder.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "machine/Prefix.h"

namespace machine {
namespace {

uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  }
  return hash;
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The prefix as every process of it reaches it, whether through a link or a relative name.
std::filesystem::path RealPrefix() {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::weakly_canonical(PrefixRoot(), error);
  return error ? std::filesystem::absolute(PrefixRoot()).lexically_normal() : real;
}

[[noreturn]] void Fail(int error, const std::filesystem::path& folder, const char* why) {
  throw std::system_error(error, std::generic_category(), "socket folder " + folder.string() + ": " + why);
}

// A new folder gets exactly the mode whatever the creation mask; one that exists must be ours and private.
void MakePrivateFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), S_IRWXU) == 0) {
    ::chmod(folder.c_str(), S_IRWXU);
    return;
  }
  if (errno != EEXIST) {
    Fail(errno, folder, "cannot be made");
  }
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) {
    Fail(errno, folder, "cannot be read");
  }
  if (!S_ISDIR(status.st_mode)) {
    Fail(ENOTDIR, folder, "is not a folder (a link or a file is in its place)");
  }
  if (status.st_uid != ::geteuid()) {
    Fail(EACCES, folder, "belongs to another user");
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    Fail(EACCES, folder, "is writable by other users");
  }
}

}  // namespace

std::filesystem::path SocketBase() { return SocketBaseOf(::geteuid()); }

// The session's runtime folder is its user's alone; every other user's base is under the temporary folder.
std::filesystem::path SocketBaseOf(uid_t user) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (user == ::geteuid() && runtime != nullptr && *runtime == '/') {
    return std::filesystem::path(runtime) / "zemro";
  }
  return std::filesystem::temp_directory_path() / ("zemro-" + std::to_string(user));
}

std::filesystem::path SocketFolder() { return SocketFolderOf(::geteuid()); }

std::filesystem::path SocketFolderOf(uid_t user) { return SocketBaseOf(user) / Hex(Fnv1a(RealPrefix().native())); }

std::filesystem::path MakeSocketFolder() {
  const std::filesystem::path folder = SocketFolder();
  MakePrivateFolder(folder.parent_path());
  MakePrivateFolder(folder);
  return folder;
}

void RemoveSocketFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(SocketFolder(), ignored);
}

}  // namespace machine
