#include "app/object/AppQueries.h"

#include "crt/TimeZone.h"

bool IsSbcContactRecent(IZemroCore* core) {
  int32_t lastContact = 0;
  if (core == nullptr || core->GetPropertyInt(u"zemrocfg://zemro5/Common/SBCLastContact", &lastContact) != 0) {
    lastContact = 0;
  }
  return _time64(nullptr) < static_cast<int64_t>(lastContact) + kSbcContactLifetimeSeconds;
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
