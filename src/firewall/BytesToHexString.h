#pragma once

// Hardware addresses as the firewall's pages show them: "00-1A-2B-3C-4D-5E".

#include <cstddef>
#include <string>

#include "crt/WinTypes.h"

// The first min(count, 8) bytes as two upper-case hexadecimal digits each, joined by "-"; empty for none.
std::u16string BytesToHexString(const BYTE* bytes, size_t count);
