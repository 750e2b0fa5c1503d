#pragma once

// The part of the safe-browsing desktop's bridge the tray's hot keys need: whether the user types on the secure
// desktop now, where the same keys lead back.

namespace notify {

inline constexpr const char16_t* kSecureDesktopName = u"snx_sdesktop_def";

// Compares the input desktop's name, ignoring case; false when it cannot be read.
bool IsInputDesktopSecure();

}  // namespace notify
