/*
 * Finds the store folder by looking up the file this code was loaded from and climbing its parents
 * to "drive_c"; only StoreFolder falls back to ZM_PREFIX, while PrefixOfLoadedLibrary answers
 * nothing then.
 */
#include "StoreLocation.h"

#include <cstdlib>

#include <dlfcn.h>

#include "crt/CaseFold.h"
#include "suite/settings/Settings.h"

namespace enginesim {
namespace {

std::optional<std::filesystem::path> DriveOfLoadedLibrary() {
  Dl_info info{};
  // The address of a function in this file makes dladdr name the binary that holds it.
  if (::dladdr(reinterpret_cast<void*>(&StoreFolder), &info) == 0 || info.dli_fname == nullptr) {
    return std::nullopt;
  }
  // Innermost "drive_c" wins: "/p/drive_c/a/b.so" gives "/p/drive_c". The root is its own parent,
  // so has_relative_path must end the climb.
  for (std::filesystem::path folder = std::filesystem::path(info.dli_fname).parent_path(); folder.has_relative_path();
       folder = folder.parent_path()) {
    if (crt::EqualsIgnoreAsciiCase(folder.filename().string(), "drive_c")) {
      return folder;
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> DriveOfEnvironmentPrefix() {
  const char* prefix = std::getenv("ZM_PREFIX");
  if (prefix == nullptr || *prefix == '\0') {
    return std::nullopt;
  }
  return std::filesystem::path(prefix) / "drive_c";
}

}  // namespace

std::optional<std::filesystem::path> PrefixOfLoadedLibrary() {
  const std::optional<std::filesystem::path> drive = DriveOfLoadedLibrary();
  if (!drive) {
    return std::nullopt;
  }
  return drive->parent_path();
}

std::optional<std::filesystem::path> StoreFolder() {
  std::optional<std::filesystem::path> drive = DriveOfLoadedLibrary();
  if (!drive) {
    drive = DriveOfEnvironmentPrefix();
  }
  if (!drive) {
    return std::nullopt;
  }
  return *drive / std::filesystem::path(suite::settings::kStoreFileInDrive).parent_path();
}

}  // namespace enginesim
