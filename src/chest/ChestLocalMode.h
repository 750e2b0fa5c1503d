#pragma once

// Whether this process works on the chest store itself (Windows runs in safe mode, so the engine service that
// serves the chest is not there). Start-up sets it once; the chest client and window read it.

#include <atomic>

inline std::atomic<bool> chestLocalMode{false};
