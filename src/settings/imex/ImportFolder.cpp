/*
 * Makes and removes one private temporary folder, keeping its host path for deletion and its
 * Windows path for callers; both are set together and cleared together.
 */
#include "settings/imex/ImportFolder.h"

#include <system_error>
#include <vector>

#include <stdlib.h>

#include "crt/Utf.h"
#include "fs/Paths.h"
#include "machine/WindowsPath.h"

namespace settings {
namespace {

constexpr size_t kMaxPath = 260;
constexpr char kNamePattern[] = "Zemro.Import.XXXXXX";

std::u16string TemporaryFolder() {
  std::vector<WCHAR> buffer(kMaxPath + 1);
  const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  // On success the length excludes the terminator; for too small a buffer it is the size needed,
  // which the second test rejects.
  return length == 0 || length > kMaxPath ? std::u16string() : std::u16string(buffer.data(), length);
}

}  // namespace

ImportFolder::~ImportFolder() { Remove(); }

bool ImportFolder::Create() {
  Remove();
  const std::u16string parent = TemporaryFolder();
  std::filesystem::path hostParent;
  if (parent.empty() || machine::MapWindowsPath(parent, hostParent) != 0) {
    return false;
  }
  // mkdtemp makes the folder under a name nobody could guess, readable by the user alone.
  std::string pattern = (hostParent / kNamePattern).string();
  // Replaces the X characters in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    return false;
  }
  host_ = pattern;
  windowsPath_ = parent + crt::Utf8ToUtf16(host_.filename().string()) + u"\\";
  // host_ is already set here, so Remove deletes the new folder.
  if (windowsPath_.size() >= kMaxPath) {
    Remove();
    return false;
  }
  return true;
}

void ImportFolder::Remove() {
  if (!host_.empty()) {
    // The error_code overload reports file system errors without throwing, which matters because
    // the destructor calls this.
    std::error_code ignored;
    std::filesystem::remove_all(host_, ignored);
  }
  host_.clear();
  windowsPath_.clear();
}

}  // namespace settings
