#pragma once

// The settings password as the engine keeps it in its store: only a random salt and the SHA-256 of the salt and
// the password's UTF-16 bytes, never the text itself. The engine sets and checks it; the suite's base library
// checks it for the services that take a caller's password.

#include <string>
#include <string_view>

#include "suite/settings/StoreFile.h"

namespace suite::settings {

inline constexpr const char* kPasswordSection = "enginesim/State";
// Both hexadecimal.
inline constexpr const char* kPasswordSaltKey = "PasswordSalt";
inline constexpr const char* kPasswordHashKey = "PasswordHash";

// An empty password removes it.
DWORD SetSettingsPassword(StoreFile& store, std::u16string_view password);
bool IsSettingsPasswordSet(StoreFile& store);
bool MatchesSettingsPassword(StoreFile& store, std::u16string_view password);

}  // namespace suite::settings
