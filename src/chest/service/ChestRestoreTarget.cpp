/*
 * Joins a stored folder and file name into the path to restore to, or answers nothing when either
 * could lead elsewhere. The name must be a single part, and the folder must be absolute without a
 * ".." part.
 */
#include "chest/service/ChestRestoreTarget.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsOneName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") {
    return false;
  }
  // The colon is barred too, so neither a drive nor a file's named stream can be given as the
  // name.
  return name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsAbsolute(std::u16string_view folder) {
  const bool drive = folder.size() >= 3 && IsDriveLetter(folder[0]) && folder[1] == u':' && IsSeparator(folder[2]);
  // "\\server\docs" passes, while the device forms "\\?\" and "\\.\" do not. "C:docs" fails the
  // drive test, as it depends on the drive's current folder.
  const bool share =
      folder.size() > 2 && IsSeparator(folder[0]) && IsSeparator(folder[1]) && folder[2] != u'?' && folder[2] != u'.';
  return drive || share;
}

bool HasParentPart(std::u16string_view folder) {
  size_t start = 0;
  while (start <= folder.size()) {
    size_t end = start;
    while (end < folder.size() && !IsSeparator(folder[end])) {
      ++end;
    }
    // Whole parts are compared, so "C:\a..b" passes and "C:\a\..\b" does not.
    if (folder.substr(start, end - start) == u"..") {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::u16string> chestRestoreTarget(std::u16string_view folder, std::u16string_view name) {
  if (!IsOneName(name) || !IsAbsolute(folder) || HasParentPart(folder)) {
    return std::nullopt;
  }
  std::u16string target(folder);
  // IsAbsolute has ruled out an empty folder, so back() is valid. "C:\Docs" gets a backslash,
  // "C:\" does not.
  if (!IsSeparator(target.back())) {
    target += u'\\';
  }
  return target.append(name);
}
