/*
 * Keeps one gamma ramp for the whole process in memory and serves the Windows get and set calls
 * from it. Both calls accept only a screen device context and then work on the single GammaState
 * under its lock. Each successful set replaces the ramp and adds it to a history, which
 * GammaRampsSet returns and ResetScreenGammaRamp clears. FailGammaRampCalls makes reads or writes
 * fail until it is called again or the ramp is reset.
 */
#include <cstring>
#include <mutex>

#include "DeviceContext.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/GammaRamp.h"

namespace {

struct GammaState {
  std::mutex lock;
  gdi::GammaRamp ramp = gdi::IdentityGammaRamp();
  std::vector<gdi::GammaRamp> set;
  bool failReads = false;
  bool failWrites = false;
};

GammaState& State() {
  // Built on first use, which the language makes thread-safe, so it is ready even for calls made
  // during static initialisation.
  static GammaState state;
  return state;
}

bool IsScreenContext(HDC dc) {
  const std::shared_ptr<gdi::DeviceContext> context = gdi::FindDc(dc);
  return context != nullptr && context->ContextType() == gdi::DeviceContext::Type::Screen;
}

}  // namespace

BOOL GetDeviceGammaRamp(HDC dc, LPVOID ramp) {
  if (ramp == nullptr || !IsScreenContext(dc)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  GammaState& state = State();
  std::lock_guard guard(state.lock);
  if (state.failReads) {
    return crt::FailWith(ERROR_GEN_FAILURE, FALSE);
  }
  // The untyped pointer carries no size: the caller's buffer must have room for a whole GammaRamp.
  std::memcpy(ramp, state.ramp.data(), sizeof state.ramp);
  return TRUE;
}

BOOL SetDeviceGammaRamp(HDC dc, LPVOID ramp) {
  if (ramp == nullptr || !IsScreenContext(dc)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  GammaState& state = State();
  std::lock_guard guard(state.lock);
  if (state.failWrites) {
    return crt::FailWith(ERROR_GEN_FAILURE, FALSE);
  }
  std::memcpy(state.ramp.data(), ramp, sizeof state.ramp);
  state.set.push_back(state.ramp);
  return TRUE;
}

namespace gdi {

GammaRamp IdentityGammaRamp() {
  GammaRamp ramp{};
  for (size_t entry = 0; entry < ramp.size(); ++entry) {
    // Multiplying by 257 spreads 0 to 255 over the full 16 bits: 128 gives 32896 and 255 gives
    // 65535. The remainder restarts the slope every 256 entries, so entry 256 is 0 again.
    ramp[entry] = static_cast<WORD>((entry % 256) * 257);
  }
  return ramp;
}

GammaRamp ScreenGammaRamp() {
  std::lock_guard guard(State().lock);
  return State().ramp;
}

void ResetScreenGammaRamp(const GammaRamp& ramp) {
  GammaState& state = State();
  std::lock_guard guard(state.lock);
  state.ramp = ramp;
  state.set.clear();
  state.failReads = false;
  state.failWrites = false;
}

std::vector<GammaRamp> GammaRampsSet() {
  std::lock_guard guard(State().lock);
  return State().set;
}

void FailGammaRampCalls(bool reads, bool writes) {
  GammaState& state = State();
  std::lock_guard guard(state.lock);
  state.failReads = reads;
  state.failWrites = writes;
}

}  // namespace gdi
