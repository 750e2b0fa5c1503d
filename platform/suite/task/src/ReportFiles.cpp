#include "suite/task/ReportFiles.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "crt/ErrorCodes.h"

namespace {

std::mutex g_mutex;
std::map<std::u16string, std::u16string> g_reportFiles;

}  // namespace

DWORD tskGetReportFileToShow(LPCWSTR task, DWORD, LPCWSTR, LPWSTR buffer, DWORD size) {
  if (task == nullptr || buffer == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::u16string path;
  {
    const std::lock_guard lock(g_mutex);
    const auto found = g_reportFiles.find(task);
    if (found == g_reportFiles.end()) {
      return ERROR_FILE_NOT_FOUND;
    }
    path = found->second;
  }
  if (path.size() >= size) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::copy(path.begin(), path.end(), buffer);
  buffer[path.size()] = u'\0';
  return ERROR_SUCCESS;
}

namespace suite::task {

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
