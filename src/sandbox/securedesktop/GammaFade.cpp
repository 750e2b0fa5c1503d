/*
 * Fades the screen by setting a series of linear gamma ramps whose slope depends on the time
 * passed, not on the number of steps. The loop turns elapsed time into a remaining share, the
 * share into a multiplier and the multiplier into a ramp. It does not save or restore the ramp it
 * found, so the caller has to.
 */
#include "sandbox/securedesktop/GammaFade.h"

#include <algorithm>

#include "crt/Clock.h"
#include "gdi/Gdi.h"
#include "win32/MultimediaTimers.h"
#include "win32/Window.h"

namespace sandbox {
namespace {

constexpr uint32_t kHalf = 128;
constexpr DWORD kStepPause = 2;
constexpr size_t kEntries = 256;

// From 128 at the start down to 0 once the fade's time is over.
uint32_t RemainingShare(uint64_t elapsed) {
  // Returning here also keeps the unsigned subtraction below from wrapping. Halfway, at 125 ms,
  // the share is 125 * 128 / 250 = 64.
  if (elapsed >= kFadeMilliseconds) {
    return 0;
  }
  return static_cast<uint8_t>(((kFadeMilliseconds - elapsed) * kHalf) / kFadeMilliseconds);
}

uint64_t MillisecondsNow() {
  LARGE_INTEGER count{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<uint64_t>(count.QuadPart) * 1000 / static_cast<uint64_t>(frequency.QuadPart);
}

gdi::GammaRamp ScaledRamp(uint32_t multiplier) {
  gdi::GammaRamp ramp{};
  for (size_t entry = 0; entry < ramp.size(); ++entry) {
    // The ramp holds three channels of 256 entries, so the remainder restarts the line for each.
    // At multiplier 256 the last entry is 255 * 256 = 0xFF00; at 128 it is half of that.
    ramp[entry] = static_cast<WORD>(std::min<uint32_t>(static_cast<uint32_t>(entry % kEntries) * multiplier, 0xFFFF));
  }
  return ramp;
}

BYTE HighByte(WORD value) { return static_cast<BYTE>(value >> 8); }

}  // namespace

// Darkening runs 256, 192, 128 at 0, 125 and 250 ms; brightening runs the same values backwards.
uint32_t FadeMultiplier(FadeDirection direction, uint64_t elapsed) {
  const uint32_t share = RemainingShare(elapsed);
  return direction == FadeDirection::Darken ? share + kHalf : 2 * kHalf - share;
}

bool IsFadeUsable(const gdi::GammaRamp& ramp) {
  for (size_t channel = 0; channel < 3; ++channel) {
    if (HighByte(ramp[channel * kEntries + kEntries - 1]) <= HighByte(ramp[channel * kEntries])) {
      return false;
    }
  }
  constexpr size_t kRedProbe = 181;
  return HighByte(ramp[kRedProbe]) != 0xFF;
}

void FadeScreenGamma(FadeDirection direction) {
  const HWND desktop = GetDesktopWindow();
  const HDC screen = GetDC(desktop);
  const uint64_t start = MillisecondsNow();
  for (;;) {
    const uint64_t elapsed = MillisecondsNow() - start;
    gdi::GammaRamp ramp = ScaledRamp(FadeMultiplier(direction, elapsed));
    // The ramp is set before the share is tested, so the last, nearly finished step still reaches
    // the screen.
    if (!SetDeviceGammaRamp(screen, ramp.data()) || RemainingShare(elapsed) <= 1) {
      break;
    }
    Sleep(kStepPause);
  }
  ReleaseDC(desktop, screen);
}

}  // namespace sandbox
