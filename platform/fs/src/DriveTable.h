#pragma once

// The drive table as the device functions see it: which letters are present and what each answers.

#include "fs/Drives.h"

namespace fs {

bool IsDrivePresent(char16_t letter);
DriveInfo CurrentDriveInfo(char16_t letter);

}  // namespace fs
