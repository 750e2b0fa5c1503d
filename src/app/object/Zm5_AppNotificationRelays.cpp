// The application's own notification members take the short forms the developer words and the start give; each
// builds the engine's arguments and goes the way the engine's notification goes, gates included.

#include <algorithm>
#include <array>
#include <string_view>

#include "app/object/AppNotifications.h"
#include "app/object/Zm5_App.h"
#include "engine/GuidText.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "engine/interfaces/ZfwRecords.h"
#include "notify/alerts/FirewallNotificationHandlers.h"

namespace {

ZfwNetworkProfile ProfileRecord(LPCWSTR name, int32_t mode) {
  ZfwNetworkProfile profile{};
  const std::u16string_view text(name != nullptr ? name : u"");
  std::copy_n(text.begin(), std::min(text.size(), zfw::kProfileNameLength - 1), profile.name);
  profile.profile = mode;
  return profile;
}

}  // namespace

DWORD Zm5_App::OnShowDialogRequest(UINT flags, LPCWSTR html, int32_t elementId) {
  return notifications_->OnShowDialogRequest(0, html, nullptr, nullptr, flags, 0, 0, elementId, nullptr);
}

DWORD Zm5_App::OnNetworkDetected(LPCWSTR networkName) {
  ZfwNetworkProfile profile = ProfileRecord(networkName, kProfileModeNone);
  int32_t remember = 0;
  return notifications_->OnNetworkDetected(&profile, &remember);
}

DWORD Zm5_App::OnFirewallProfileChanged(int32_t profile) {
  ZfwNetworkProfile record = ProfileRecord(nullptr, profile);
  return notifications_->OnFirewallProfileChanged(&record);
}

DWORD Zm5_App::OnFirewallRuleApplied(LPCWSTR applicationId, int32_t kind) {
  GUID guid{};
  if (GuidFromString(applicationId, &guid) != STATUS_SUCCESS) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::array<DWORD, 4> words = WordsOfGuid(guid);
  return notifications_->OnFirewallRuleApplied(words[0], words[1], words[2], words[3], kind);
}
