#pragma once

// Where a COM class's server file lies, as its registration under HKEY_CLASSES_ROOT names it.

#include <string>

#include "com/Guid.h"

inline constexpr size_t kComServerPathCapacity = 260;

// The first string value of the first subkey "InprocServer32", "LocalServer" or "LocalServer32" of the
// class's key, at most kComServerPathCapacity characters. A short ("~") path is followed by the server's
// switches: it ends before the first "/", without the blanks in front. False when none is registered.
bool FindComServerPath(REFCLSID classId, std::u16string& path);
