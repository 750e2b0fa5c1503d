#pragma once

// The browser clean-up's own key in the current user's registry: the ignore store, the snooze list, the counters,
// the installation id, the partner id and the debug flag live there.

namespace browsercleanup {

inline constexpr char16_t kCleanupKeyPath[] = u"Software\\ZEMRO Software\\Zemro Browser Cleanup";

}  // namespace browsercleanup
