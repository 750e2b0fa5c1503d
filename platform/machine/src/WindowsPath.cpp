/*
 * Maps Windows path text to host files under the prefix and back. NormalizeWindowsPath resolves a
 * path against the current directory into an absolute drive form, MapWindowsPath walks that form
 * component by component below the drive's folder, and ToWindowsPath goes the other way without
 * touching the disk. Dot-dot is folded on a component stack before any host path is built, so it
 * cannot climb above the drive folder. The current directory is shared by the whole process under
 * a mutex, and readers get a copy.
 */
#include "machine/WindowsPath.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/NameFold.h"
#include "machine/Prefix.h"

namespace machine {
namespace {

std::mutex g_currentMutex;
std::u16string g_currentDirectory = u"C:\\";

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

bool IsDriveLetter(char16_t unit) { return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'); }

bool HasDrive(std::u16string_view path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':'; }

bool IsForbidden(char16_t unit) {
  return unit < 0x20 || unit == u'<' || unit == u'>' || unit == u':' || unit == u'"' || unit == u'|' || unit == u'?' ||
         unit == u'*';
}

// Keeps empty parts: "a//b" gives "a", "" and "b", and an empty path gives one empty part. Callers
// skip them.
std::vector<std::u16string> SplitComponents(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::u16string current;
  for (char16_t unit : path) {
    if (IsSeparator(unit)) {
      parts.push_back(std::move(current));
      current.clear();
    } else {
      current += unit;
    }
  }
  parts.push_back(std::move(current));
  return parts;
}

// Folds "." and ".." into `stack`; ".." at the root stays at the root.
DWORD PushComponents(std::vector<std::u16string>& stack, std::u16string_view path, bool literal) {
  for (std::u16string part : SplitComponents(path)) {
    // Trailing spaces and dots are dropped, so "dots..." becomes "dots" and "..." vanishes
    // altogether. "." and ".." are exempt because trimming would erase them before they are
    // folded. A literal path keeps its trailing characters, yet its dot components are still
    // folded below.
    if (!literal && part != u"." && part != u"..") {
      while (!part.empty() && (part.back() == u' ' || part.back() == u'.')) {
        part.pop_back();
      }
    }
    if (part.empty() || part == u".") {
      continue;
    }
    if (part == u"..") {
      if (!stack.empty()) {
        stack.pop_back();
      }
      continue;
    }
    if (std::any_of(part.begin(), part.end(), IsForbidden)) {
      return ERROR_INVALID_NAME;
    }
    stack.push_back(std::move(part));
  }
  return ERROR_SUCCESS;
}

std::u16string JoinNormalized(char16_t drive, const std::vector<std::u16string>& components) {
  // Only a lower-case letter is shifted, 'c' (0x63) to 'C' (0x43). With no components the result
  // is the bare root, "C:\".
  std::u16string result{static_cast<char16_t>(drive >= u'a' ? drive - (u'a' - u'A') : drive), u':', u'\\'};
  for (size_t index = 0; index < components.size(); ++index) {
    if (index > 0) {
      result += u'\\';
    }
    result += components[index];
  }
  return result;
}

// The entry of `folder` named like `name` without regard to case; empty when there is none.
std::filesystem::path FindEntryIgnoringCase(const std::filesystem::path& folder, std::u16string_view name) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::filesystem::path entryName = entry->path().filename();
    if (NamesEqual(crt::Utf8ToUtf16(entryName.string()), name)) {
      return entryName;
    }
  }
  return {};
}

}  // namespace

