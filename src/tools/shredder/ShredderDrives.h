#pragma once

// What the shredder asks of the machine's drives: which drives of a paths list are solid-state and which of
// them Windows trims, whether a volume is a boot partition, and a drive's label in the page's selectors.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"

namespace shredder {

// Upper-case drive letters, at most 31 each.
struct PathDrives {
  std::u16string solidState;
  std::u16string trim;
};

// False when the Windows TRIM switch ("DisableDeleteNotification") is set, missing or unreadable.
bool IsTrimEnabled();
// The drives of the listed paths: only a list shorter than 260 characters is examined.
PathDrives ClassifyPathDrives(std::u16string_view paths);
// The solid-state letters Windows will not trim, as "E:\, F:\"; empty when there are none.
std::u16string UntrimmedSolidStateDrives(const PathDrives& drives);

// False also when the volume cannot be opened.
bool IsBootPartition(char16_t letter);
// "[-D-]  " and the volume name when it can be read.
std::u16string DriveLabel(char16_t letter);
// The first character of the Windows system folder.
char16_t SystemDriveLetter();

}  // namespace shredder
