#include "app/object/AppQueries.h"

#include "crt/Clock.h"

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01, and per second.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;
constexpr uint64_t kFileTimeUnitsPerSecond = 10'000'000ULL;

int64_t SecondsSince1970() {
  return static_cast<int64_t>((crt::CurrentClock().SystemFileTime() - kUnixEpochAsFileTime) / kFileTimeUnitsPerSecond);
}

}  // namespace

bool IsSbcContactRecent(IZemroCore* core) {
  int32_t lastContact = 0;
  if (core == nullptr || core->GetPropertyInt(u"zemrocfg://zemro5/Common/SBCLastContact", &lastContact) != 0) {
    lastContact = 0;
  }
  return SecondsSince1970() < static_cast<int64_t>(lastContact) + kSbcContactLifetimeSeconds;
}

bool ScreenReaderActive(IZemroCore* core, bool seenAtStart) {
  int32_t disabled = 1;
  if (core == nullptr || core->GetPropertyInt(u"zemrocfg://zemro5/Common/DisableIaccessible", &disabled) != 0) {
    return seenAtStart;
  }
  if (disabled == 0) {
    return true;
  }
  return disabled == 2 ? false : seenAtStart;
}
