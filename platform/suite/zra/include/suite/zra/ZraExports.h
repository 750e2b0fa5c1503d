#pragma once

// The entry points of the suite's remote-assistance library ("kdwZra.dll") as the program looks them up by
// name, and the record of calls the stand-in keeps for tests.

#include <cstdint>

#include "crt/WinTypes.h"

extern "C" {

// Writes the stored form of `text` (`length` units) into `output` (`size` units, terminated): 0, 87 for bad
// arguments, 122 when the output is too small (nothing then is written).
using ZraTransformString = DWORD (*)(LPWSTR output, DWORD size, LPCWSTR text, DWORD length);
// Ends the running remote-control session; nothing without one.
using ZraAbortSession = void (*)();
// The record of calls, one line each, UTF-8, terminated; answers the size it needs with the terminator,
// writing only when `size` holds it. Secrets appear as "***".
using ZraJournal = uint32_t (*)(char* buffer, uint32_t size);

}  // extern "C"

namespace zra {

inline constexpr const char* kTransformStringExport = "ZRADllTransformString";
inline constexpr const char* kAbortSessionExport = "ZRADllAbortSession";
inline constexpr const char* kJournalExport = "ZRADllJournal";

}  // namespace zra
