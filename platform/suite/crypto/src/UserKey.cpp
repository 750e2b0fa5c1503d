/*
 * Finds the user's 32-byte key, making it on first use, unless an override is installed. The
 * lookup maps the profile path to a host file, reads it, and only if no file exists creates one
 * and reads it back. One mutex covers the override and the whole lookup, so threads of a process
 * take turns; between processes, the hard link decides whose key stays.
 */
#include "UserKey.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "CipherLibrary.h"
#include "fs/KnownFolders.h"
#include "machine/UniqueFd.h"
#include "machine/WindowsPath.h"

namespace suite::crypto {
namespace {

std::mutex keyMutex;
std::optional<DataProtectionKey> testKey;

std::optional<std::filesystem::path> KeyFile() {
  WCHAR appData[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) {
    return std::nullopt;
  }
  std::filesystem::path host;
  if (machine::MapWindowsPath(std::u16string(appData) + u"\\Microsoft\\Protect\\user.key", host) != 0) {
    return std::nullopt;
  }
  return host;
}

std::optional<DataProtectionKey> ReadKey(const std::filesystem::path& file) {
  const machine::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsValid()) {
    return std::nullopt;
  }
  DataProtectionKey key{};
  uint8_t extra = 0;
  // The second read must hit the end of the file, so a key file of 31 or 33 bytes is refused
  // alike.
  if (::read(fd.Get(), key.data(), key.size()) != static_cast<ssize_t>(key.size()) ||
      ::read(fd.Get(), &extra, 1) != 0) {
    return std::nullopt;
  }
  return key;
}

// Written aside and linked into place, so a racing process either sees no key or the whole of one, and
// the first key made is the one every process keeps.
bool CreateKey(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  DataProtectionKey key{};
  const CipherLibrary* cipher = LoadedCipher();
  if (cipher == nullptr || cipher->randomBytes(key.data(), static_cast<int>(key.size())) != 1) {
    return false;
  }
  // The process id keeps racing processes off each other's file, and the same directory keeps link
  // within one file system.
  const std::filesystem::path aside = file.string() + "." + std::to_string(::getpid()) + ".new";
  {
    const machine::UniqueFd fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.IsValid()) {
      return false;
    }
    const bool written =
        ::write(fd.Get(), key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd.Get()) == 0;
    if (!written) {
      ::unlink(aside.c_str());
      return false;
    }
  }
  // Unlike rename, link never replaces an existing file. EEXIST means another process was first,
  // which counts as success because the caller then reads that key.
  const bool linked = ::link(aside.c_str(), file.c_str()) == 0 || errno == EEXIST;
  ::unlink(aside.c_str());
  return linked;
}

}  // namespace

std::optional<DataProtectionKey> LoadOrCreateUserKey() {
  std::lock_guard lock(keyMutex);
  if (testKey) {
    return testKey;
  }
  const std::optional<std::filesystem::path> file = KeyFile();
  if (!file) {
    return std::nullopt;
  }
  if (std::optional<DataProtectionKey> key = ReadKey(*file)) {
    return key;
  }
  // A file that exists but cannot be read as a key is left alone: a new key would make blobs
  // sealed with the old one unopenable.
  if (std::filesystem::exists(*file) || !CreateKey(*file)) {
    return std::nullopt;
  }
  return ReadKey(*file);
}

std::optional<DataProtectionKey> ReplaceTestKey(std::optional<DataProtectionKey> key) {
  std::lock_guard lock(keyMutex);
  std::swap(testKey, key);
  return key;
}

}  // namespace suite::crypto
