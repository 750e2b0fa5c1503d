#pragma once

// The texts the session's status log shows for the library's error codes and its elapsed session time, and the
// message of a failed remote control.

#include <cstdint>
#include <string>

// The language module's text for a session error code; an unknown code is shown with its number. Never empty:
// a missing text becomes one blank.
std::u16string GetErrorCodeText(uint32_t code);

// "days hours:minutes:seconds", "hours:minutes:seconds" or "minutes:seconds", the numbers without leading zeros.
std::u16string FormatSessionTime(uint32_t milliseconds);

// The account service's page where a user who forgot the password gets a new one.
inline constexpr char16_t kLostPasswordAddress[] = u"https://my.zemro.com/lostpassword";

// What the user is told when remote control fails: the part of the service that failed, a line break and the
// error's text. The program's own markup: a wrong login carries the link to the lost-password page.
std::u16string RemoteControlErrorText(int32_t facility, int32_t code, int32_t extra);
