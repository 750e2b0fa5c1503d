#pragma once

// Where the home program fails or skips quietly, a user on Linux still needs the reason: the line goes where a
// message box's would, to standard error and through the exit logger to the UI log.

#include <string>

namespace win32 {

void ReportToUser(const std::string& line);

}  // namespace win32
