#pragma once

// The maker's download server as the simulated engine reaches it: the folder "downloads" beside the engine's
// stores holds the files it serves, each under the last path segment of its address.

#include "crt/WinTypes.h"

namespace enginesim {

// Copies the file the address names to the Windows path given: 0, ERROR_FILE_NOT_FOUND when the server has
// no such file, ERROR_PATH_NOT_FOUND or ERROR_CANTWRITE when the target cannot be written.
DWORD ServeDownload(LPCWSTR url, LPCWSTR file);

}  // namespace enginesim
