#pragma once

// Whether a physical disk is a solid-state disk: its IDENTIFY DEVICE data gives a nominal rotation rate of 1. The
// data comes through the ATA pass-through where the system has it, through the older IDE pass-through otherwise.

#include <string_view>

#include "crt/WinTypes.h"

namespace sandbox {

// True from version 6 on, for 5.2, and for 5.1 from service pack 2 on (the first number in the service-pack text).
bool UsesAtaPassThrough(DWORD major, DWORD minor, std::u16string_view servicePack);
// False on version 4 or older and whenever the disk cannot be opened or asked.
bool IsSolidStateDisk(DWORD diskNumber);

}  // namespace sandbox
