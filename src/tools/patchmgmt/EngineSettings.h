#pragma once

// The engine's integer settings as the software updater reads and writes them: a setting that cannot be read
// counts as its fallback, and without the engine nothing is written.

#include <cstdint>

#include "crt/WinTypes.h"

class IZemroCore;

namespace patchmgmt {

int32_t ReadEngineInt(IZemroCore* core, LPCWSTR url, int32_t fallback);
void WriteEngineInt(IZemroCore* core, LPCWSTR url, int32_t value);

}  // namespace patchmgmt
