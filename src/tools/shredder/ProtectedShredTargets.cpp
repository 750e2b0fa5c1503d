/*
 * Builds the text that names the protected folders a list of paths would shred. The text begins
 * with what NormalizeLongPath puts into it; then each listed item is stripped of a trailing "*"
 * and separators and checked against the system, program and data folders, and hits are appended
 * without repeats.
 */
#include "tools/shredder/ProtectedShredTargets.h"

#include <array>
#include <string_view>
#include <vector>

#include "app/base/runtime/ProtectedFolders.h"
#include "crt/CaseFold.h"
#include "fs/KnownFolders.h"
#include "htmlui/elements/StringSplitting.h"
#include "suite/common/SuiteFolders.h"

namespace {

constexpr std::u16string_view kSeparator = u", ";

bool IsSeparator(char16_t character) { return character == u'\\' || character == u'/'; }

// Holds() needs this form: "C:\" has to become "C:", so that the character after the match is the
// separator.
std::u16string WithoutTrailingSeparator(std::u16string folder) {
  while (!folder.empty() && IsSeparator(folder.back())) {
    folder.pop_back();
  }
  return folder;
}

// A trailing "*" (every file of the folder) shreds the folder's content as well.
std::u16string ListedFolder(std::u16string path) {
  if (!path.empty() && path.back() == u'*') {
    path.pop_back();
  }
  return WithoutTrailingSeparator(std::move(path));
}

// True when `folder` is `path` or lies below it.
bool Holds(std::u16string_view path, std::u16string_view folder) {
  if (path.empty() || folder.size() < path.size() || !crt::EqualsIgnoreAsciiCase(folder.substr(0, path.size()), path)) {
    return false;
  }
  // The next character decides: "C:\Win" is a prefix of "C:\Windows" but does not hold it.
  return folder.size() == path.size() || IsSeparator(folder[path.size()]);
}

std::u16string SystemFolder() {
  std::array<char16_t, MAX_PATH + 1> folder{};
  return GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size())) > 0
             ? WithoutTrailingSeparator(folder.data())
             : std::u16string();
}

void Add(std::u16string& folders, const std::u16string& folder) {
  // The separator after both texts keeps "C:\Data" from being found in "C:\Data2".
  if (folder.empty() ||
      (folders + std::u16string(kSeparator)).find(folder + std::u16string(kSeparator)) != std::u16string::npos) {
    return;
  }
  if (!folders.empty()) {
    folders += kSeparator;
  }
  folders += folder;
}

}  // namespace

std::u16string ProtectedShredTargets(const std::u16string& paths) {
  std::u16string folders;
  NormalizeLongPath(paths, folders);
  const std::u16string system = SystemFolder();
  const std::u16string program = WithoutTrailingSeparator(fsGetZemroProgramPath());
  const std::u16string data = WithoutTrailingSeparator(fsGetZemroDataPath());
  std::vector<std::u16string> items;
  SplitStringQuoted(u'"', true, u";", paths, items);
  for (const std::u16string& item : items) {
    const std::u16string path = ListedFolder(item);
    // The first match wins, so "C:\" is named once, as listed, even if it holds all three folders.
    if (Holds(path, system)) {
      Add(folders, item);
    } else if (Holds(path, program)) {
      Add(folders, program);
    } else if (Holds(path, data)) {
      Add(folders, data);
    }
  }
  // Leaves room for a terminator.
  return folders.substr(0, kProtectedFoldersTextSize - 1);
}
