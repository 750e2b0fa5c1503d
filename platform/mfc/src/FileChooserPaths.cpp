/*
 * Works on path text alone, without touching the disk. AsFolder gives start and parent folders one
 * form, which Join and the drive-root test build on, and Resolve turns typed text into a path
 * using the folder shown.
 */
#include "FileChooserPaths.h"

namespace mfc::filechooser {

namespace {

constexpr char16_t kSeparator = u'\\';

bool IsDriveRoot(const std::u16string& folder) { return folder.size() == 3 && folder[1] == u':'; }

bool HasDrive(const std::u16string& path) { return path.size() >= 2 && path[1] == u':'; }

std::u16string Trimmed(std::u16string text) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'"'; };
  while (!text.empty() && blank(text.back())) {
    text.pop_back();
  }
  size_t start = 0;
  while (start < text.size() && blank(text[start])) {
    ++start;
  }
  return text.substr(start);
}

// Without the trailing separators a folder other than a drive's root does not keep.
std::u16string AsFolder(std::u16string path) {
  // Stopping at three characters protects a root: "C:\Games\\" becomes "C:\Games", while "C:\"
  // stays.
  while (path.size() > 3 && path.back() == kSeparator) {
    path.pop_back();
  }
  if (path.size() == 2 && path[1] == u':') {
    path += kSeparator;
  }
  return path;
}

}  // namespace

std::u16string StartFolder(const comctl::FileDialogRequest& request) {
  if (!request.initialFolder.empty()) {
    return AsFolder(request.initialFolder);
  }
  const size_t separator = request.initialFile.find_last_of(kSeparator);
  // A bare file name, or a path without a drive, says nothing about the folder and falls through
  // to the default.
  if (HasDrive(request.initialFile) && separator != std::u16string::npos) {
    return AsFolder(request.initialFile.substr(0, separator + 1));
  }
  return u"C:\\";
}

std::u16string ParentFolder(const std::u16string& folder) {
  if (IsDriveRoot(folder)) {
    return folder;
  }
  const size_t separator = folder.find_last_of(kSeparator);
  // "C:\Games\Saves" is cut to "C:\Games\" and trimmed to "C:\Games"; from there the next parent
  // is "C:\".
  return separator == std::u16string::npos ? folder : AsFolder(folder.substr(0, separator + 1));
}

std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  return folder.empty() || folder.back() == kSeparator ? folder + name : folder + kSeparator + name;
}

std::u16string Resolve(const std::u16string& folder, std::u16string typed) {
  typed = Trimmed(std::move(typed));
  // The network test has to precede the single separator test, which such a path would also pass.
  if (HasDrive(typed) || typed.starts_with(u"\\\\")) {
    return typed;
  }
  if (typed.starts_with(kSeparator)) {
    // In "C:\Games" a typed "\Maps" becomes "C:\Maps".
    return folder.substr(0, 2) + typed;
  }
  return Join(folder, typed);
}

std::vector<std::u16string> PatternsOf(const std::u16string& patterns) {
  std::vector<std::u16string> each;
  size_t start = 0;
  // For "*.exe;*.com", 11 characters long, the ends are 5 and 11; start then becomes 12 and stops
  // the loop. Empty pieces are dropped.
  while (start <= patterns.size()) {
    const size_t end = std::min(patterns.find(u';', start), patterns.size());
    if (std::u16string pattern = Trimmed(patterns.substr(start, end - start)); !pattern.empty()) {
      each.push_back(std::move(pattern));
    }
    start = end + 1;
  }
  return each;
}

}  // namespace mfc::filechooser
