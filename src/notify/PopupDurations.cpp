/*
 * Chooses how long a popup stays, by message type for local popups and by element id for remote
 * ones, and tells immediate remote kinds from special ones. Both duration functions read engine
 * settings through ReadDuration, which falls back to 30; a remote result is then only the default
 * for one more setting.
 */
#include "notify/PopupDurations.h"

#include <algorithm>
#include <array>

#include "crt/ErrorCodes.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int32_t kDefaultDuration = 30;
constexpr int32_t kLongRemoteDuration = 40;

constexpr const char16_t* kBlue = u"zemrocfg://zemro5/Common/PopupDurationBlue";
constexpr const char16_t* kGreen = u"zemrocfg://zemro5/Common/PopupDurationGreen";
constexpr const char16_t* kRed = u"zemrocfg://zemro5/Common/PopupDurationRed";
constexpr const char16_t* kOrange = u"zemrocfg://zemro5/Common/PopupDurationOrange";
constexpr const char16_t* kSandboxInfo = u"zemrocfg://zemro5/Common/PopupDurationSnxInfo";

// Null for the types that always stay the default time.
const char16_t* DurationSettingOfType(int32_t messageType) {
  switch (messageType) {
    case 0:
    case 8:
    case 11:
    case 12:
      return kBlue;
    case 2:
      return kGreen;
    case 3:
      return kRed;
    case 4:
    case 5:
      return kOrange;
    case 6:
      return kSandboxInfo;
    default:
      return nullptr;
  }
}

int32_t ReadDuration(IZemroCore* core, const char16_t* url) {
  int32_t duration = kDefaultDuration;
  // Types without a setting, such as 1 or 7, arrive with a null address and get 30. The constant
  // is returned on failure, so nothing a failed read wrote can get out.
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
  // Element 85 gives 40 without asking the engine, 80 reads the green setting and 81 the red one.
  const int32_t duration =
      HasLongRemoteDuration(elementId) ? kLongRemoteDuration : ReadDuration(core, elementId == 80 ? kGreen : kRed);
  int32_t configured = duration;
  kdw::settings::GetProperty(2, u"Common", u"RemotePopupDuration", duration, &configured);
  return configured;
}

int32_t IsSpecialPopupType(int32_t remoteKind) {
  constexpr std::array<int32_t, 15> kImmediateKinds = {0, 1, 2, 3, 4, 6, 8, 9, 10, 15, 16, 19, 20, 21, 140};
  // Listed kinds give 0 and the rest 1: 140 gives 0, 5 gives 1, and so does a kind added later
  // until it is listed.
  return std::find(kImmediateKinds.begin(), kImmediateKinds.end(), remoteKind) == kImmediateKinds.end() ? 1 : 0;
}
