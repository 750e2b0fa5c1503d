#pragma once

// The name a settings package is offered under: edition, program version, local date and time, joined by "_"
// ("summit_9.0.2013_2014-3-7_9-5-41.zemroconfig").

#include <string>

#include "crt/WinTypes.h"

namespace settings {

// A version word of 0 is written "UNK_VER"; otherwise major (top byte), minor (next byte), build (low 16 bits).
std::u16string ExportFileName(const std::u16string& editionCode, DWORD programVersion, const SYSTEMTIME& local);
// With the local time of the process's clock.
std::u16string ExportFileName(const std::u16string& editionCode, DWORD programVersion);

}  // namespace settings
