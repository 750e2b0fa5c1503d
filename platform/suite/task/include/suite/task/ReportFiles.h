#pragma once

// kdhTask's lookup of the report file a scan task's report button opens. The engine leaves the report of each
// session it ended in the machine's report folder, named by the task and its label; tests may also name a file for
// a task, which is found first.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"

// ERROR_SUCCESS with the path in `buffer`; ERROR_FILE_NOT_FOUND for a task without report file,
// ERROR_INSUFFICIENT_BUFFER when the path and its terminator do not fit. `flags` is the library's own business.
DWORD tskGetReportFileToShow(LPCWSTR task, DWORD flags, LPCWSTR label, LPWSTR buffer, DWORD size);

namespace suite::task {

// The engine's report folder in drive C of the machine prefix, and as Windows sees it.
inline constexpr const char* kReportFolderInDrive = "ProgramData/ZEMRO Software/Zemro/report";
inline constexpr const char16_t* kReportFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\report";
// A report's extensions: text for most tasks, XML for those whose report setting asks for it.
inline constexpr const char16_t* kTextReportExtension = u".txt";
inline constexpr const char16_t* kXmlReportExtension = u".XML";

// The report's file name for the task and its label, with the extension: "<task> <label><extension>", every
// character a file name cannot hold replaced by "_".
std::u16string ReportFileName(std::u16string_view task, std::u16string_view label, std::u16string_view extension);

// An empty path takes the task's report file away.
void SetReportFileToShow(const std::u16string& task, const std::u16string& path);
void ClearReportFilesToShow();

}  // namespace suite::task
