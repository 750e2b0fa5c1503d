/*
 * Walks the Windows folders for "*.scr" files and builds the chooser's markup, one folder after
 * the other. Each walk runs under a Pass, which decides whether WOW64 redirection is off around
 * the file calls and which mark the value gets. FolderOptions finds the files and Option turns one
 * into markup, taking the title from the file's own string table or else from its name. Search and
 * module handles belong to scoped objects, so every return path closes them.
 */
#include "settings/behaviors/properties/ScreenSaverOptions.h"

#include <array>
#include <optional>
#include <string_view>

#include "crt/CaseFold.h"
#include "fs/Directories.h"
#include "fs/KnownFolders.h"
#include "fs/Paths.h"
#include "htmlui/elements/HtmlEscape.h"
#include "modules/Modules.h"
#include "suite/base/Base.h"
#include "suite/common/DepFiles.h"
#include "suite/common/DepOs.h"

namespace {

constexpr DWORD kPathSize = 260;

// kNative walks the same system folder path as kSystem but with redirection off, so a 32-bit
// process reaches the 64-bit files. Values of kWindows get no mark.
enum class Pass { kSystem, kNative, kWindows };

// The calling thread's WOW64 redirection is off for the native pass while the object lives.
class RedirectionOff {
 public:
  explicit RedirectionOff(Pass pass) : active_(pass == Pass::kNative) {
    if (active_) {
      dep_fsEnableWow64FsRedirection(FALSE);
    }
  }
  ~RedirectionOff() {
    if (active_) {
      dep_fsEnableWow64FsRedirection(TRUE);
    }
  }
  RedirectionOff(const RedirectionOff&) = delete;
  RedirectionOff& operator=(const RedirectionOff&) = delete;

 private:
  bool active_;
};

class DataModule {
 public:
  DataModule(const std::u16string& path, Pass pass) {
    const RedirectionOff redirection(pass);
    // Loaded as data, the file runs no code of its own, yet its string table can be read.
    module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~DataModule() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;

  std::u16string Title() const {
    std::array<char16_t, kPathSize> title{};
    // String 1 is where a Windows screen saver keeps its display name. A file without it gives the
    // empty title, and Option then uses the file name.
    const int length = module_ != nullptr ? LoadStringW(module_, 1, title.data(), static_cast<int>(title.size())) : 0;
    return length > 0 ? std::u16string(title.data(), static_cast<size_t>(length)) : std::u16string();
  }

 private:
  HMODULE module_ = nullptr;
};

class Search {
 public:
  // The constructor already fills `found` with the first match, so the caller must use it before
  // calling Next. Redirection is off only while the search is opened.
  Search(const std::u16string& pattern, Pass pass, WIN32_FIND_DATAW& found) {
    const RedirectionOff redirection(pass);
    handle_ = FindFirstFileW(pattern.c_str(), &found);
  }
  ~Search() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      FindClose(handle_);
    }
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  bool Started() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Next(WIN32_FIND_DATAW& found) const { return FindNextFileW(handle_, &found) != FALSE; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

std::optional<std::u16string> Joined(const std::u16string& folder, const char16_t* name) {
  std::array<char16_t, kPathSize> path{};
  if (basCreatePath(folder.c_str(), name, path.data(), kPathSize) != 0) {
    return std::nullopt;
  }
  return std::u16string(path.data());
}

// Windows' blank screen saver and the product's own.
bool IsSkipped(std::u16string_view name) {
  return crt::EqualsIgnoreAsciiCase(name, u"scrnsave.scr") || crt::EqualsIgnoreAsciiCase(name, u"zemross.scr");
}

std::u16string NameWithoutExtension(const char16_t* longName) {
  std::u16string name(longName, std::char_traits<char16_t>::length(longName) < kPathSize - 1
                                    ? std::char_traits<char16_t>::length(longName)
                                    : kPathSize - 1);
  // Only the last dot counts: "My.Saver.scr" becomes "My.Saver".
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? name : name.substr(0, dot);
}

std::u16string ShortPath(const std::u16string& path, Pass pass) {
  const RedirectionOff redirection(pass);
  std::array<char16_t, kPathSize> shortPath{};
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), kPathSize);
  // For a buffer that is too small the call returns the size it needs, so a length of kPathSize or
  // more is a failure like 0, and the long path is kept.
  return length != 0 && length < kPathSize ? std::u16string(shortPath.data()) : path;
}

std::u16string Option(const WIN32_FIND_DATAW& found, const std::u16string& path, Pass pass) {
  const DataModule module(path, pass);
  std::u16string title = module.Title();
  if (title.empty()) {
    title = NameWithoutExtension(found.cFileName);
  }
  // Cut before the mark is added, so the mark itself is never lost.
  std::u16string value = ShortPath(path, pass).substr(0, kPathSize);
  // A file name cannot contain "?", so the mark can be told from the path. Without it, the two
  // system folder passes could give the same value for different files.
  if (dep_osIsWin64() != FALSE) {
    if (pass == Pass::kNative) {
      value += u"?6";
    } else if (pass == Pass::kSystem) {
      value += u"?3";
      title += u" *32";
    }
  }
  // File names and string tables may hold markup characters, so both parts are escaped here.
  return u"<OPTION value=\"" + HtmlEscape(value) + u"\">" + HtmlEscape(title) + u"</OPTION>";
}

std::u16string FolderOptions(const std::u16string& folder, Pass pass) {
  const std::optional<std::u16string> pattern = Joined(folder, u"*.scr");
  if (!pattern) {
    return {};
  }
  std::u16string options;
  WIN32_FIND_DATAW found;
  const Search search(*pattern, pass, found);
  // The step sits in the loop header, so `continue` still moves on to the next file.
  for (bool more = search.Started(); more; more = search.Next(found)) {
    // The long name is compared, because the short one used for the path below may differ from it.
    if (IsSkipped(found.cFileName)) {
      continue;
    }
    const char16_t* name = found.cAlternateFileName[0] != u'\0' ? found.cAlternateFileName : found.cFileName;
    if (const std::optional<std::u16string> path = Joined(folder, name)) {
      options += Option(found, *path, pass);
    }
  }
  return options;
}

std::u16string FolderOf(UINT (*query)(LPWSTR, UINT)) {
  std::array<char16_t, kPathSize> folder{};
  const UINT length = query(folder.data(), kPathSize);
  return length != 0 && length < kPathSize ? std::u16string(folder.data()) : std::u16string();
}

}  // namespace

namespace settings {

std::u16string ScreenSaverOptions() {
  const std::u16string system = FolderOf(&GetSystemDirectoryW);
  std::u16string options = FolderOptions(system, Pass::kSystem);
  // Under WOW64 the same folder text is walked a second time, now showing the native files. A
  // screen saver installed in both versions therefore appears twice, told apart by its mark and by
  // " *32" in the title.
  if (dep_osIsWow64() != FALSE) {
    options += FolderOptions(system, Pass::kNative);
  }
  return options + FolderOptions(FolderOf(&GetWindowsDirectoryW), Pass::kWindows);
}

}  // namespace settings
