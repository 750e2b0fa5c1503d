#include "scan/SmartScanSharedState.h"

#include "crt/Clock.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int32_t kDefaultTtlSeconds = 3600;
constexpr uint64_t kFileTimeUnitsPerSecond = 10'000'000;
constexpr int32_t kStateFinished = 4;
constexpr int32_t kStateStoppable = 2;

uint64_t TtlInFileTimeUnits() {
  int32_t seconds = kDefaultTtlSeconds;
  if (kdw::settings::GetProperty(2, u"Common", u"SmartScansStateTTL", kDefaultTtlSeconds, &seconds) != 0) {
    seconds = kDefaultTtlSeconds;
  }
  // A negative setting makes every result stale rather than wrapping into a lifetime without end.
  return seconds < 0 ? 0 : static_cast<uint64_t>(seconds) * kFileTimeUnitsPerSecond;
}

}  // namespace

bool SmartScanSharedState::IsStale() const {
  if (state == kStateFinished || (state == kStateStoppable && stopFlag != 0)) {
    return true;
  }
  const uint64_t now = crt::CurrentClock().SystemFileTime();
  // A result dated after now (the clock was set back) counts as stale too: its age cannot be trusted.
  return resultTime > now || now - resultTime > TtlInFileTimeUnits();
}

std::shared_ptr<SmartScanSharedState>& SharedSmartScanState() {
  static std::shared_ptr<SmartScanSharedState> state;
  return state;
}
