#pragma once

// Where the engine keeps its own state in its settings store, seeded with a fresh installation by mkprefix
// and changed by tests through the store, so a test and a running program see the same engine.

namespace enginesim {

inline constexpr const char* kStateSection = "enginesim/State";
inline constexpr const char* kStateEdition = "Edition";
// The program version word as a decimal number (major << 24 | minor << 16 | build).
inline constexpr const char* kStateVersionWord = "VersionWord";
// Nonzero while the engine service is stopped.
inline constexpr const char* kStateServiceStopped = "ServiceStopped";

}  // namespace enginesim
