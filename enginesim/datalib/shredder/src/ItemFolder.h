#pragma once

// The folder an item of a shredding job lies in, opened from its drive's folder without following a link on the
// way, so that a folder swapped for a link after the job's checks stops the item instead of leading elsewhere.
// The item itself is then reached by its name in this folder, never by its path again.

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "crt/WinTypes.h"
#include "machine/UniqueFd.h"

namespace enginesim::shredder {

class ItemFolder {
 public:
  // openat2 resolving beneath the drive without links, or, where the kernel lacks it, one step at a time with
  // O_NOFOLLOW.
  enum class Walk { kBeneath, kStepByStep };

  // The folder of `host`, an item beneath the drive folder of `windowsPath`'s drive; on failure `error` holds the
  // operation's answer (ERROR_ACCESS_DENIED for a link on the way).
  static ItemFolder Open(const std::u16string& windowsPath, const std::filesystem::path& host, DWORD& error,
                         Walk walk = Walk::kBeneath);

  explicit operator bool() const { return folder_.IsValid(); }
  // The item's own status, a link not followed: ERROR_SUCCESS or the error.
  DWORD Status(struct stat& status) const;
  // Renames the item within the folder, never over a name that is taken; it keeps its new name from then on.
  DWORD Rename(const std::string& newName);
  // Removes the item: `folder` for a folder (empty), else a file's or a link's name.
  DWORD Remove(bool folder) const;

 private:
  ItemFolder(machine::UniqueFd folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

  machine::UniqueFd folder_;
  std::string name_;
};

}  // namespace enginesim::shredder
