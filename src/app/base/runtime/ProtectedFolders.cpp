/*
 * Finds the paths of a list that lie in the system, program or data folder and joins what is to be
 * shown for them. Each path is first brought to a plain long form by NormalizedPath, since LiesIn
 * compares text and not files. The three folders lose their trailing separator beforehand, because
 * LiesIn expects the separator in the path, right after the folder's name.
 */
#include "app/base/runtime/ProtectedFolders.h"

#include <array>
#include <string_view>
#include <vector>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "fs/Paths.h"
#include "htmlui/elements/StringSplitting.h"
#include "suite/common/DepFiles.h"
#include "suite/common/DepOs.h"
#include "suite/common/SuiteFolders.h"

namespace {

constexpr char16_t kQuote = u'"';
constexpr DWORD kExtractDriveRootKind = 10;
constexpr DWORD kPathCapacity = MAX_PATH;
constexpr std::u16string_view kSeparator = u", ";

std::u16string WithoutTrailingSeparator(std::u16string folder) {
  if (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) {
    folder.pop_back();
  }
  return folder;
}

// A failure gives an empty folder, which LiesIn never matches.
std::u16string SystemFolder() {
  std::array<char16_t, kPathCapacity> folder{};
  return dep_osGetSystemDir(folder.data(), kPathCapacity) == ERROR_SUCCESS ? WithoutTrailingSeparator(folder.data())
                                                                           : std::u16string();
}

// The base library's plain form, without a trailing "*", in its long form when the file system has one.
std::u16string NormalizedPath(const std::u16string& written) {
  std::vector<char16_t> plain(written.size() + 1, u'\0');
  written.copy(plain.data(), written.size());
  // When the library cannot convert the path, it is used as written.
  std::u16string path =
      dep_fsExtractDriveRoot(plain.data(), 0, kExtractDriveRootKind) == ERROR_SUCCESS ? plain.data() : written;
  if (!path.empty() && path.back() == u'*') {
    path.pop_back();
  }
  std::array<char16_t, kPathCapacity> longPath{};
  const DWORD length = GetLongPathNameW(path.c_str(), longPath.data(), kPathCapacity);
  // 0 means the call failed, for example because the path does not exist, and a value of at least
  // the capacity means the buffer was too small; the path then keeps its present form.
  if (length > 0 && length < kPathCapacity) {
    path = longPath.data();
  }
  return path;
}

bool LiesIn(std::u16string_view path, std::u16string_view folder) {
  if (folder.empty() || path.size() < folder.size() ||
      !crt::EqualsIgnoreAsciiCase(path.substr(0, folder.size()), folder)) {
    return false;
  }
  // The next character must be a separator, or "C:\Windows2" would count as lying in "C:\Windows".
  // The folder itself counts as inside.
  return path.size() == folder.size() || path[folder.size()] == u'\\' || path[folder.size()] == u'/';
}

}  // namespace

bool NormalizeLongPath(const std::u16string& paths, std::u16string& folders) {
  const std::u16string systemFolder = SystemFolder();
  const std::u16string programFolder = WithoutTrailingSeparator(fsGetZemroProgramPath());
  const std::u16string dataFolder = WithoutTrailingSeparator(fsGetZemroDataPath());
  std::vector<std::u16string> items;
  SplitStringQuoted(kQuote, true, u";", paths, items);
  folders.clear();
  for (const std::u16string& item : items) {
    const std::u16string path = NormalizedPath(item);
    // The system folder is tested first, so a path in it is named in full even if another folder
    // would match too. Program and data folders are added once per matching path and may repeat.
    if (LiesIn(path, systemFolder)) {
      folders += path;
    } else if (LiesIn(path, programFolder)) {
      folders += programFolder;
    } else if (LiesIn(path, dataFolder)) {
      folders += dataFolder;
    } else {
      continue;
    }
    folders += kSeparator;
  }
  // Every entry was added with its separator, so the last two characters are surplus.
  if (!folders.empty()) {
    folders.resize(folders.size() - kSeparator.size());
  }
  // Leaves room for a terminator in a buffer of kProtectedFoldersTextSize; the cut may fall within
  // a path.
  if (folders.size() >= kProtectedFoldersTextSize) {
    folders.resize(kProtectedFoldersTextSize - 1);
  }
  return !folders.empty();
}
