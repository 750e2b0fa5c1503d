#pragma once

// What the shredder may touch, checked before anything is: Windows paths "X:\..." of a drive the prefix has,
// without "." or ".." parts, device or network forms, and without a symbolic link on the way to them (the last
// part may be a link, which is then removed itself, never followed). A whole drive only when it holds neither
// the Windows folder nor the program or data folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"

namespace enginesim::shredder {

struct ShredTarget {
  std::u16string windowsPath;  // normalised: "C:\Users\user\a.txt", "D:\" for a drive
  std::filesystem::path host;
};

// The entries of a ";"-separated list, each without the blanks and double quotes around it; empty ones left out.
std::vector<std::u16string> SplitPathsList(std::u16string_view list);

// ERROR_SUCCESS with the target; ERROR_ACCESS_DENIED for a path the shredder must not touch (a drive's root
// counts as the whole drive).
DWORD CheckShredPath(std::u16string_view path, ShredTarget& target);

// ERROR_SUCCESS with the drive's target for a root "X:\" of a drive the prefix has; ERROR_INVALID_PARAMETER for
// anything else.
DWORD CheckDriveRoot(std::u16string_view root, ShredTarget& target);

// Whether the drive holds the Windows folder, the program folder or the data folder.
bool HoldsProtectedFolder(char16_t letter);

}  // namespace enginesim::shredder
