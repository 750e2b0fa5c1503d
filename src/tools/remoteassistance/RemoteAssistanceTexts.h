#pragma once

// The texts the session's status log shows for the library's error codes and its elapsed session time.

#include <cstdint>
#include <string>

// The language module's text for a session error code; an unknown code is shown with its number. Never empty:
// a missing text becomes one blank.
std::u16string GetErrorCodeText(uint32_t code);

// "days hours:minutes:seconds", "hours:minutes:seconds" or "minutes:seconds", the numbers without leading zeros.
std::u16string FormatSessionTime(uint32_t milliseconds);
