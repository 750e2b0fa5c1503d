#pragma once

// The names of a support package and its contact file: the UTC minute it was made and a number that keeps the
// packages of different installations apart.

#include <cstdint>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace support {

// The checksum of the installation's GUID (at most 37 characters of it, then "}", in a zero-filled buffer of 39
// wide characters); without an installation GUID, a number from the program's seeded generator.
uint32_t PackageNumber(const std::optional<std::u16string>& installationGuid);
// The installation GUID of the product environment; none when the environment cannot be read.
std::optional<std::u16string> InstallationGuid();
// "\YYYYMMDD_HHMM_<number>", to which the folder is put before and the extension after.
std::u16string PackageStem(const SYSTEMTIME& utc, uint32_t number);

}  // namespace support
