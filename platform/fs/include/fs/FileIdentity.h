#pragma once

// Whether a path still names the file a handle has open: a lock taken on a file that another process renamed
// over or deleted meanwhile guards nothing, so lockers look again.

#include <string>

#include "crt/WinTypes.h"

namespace fs {

// True when `path` opens the very file `file` has open (same volume and file index).
bool IsStillNamedBy(HANDLE file, const std::u16string& path);

}  // namespace fs
