#pragma once

// The fade of the screen around a desktop switch: the screen's gamma ramp goes from full to half brightness, or
// back, in 250 ms, on the project's clock.

#include <cstdint>

#include "gdi/GammaRamp.h"

namespace sandbox {

enum class FadeDirection { Brighten = 0, Darken = 1 };

inline constexpr uint64_t kFadeMilliseconds = 250;

// The ramp's multiplier (128 is half, 256 full brightness) `elapsed` milliseconds into a fade.
uint32_t FadeMultiplier(FadeDirection direction, uint64_t elapsed);
// Whether the ramp allows a fade: each channel rises from entry 0 to entry 255 in its high byte, and red entry
// 181's high byte is not 0xFF.
bool IsFadeUsable(const gdi::GammaRamp& ramp);
// Steps the screen's ramp every 2 ms until the fade is through or a ramp cannot be set.
void FadeScreenGamma(FadeDirection direction);

}  // namespace sandbox
