#pragma once

// How the sandbox storage page names a fixed drive in its volume list: "C: [System], 1.46GB Free [SSD]". The
// free space is counted in thousands of 1,024 bytes (1,024,000 and 1,024,000,000), as the product always has.

#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

namespace sandbox {

// ", 1.46GB Free", ", 1000.00MB Free", ", 2KB Free"; empty below 1,024 bytes.
std::u16string FreeSpaceText(ULONGLONG freeBytes);
// The letter and colon, the label in brackets when there is one, the free space when it is known and the SSD mark.
std::u16string DriveCaption(char16_t letter, std::u16string_view label, std::optional<ULONGLONG> freeBytes,
                            bool solidState);

}  // namespace sandbox
