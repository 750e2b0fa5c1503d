#pragma once

// The machine's folders that only administrators may write in, as the prefix lists them: "admin-folders" in its
// root, one Windows path a line. As User Account Control refuses a standard user's writes into protected folders,
// a process whose token is not elevated may not open a file for writing, create one or move one into such a folder
// or below it (ERROR_ACCESS_DENIED); a program the shell started with "runas" may.

#include <filesystem>

namespace fs {

// Whether this process may not write the entry `host` (a host path inside the prefix).
bool IsRefusedToStandardUser(const std::filesystem::path& host);

}  // namespace fs
