/*
 * Makes a uniquely named temporary folder and deletes it with the object that owns it; an empty
 * path marks an object that owns nothing.
 */
#include "ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace webview::chromium {

std::optional<ScratchFolder> ScratchFolder::Make() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) {
    return std::nullopt;
  }
  std::string pattern = (base / "zm-chromium-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) {
    return std::nullopt;
  }
  return ScratchFolder(pattern);
}

ScratchFolder::~ScratchFolder() {
  if (!path_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
}

// Explicitly emptied, so that the moved-from object's destructor does not delete the folder.
ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

}  // namespace webview::chromium
