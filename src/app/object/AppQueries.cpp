/*
 * Reads two engine settings and falls back to a default or the caller's value when they cannot be
 * read.
 */
#include "app/object/AppQueries.h"

#include "crt/TimeZone.h"
#include "engine/interfaces/SettingNames.h"

bool IsSbcContactRecent(IZemroCore* core) {
  int32_t lastContact = 0;
  if (core == nullptr || core->GetPropertyInt(settings_keys::kServerLastContact, &lastContact) != 0) {
    lastContact = 0;
  }
  // The sum is made in 64 bits, so a late contact time cannot overflow it.
  return _time64(nullptr) < static_cast<int64_t>(lastContact) + kSbcContactLifetimeSeconds;
}

bool ScreenReaderActive(IZemroCore* core, bool seenAtStart) {
  int32_t disabled = 1;
  if (core == nullptr || core->GetPropertyInt(settings_keys::kDisableAccessibility, &disabled) != 0) {
    return seenAtStart;
  }
  if (disabled == 0) {
    return true;
  }
  return disabled == 2 ? false : seenAtStart;
}
