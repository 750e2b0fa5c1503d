#pragma once

// kdhTask's lookup of the report file a scan task's report button opens. Which file each task has is what tests
// say; a task they named nothing for has none.

#include <string>

#include "crt/WinTypes.h"

// ERROR_SUCCESS with the path in `buffer`; ERROR_FILE_NOT_FOUND for a task without report file,
// ERROR_INSUFFICIENT_BUFFER when the path and its terminator do not fit. `flags` and `label` are the library's
// own business.
DWORD tskGetReportFileToShow(LPCWSTR task, DWORD flags, LPCWSTR label, LPWSTR buffer, DWORD size);

namespace suite::task {

// An empty path takes the task's report file away.
void SetReportFileToShow(const std::u16string& task, const std::u16string& path);
void ClearReportFilesToShow();

}  // namespace suite::task
