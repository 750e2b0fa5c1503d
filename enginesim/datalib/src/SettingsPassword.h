#pragma once

// The settings password as the engine keeps it: only a random salt and the SHA-256 of the salt and the
// password's UTF-16 bytes, in the engine's store, never the text itself.

#include <string>

#include "suite/settings/StoreFile.h"

namespace enginesim {

// An empty password removes it.
DWORD SetSettingsPassword(suite::settings::StoreFile& store, const std::u16string& password);
bool IsSettingsPasswordSet(suite::settings::StoreFile& store);
bool MatchesSettingsPassword(suite::settings::StoreFile& store, const std::u16string& password);

}  // namespace enginesim
