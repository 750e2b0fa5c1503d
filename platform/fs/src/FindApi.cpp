/*
 * Implements folder searches with wildcards. FindFirstFileW splits off the last path component as
 * the pattern, collects all matches at once and returns the first; FindNextFileW then walks the
 * stored list. Changes to the folder after the start therefore don't show up in a running search.
 * The handle owns the list until FindClose.
 */
#include <algorithm>
#include <vector>

#include <sys/stat.h>

#include "FsSupport.h"
#include "WildcardMatch.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "machine/NameFold.h"
#include "machine/WindowsPath.h"
#include "win32/KernelObject.h"

namespace {

// A search answered in advance: the matches of the folder when it began.
class FileSearch : public win32::KernelObject {
 public:
  explicit FileSearch(std::vector<WIN32_FIND_DATAW> matches) : matches_(std::move(matches)) {}

  bool Next(WIN32_FIND_DATAW& data) {
    if (next_ >= matches_.size()) {
      return false;
    }
    data = matches_[next_++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATAW> matches_;
  size_t next_ = 0;
};

WIN32_FIND_DATAW Describe(const std::u16string& name, const struct stat& status) {
  WIN32_FIND_DATAW data;
  data.dwFileAttributes = fs::AttributesOf(status);
  data.ftCreationTime = fs::ToFileTime(status.st_mtim);
  data.ftLastAccessTime = fs::ToFileTime(status.st_atim);
  data.ftLastWriteTime = fs::ToFileTime(status.st_mtim);
  // Directories report size 0, whatever the host file system gives for them.
  const uint64_t size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  // Longer names are cut to MAX_PATH - 1 units, leaving room for the terminator.
  const size_t length = std::min<size_t>(name.size(), MAX_PATH - 1);
  std::copy_n(name.begin(), length, data.cFileName);
  data.cFileName[length] = u'\0';
  return data;
}

std::vector<WIN32_FIND_DATAW> Matches(const std::filesystem::path& folder, std::u16string_view pattern, bool isRoot) {
  std::vector<std::pair<std::u16string, WIN32_FIND_DATAW>> found;
  struct stat status {};
  // A drive root has no dot entries. Elsewhere the test on "." decides for both, and both carry
  // the folder's own status. Their empty sort keys put them ahead of real names, and the stable
  // sort keeps "." before "..".
  if (!isRoot && fs::MatchesPattern(u".", pattern) && ::stat(folder.c_str(), &status) == 0) {
    found.emplace_back(u"", Describe(u".", status));
    found.emplace_back(u"", Describe(u"..", status));
  }
  std::error_code error;
  // An error while listing ends the loop without an exception and keeps what was found so far.
  // Entries whose stat fails, such as links to nothing, are left out.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::u16string name = crt::Utf8ToUtf16(entry->path().filename().string());
    if (fs::MatchesPattern(name, pattern) && ::stat(entry->path().c_str(), &status) == 0) {
      found.emplace_back(machine::FoldName(name), Describe(name, status));
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
  std::vector<WIN32_FIND_DATAW> matches;
  for (auto& [key, data] : found) {
    matches.push_back(data);
  }
  return matches;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (pattern == nullptr || data == nullptr) {
    return crt::FailWith<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  std::u16string_view text = fs::ArgumentText(pattern);
  const size_t lastSeparator = text.find_last_of(u"\\/");
  const std::u16string_view lastComponent =
      lastSeparator == std::u16string_view::npos ? text : text.substr(lastSeparator + 1);
  // The separator stays on the folder, so "C:\*" searches "C:\" and not "C:", which means the
  // current folder of that drive. A bare pattern searches the current folder.
  std::u16string folder(lastSeparator == std::u16string_view::npos ? u"." : text.substr(0, lastSeparator + 1));
  if (lastComponent.empty()) {
    return crt::FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  }
  std::u16string normalizedFolder;
  std::filesystem::path host;
  if (const DWORD error = machine::NormalizeWindowsPath(folder, normalizedFolder); error != ERROR_SUCCESS) {
    return crt::FailWith<HANDLE>(error, INVALID_HANDLE_VALUE);
  }
  if (const DWORD error = machine::MapWindowsPath(normalizedFolder, host); error != ERROR_SUCCESS) {
    return crt::FailWith<HANDLE>(error, INVALID_HANDLE_VALUE);
  }
  std::error_code ignored;
  if (!std::filesystem::is_directory(host, ignored)) {
    return crt::FailWith<HANDLE>(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  }
  // A normalized drive root such as "C:\" is exactly three characters long.
  auto search = std::make_shared<FileSearch>(Matches(host, lastComponent, normalizedFolder.size() == 3));
  // The first match is taken before a handle exists, so an empty result leaves nothing to close.
  if (!search->Next(*data)) {
    return crt::FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  }
  SetLastError(ERROR_SUCCESS);
  return win32::InsertHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data) {
  auto found = win32::FindHandleAs<FileSearch>(search);
  if (!found || data == nullptr) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  return found->Next(*data) ? TRUE : crt::FailWith<BOOL>(ERROR_NO_MORE_FILES, FALSE);
}

BOOL FindClose(HANDLE search) {
  // CloseHandle would accept other kinds of handle, so the type is checked first.
  if (!win32::FindHandleAs<FileSearch>(search)) {
    return crt::FailWith<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  }
  return CloseHandle(search);
}
