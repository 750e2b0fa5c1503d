/*
 * Works out the prefix root afresh on each call and derives the drive, registry and run folders
 * from it, so a later SetPrefixRoot redirects them all. The mutex guards g_root, which is handed
 * out as a copy.
 */
#include "machine/Prefix.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace machine {
namespace {

std::mutex g_rootMutex;
std::filesystem::path g_root;

std::filesystem::path EnvironmentOrDefaultRoot() {
  const char* fromEnvironment = std::getenv("ZM_PREFIX");
  // A variable set to nothing counts as unset.
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
    return fromEnvironment;
  }
  return ZM_DEFAULT_PREFIX;
}

}  // namespace

std::filesystem::path PrefixRoot() {
  std::lock_guard lock(g_rootMutex);
  return g_root.empty() ? EnvironmentOrDefaultRoot() : g_root;
}

void SetPrefixRoot(const std::filesystem::path& root) {
  std::lock_guard lock(g_rootMutex);
  g_root = root;
}

std::filesystem::path DriveFolder(char driveLetter) {
  // tolower is undefined for negative values, hence the unsigned cast; 'C' and 'c' both give
  // drive_c.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(driveLetter)));
  return PrefixRoot() / (std::string("drive_") + lower);
}

std::filesystem::path RegistryFolder() { return PrefixRoot() / "registry"; }

std::filesystem::path RunFolder() { return PrefixRoot() / "run"; }

void EnsurePrefixFolders() {
  std::filesystem::create_directories(DriveFolder('c'));
  std::filesystem::create_directories(RegistryFolder());
  std::filesystem::create_directories(RunFolder());
}

}  // namespace machine
