#pragma once

// The current user's data-protection key: made once, at random, in the user's profile of the prefix.

#include <optional>

#include "suite/crypto/DataProtection.h"

namespace suite::crypto {

std::optional<DataProtectionKey> LoadOrCreateUserKey();
// The key tests installed, if any; returns the previous one.
std::optional<DataProtectionKey> ReplaceTestKey(std::optional<DataProtectionKey> key);

}  // namespace suite::crypto