DWORD NormalizeWindowsPath(std::u16string_view path, std::u16string& normalized) {
  bool literal = false;
  if (path.starts_with(u"\\\\?\\") || path.starts_with(u"//?/")) {
    // Both spellings of the literal prefix are four units long. What follows must start with a
    // drive, which turns away the UNC form.
    path.remove_prefix(4);
    literal = true;
    if (!HasDrive(path)) {
      return ERROR_BAD_PATHNAME;
    }
  }
  if (path.empty()) {
    return ERROR_INVALID_NAME;
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    return ERROR_BAD_PATHNAME;
  }
  const std::u16string current = CurrentDirectory();
  char16_t drive = current[0];
  std::vector<std::u16string> components;
  if (HasDrive(path)) {
    drive = path[0];
    path.remove_prefix(2);
    // Compares against an upper-case letter, so the stored current directory must be in normalized
    // form. With "C:\Work\Here" current, "C:x" gives "C:\Work\Here\x", while "D:x" starts from the
    // root of D.
    const bool sameDrive = UpcaseUnit(drive) == current[0];
    if (sameDrive && (path.empty() || !IsSeparator(path[0]))) {
      // The first three units are the drive, colon and backslash; the rest are the components to
      // start from.
      PushComponents(components, std::u16string_view(current).substr(3), false);
    }
  } else if (!IsSeparator(path[0])) {
    PushComponents(components, std::u16string_view(current).substr(3), false);
  }
  if (const DWORD error = PushComponents(components, path, literal); error != ERROR_SUCCESS) {
    return error;
  }
  // Written only on success, so a failing call leaves the caller's string as it was.
  normalized = JoinNormalized(drive, components);
  return ERROR_SUCCESS;
}

DWORD MapWindowsPath(std::u16string_view path, std::filesystem::path& host) {
  std::u16string normalized;
  if (const DWORD error = NormalizeWindowsPath(path, normalized); error != ERROR_SUCCESS) {
    return error;
  }
  std::filesystem::path result = DriveFolder(static_cast<char>(normalized[0]));
  bool found = true;
  for (const std::u16string& component : SplitComponents(std::u16string_view(normalized).substr(3))) {
    if (component.empty()) {
      continue;
    }
    const std::filesystem::path asWritten = crt::Utf16ToUtf8(component);
    std::error_code error;
    // The exact spelling wins over an entry differing in case, and the folder is scanned only when
    // it is absent. symlink_status does not follow links, so a dangling link still counts as
    // present.
    if (found && !std::filesystem::exists(std::filesystem::symlink_status(result / asWritten, error))) {
      const std::filesystem::path matched = FindEntryIgnoringCase(result, component);
      if (!matched.empty()) {
        result /= matched;
        continue;
      }
      // Nothing can exist below a missing component, so later ones are appended as written without
      // further lookups.
      found = false;
    }
    result /= asWritten;
  }
  host = std::move(result);
  return ERROR_SUCCESS;
}

std::u16string ToWindowsPath(const std::filesystem::path& host) {
  const std::filesystem::path relative = host.lexically_normal().lexically_relative(PrefixRoot().lexically_normal());
  auto part = relative.begin();
  if (part == relative.end()) {
    return {};
  }
  const std::string driveFolder = part->string();
  // "drive_" takes six characters and the letter is the seventh, at index 6. A host path outside
  // the prefix starts with ".." here, and the prefix root itself gives ".", so both answer an
  // empty string.
  if (driveFolder.size() != 7 || !driveFolder.starts_with("drive_") ||
      !IsDriveLetter(static_cast<char16_t>(driveFolder[6]))) {
    return {};
  }
  std::vector<std::u16string> components;
  for (++part; part != relative.end(); ++part) {
    if (!part->empty() && *part != ".") {
      components.push_back(crt::Utf8ToUtf16(part->string()));
    }
  }
  return JoinNormalized(static_cast<char16_t>(driveFolder[6]), components);
}

std::u16string CurrentDirectory() {
  std::lock_guard lock(g_currentMutex);
  return g_currentDirectory;
}

void SetCurrentDirectory(std::u16string normalized) {
  std::lock_guard lock(g_currentMutex);
  g_currentDirectory = std::move(normalized);
}

}  // namespace machine
