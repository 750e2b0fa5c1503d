/*
 * Creates a private temporary folder and removes it with its contents when the owning object is
 * destroyed.
 */
#include "chest/ui/ChestScanFolder.h"

#include <array>
#include <utility>

#include "crt/ErrorCodes.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "suite/common/DepFiles.h"
#include "suite/common/SuiteFolders.h"
#include "win32/Event.h"

std::optional<ChestScanFolder> ChestScanFolder::Make() {
  std::array<WCHAR, MAX_PATH> name{};
  if (fsGetZemroTempFileName(name.data(), MAX_PATH) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The name may already stand for a file, and CreateDirectoryW fails on a name that exists.
  DeleteFileW(name.data());
  SECURITY_ATTRIBUTES ownerOnly{};
  ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
  if (!CreateDirectoryW(name.data(), &ownerOnly)) {
    return std::nullopt;
  }
  return ChestScanFolder(name.data());
}

// Exchanging empties the source for certain, so its destructor does not remove the folder the new
// object now owns.
ChestScanFolder::ChestScanFolder(ChestScanFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

ChestScanFolder::~ChestScanFolder() {
  if (!path_.empty()) {
    dep_fsRemoveFolderRecursive(path_.c_str(), 1, 1, 1);
  }
}
