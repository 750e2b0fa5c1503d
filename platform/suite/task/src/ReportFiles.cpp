/*
 * Finds the report file for a task: a path set by tests wins, otherwise the report folder is
 * searched for a file named by task and label. The map of set paths is shared by the process and
 * guarded by the mutex; the folder is looked at afresh on each call.
 */
#include "suite/task/ReportFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"

namespace {

std::mutex g_mutex;
std::map<std::u16string, std::u16string> g_reportFiles;

// Answers a copy, so the caller uses the path after the lock is released. Whether the file exists
// is not checked.
std::optional<std::u16string> NamedByTests(const std::u16string& task) {
  const std::lock_guard lock(g_mutex);
  const auto found = g_reportFiles.find(task);
  if (found == g_reportFiles.end()) {
    return std::nullopt;
  }
  return found->second;
}

// The newest of the task's reports in the report folder; nothing when the engine left none.
std::optional<std::u16string> LeftByTheEngine(const std::u16string& task, const std::u16string& label) {
  const std::filesystem::path folder = machine::DriveFolder('C') / suite::task::kReportFolderInDrive;
  std::optional<std::u16string> newest;
  std::filesystem::file_time_type newestTime;
  for (const char16_t* extension : {suite::task::kTextReportExtension, suite::task::kXmlReportExtension}) {
    const std::u16string name = suite::task::ReportFileName(task, label, extension);
    std::error_code error;
    const std::filesystem::file_time_type written =
        std::filesystem::last_write_time(folder / crt::Utf16ToUtf8(name), error);
    // A missing file only sets `error` and is passed over. With equal times the text report stays,
    // as it is tried first.
    if (!error && (!newest || written > newestTime)) {
      // The time is read through the host path, but the caller gets the Windows path.
      newest = std::u16string(suite::task::kReportFolder) + u"\\" + name;
      newestTime = written;
    }
  }
  return newest;
}

}  // namespace

DWORD tskGetReportFileToShow(LPCWSTR task, DWORD, LPCWSTR label, LPWSTR buffer, DWORD size) {
  if (task == nullptr || buffer == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::optional<std::u16string> found = NamedByTests(task);
  if (!found) {
    found = LeftByTheEngine(task, label != nullptr ? label : u"");
  }
  if (!found) {
    return ERROR_FILE_NOT_FOUND;
  }
  const std::u16string& path = *found;
  // The terminator needs a place too: 15 characters fit a size of 16, but 16 do not. Nothing is
  // written when the path does not fit.
  if (path.size() >= size) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::copy(path.begin(), path.end(), buffer);
  buffer[path.size()] = u'\0';
  return ERROR_SUCCESS;
}

namespace suite::task {

std::u16string ReportFileName(std::u16string_view task, std::u16string_view label, std::u16string_view extension) {
  std::u16string name = std::u16string(task) + u" " + std::u16string(label);
  for (char16_t& character : name) {
    // Control characters are replaced as well. A label "Full: scan" becomes "Full_ scan"; the
    // extension is added afterwards and stays untouched.
    if (character < u' ' || std::u16string_view(u"<>:\"/\\|?*").find(character) != std::u16string_view::npos) {
      character = u'_';
    }
  }
  return name + std::u16string(extension);
}

void SetReportFileToShow(const std::u16string& task, const std::u16string& path) {
  const std::lock_guard lock(g_mutex);
  if (path.empty()) {
    g_reportFiles.erase(task);
  } else {
    g_reportFiles[task] = path;
  }
}

void ClearReportFilesToShow() {
  const std::lock_guard lock(g_mutex);
  g_reportFiles.clear();
}

}  // namespace suite::task
