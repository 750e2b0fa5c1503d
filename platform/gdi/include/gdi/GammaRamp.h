#pragma once

// The screen's gamma ramp: 256 entries of red, then of green, then of blue, read and set through the screen's
// device context (GetDC of null or of the desktop window) only. The ramp is the machine's one stored ramp, the
// identity (entry i = i × 257) until set; tests may set it, read what was set and make either call fail.

#include <array>
#include <vector>

#include "gdi/GdiTypes.h"

// FALSE with ERROR_INVALID_PARAMETER for another context or a null ramp.
BOOL GetDeviceGammaRamp(HDC dc, LPVOID ramp);
BOOL SetDeviceGammaRamp(HDC dc, LPVOID ramp);

namespace gdi {

using GammaRamp = std::array<WORD, 3 * 256>;

GammaRamp IdentityGammaRamp();
// The stored ramp now.
GammaRamp ScreenGammaRamp();
// Stores a ramp, forgets the ramps set before and lets both calls succeed again.
void ResetScreenGammaRamp(const GammaRamp& ramp);
// Every ramp SetDeviceGammaRamp stored since the last reset, oldest first.
std::vector<GammaRamp> GammaRampsSet();
// The next calls fail (ERROR_GEN_FAILURE) until the next reset.
void FailGammaRampCalls(bool reads, bool writes);

}  // namespace gdi
