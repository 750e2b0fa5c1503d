/*
 * Turns path text into shred targets, each a normalized Windows path paired with its host path,
 * and refuses text that could lead elsewhere. A list is first cut into entries; a path then passes
 * a check of its form, a check that its drive exists, normalization, mapping, and at last a walk
 * over the host folders looking for links. CheckDriveRoot takes only a bare root and does not ask
 * HoldsProtectedFolder, so a caller who cares must ask itself. The output target is written only
 * on success.
 */
#include "enginesim/shredder/ShredTargets.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "crt/ErrorCodes.h"
#include "fs/KnownFolders.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "suite/common/SuiteFolders.h"

namespace enginesim::shredder {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

char16_t UpperLetter(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Windows drops trailing dots and blanks of a part, so ". ." and "..." name the folder itself or its parent.
bool NamesFolderOrParent(std::u16string_view part) {
  // An empty part answers true here as well, so the caller tests for emptiness first and lets
  // doubled or trailing backslashes pass.
  return part.find_first_not_of(u". ") == std::u16string_view::npos;
}

// "X:\" followed by parts none of which leaves the folder it is in; slashes count as backslashes.
bool IsPlainDrivePath(const std::u16string& path) {
  if (path.size() < 3 || !IsLetter(path[0]) || path[1] != u':' || path[2] != u'\\') {
    return false;
  }
  size_t start = 3;
  while (start < path.size()) {
    // At the last part find gives npos, which is clamped to the size; start then becomes size + 1
    // and ends the loop.
    const size_t end = std::min(path.find(u'\\', start), path.size());
    const std::u16string_view part(path.data() + start, end - start);
    if (!part.empty() && NamesFolderOrParent(part)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool DriveExists(char16_t letter) {
  std::error_code ignored;
  // The overload with an error code makes a failed query count as a missing drive instead of
  // throwing.
  return std::filesystem::is_directory(machine::DriveFolder(static_cast<char>(letter)), ignored);
}

// No part between the drive's folder and the target may be a link: the target would lie elsewhere.
bool ReachedWithoutLinks(const std::filesystem::path& driveFolder, const std::filesystem::path& host) {
  // Compares the path texts only, without touching the disk; a host outside the drive's folder
  // comes out empty or starting with "..".
  const std::filesystem::path relative = host.lexically_relative(driveFolder);
  if (relative.empty() || *relative.begin() == "..") {
    return false;
  }
  std::filesystem::path walked = driveFolder;
  auto part = relative.begin();
  // `next` runs one part ahead, so the last part is never looked at and the target may itself be a
  // link: for data/linked/x.txt only data and data/linked are checked.
  for (auto next = std::next(part); next != relative.end(); ++part, ++next) {
    walked /= *part;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(walked, error);
    if (std::filesystem::is_symlink(status)) {
      return false;
    }
    if (!std::filesystem::exists(status)) {
      return true;  // nothing below exists: the job reports the target as missing
    }
  }
  return true;
}

char16_t DriveLetterOf(const std::u16string& path) {
  return path.size() >= 2 && path[1] == u':' && IsLetter(path[0]) ? UpperLetter(path[0]) : u'\0';
}

std::u16string WindowsFolder() {
  char16_t buffer[MAX_PATH] = {};
  // With too small a buffer the call returns the size it needs, so a length of MAX_PATH or more
  // means the buffer holds no path.
  const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::u16string(buffer, length) : std::u16string();
}

}  // namespace

std::vector<std::u16string> SplitPathsList(std::u16string_view list) {
  std::vector<std::u16string> paths;
  size_t start = 0;
  // The `<=` lets an empty list or a trailing semicolon give one last empty entry, which is
  // dropped below.
  while (start <= list.size()) {
    const size_t end = std::min(list.find(u';', start), list.size());
    std::u16string_view entry = Trimmed(list.substr(start, end - start));
    // Two characters are required so that a lone quote is not taken for both the opening and the
    // closing one.
    if (entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"') {
      entry = Trimmed(entry.substr(1, entry.size() - 2));
    }
    if (!entry.empty()) {
      paths.emplace_back(entry);
    }
    start = end + 1;
  }
  return paths;
}

DWORD CheckShredPath(std::u16string_view path, ShredTarget& target) {
  std::u16string given(path);
  for (char16_t& c : given) {
    // Done before the check, which cuts at backslashes only and would otherwise miss the ".." in
    // "C:/a/../b".
    c = c == u'/' ? u'\\' : c;
  }
  if (!IsPlainDrivePath(given) || !DriveExists(UpperLetter(given[0]))) {
    return ERROR_ACCESS_DENIED;
  }
  const char16_t letter = UpperLetter(given[0]);
  std::u16string normalized;
  std::filesystem::path host;
  if (machine::NormalizeWindowsPath(given, normalized) != ERROR_SUCCESS ||
      machine::MapWindowsPath(normalized, host) != ERROR_SUCCESS) {
    return ERROR_ACCESS_DENIED;
  }
  const std::filesystem::path driveFolder = machine::DriveFolder(static_cast<char>(letter));
  // Three characters are just the root, such as "D:\", refused when the drive holds a protected
  // folder.
  if (normalized.size() <= 3) {
    if (HoldsProtectedFolder(letter)) {
      return ERROR_ACCESS_DENIED;
    }
    host = driveFolder;
  } else if (!ReachedWithoutLinks(driveFolder, host)) {
    return ERROR_ACCESS_DENIED;
  }
  target = ShredTarget{std::move(normalized), std::move(host)};
  return ERROR_SUCCESS;
}

DWORD CheckDriveRoot(std::u16string_view root, ShredTarget& target) {
  if (root.size() != 3 || !IsLetter(root[0]) || root[1] != u':' || root[2] != u'\\' ||
      !DriveExists(UpperLetter(root[0]))) {
    return ERROR_INVALID_PARAMETER;
  }
  const char16_t letter = UpperLetter(root[0]);
  target = ShredTarget{std::u16string{letter, u':', u'\\'}, machine::DriveFolder(static_cast<char>(letter))};
  return ERROR_SUCCESS;
}

bool HoldsProtectedFolder(char16_t letter) {
  const char16_t upper = UpperLetter(letter);
  for (const std::u16string& folder :
       {WindowsFolder(), std::u16string(fsGetZemroProgramPath()), std::u16string(fsGetZemroDataPath())}) {
    if (DriveLetterOf(folder) == upper) {
      return true;
    }
  }
  return false;
}

}  // namespace enginesim::shredder
