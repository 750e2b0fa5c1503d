#pragma once

// The Windows version as the lab reads it in a submitted report: the system's name, the edition and the build.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "win32/OsFacts.h"

// Asks the suite's OS library for the extended version record, then for the basic one, and appends the record's
// text; false, with nothing appended, when neither can be read.
bool GetWindowsVersionText(std::u16string& text);

// One record's text. A basic record carries no product type, so the edition comes from `productType`, the
// registry's name of it ("WinNT", "LanmanNT", "ServerNT").
std::u16string WindowsVersionText(const OSVERSIONINFOEXW& record, bool extended, std::u16string_view productType);
