/*
 * Turns popup kinds into display times and queueing rules by fixed tables and engine settings.
 * Message types choose a setting by colour group, and each failed read ends at the same default.
 * Remote content first gets a base time, which a suite setting may then replace.
 */
#include "notify/core/PopupDurations.h"

#include <algorithm>
#include <array>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int32_t kDefaultDuration = 30;
constexpr int32_t kLongRemoteDuration = 40;

// Null for the types that always stay the default time.
const char16_t* DurationSettingOfType(int32_t messageType) {
  switch (messageType) {
    case 0:
    case 8:
    case 11:
    case 12:
      return settings_keys::kPopupDurationBlue;
    case 2:
      return settings_keys::kPopupDurationGreen;
    case 3:
      return settings_keys::kPopupDurationRed;
    case 4:
    case 5:
      return settings_keys::kPopupDurationOrange;
    case 6:
      return settings_keys::kPopupDurationSandboxInfo;
    default:
      return nullptr;
  }
}

int32_t ReadDuration(IZemroCore* core, const char16_t* url) {
  int32_t duration = kDefaultDuration;
  // On failure the default is returned rather than `duration`, since the call had access to that
  // variable.
  if (core == nullptr || url == nullptr || core->GetPropertyInt(url, &duration) != ERROR_SUCCESS) {
    return kDefaultDuration;
  }
  return duration;
}

bool HasLongRemoteDuration(int32_t elementId) {
  constexpr std::array<int32_t, 6> kElements = {85, 93, 105, 106, 108, 109};
  return std::find(kElements.begin(), kElements.end(), elementId) != kElements.end();
}

}  // namespace

int32_t GetPopupDurationByType(IZemroCore* core, int32_t messageType) {
  return ReadDuration(core, DurationSettingOfType(messageType));
}

int32_t GetRemotePopupDuration(IZemroCore* core, int32_t elementId) {
  // The base time: element 85 takes 40 without asking the engine, 80 reads the green setting, and
  // an unlisted one such as 7 reads the red setting.
  const int32_t duration =
      HasLongRemoteDuration(elementId)
          ? kLongRemoteDuration
          : ReadDuration(core, elementId == 80 ? settings_keys::kPopupDurationGreen : settings_keys::kPopupDurationRed);
  int32_t configured = duration;
  // The base time is both the default handed over and the starting value of `configured`, so it
  // also stands when the call writes nothing.
  kdw::settings::GetProperty(2, u"Common", u"RemotePopupDuration", duration, &configured);
  return configured;
}

int32_t IsSpecialPopupType(int32_t remoteKind) {
  constexpr std::array<int32_t, 15> kImmediateKinds = {0, 1, 2, 3, 4, 6, 8, 9, 10, 15, 16, 19, 20, 21, 140};
  // The table lists the kinds that must not wait, so a match gives 0: kind 4 gives 0, kind 5 gives
  // 1.
  return std::find(kImmediateKinds.begin(), kImmediateKinds.end(), remoteKind) == kImmediateKinds.end() ? 1 : 0;
}
