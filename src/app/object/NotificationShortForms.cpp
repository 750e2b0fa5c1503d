/*
 * Turns a few plain values into the argument lists of four AppNotifications handlers and hands
 * each handler's result back unchanged. A network name and a profile mode both travel in a
 * ZfwNetworkProfile built by one helper, while an application id is parsed to a GUID and split
 * into four words.
 */
#include "app/object/NotificationShortForms.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/object/AppNotifications.h"
#include "engine/GuidText.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "engine/interfaces/ZfwRecords.h"
#include "notify/alerts/FirewallNotificationHandlers.h"

namespace {

ZfwNetworkProfile ProfileRecord(LPCWSTR name, int32_t mode) {
  ZfwNetworkProfile profile{};
  const std::u16string_view text(name != nullptr ? name : u"");
  // Copies at most kProfileNameLength - 1 characters, so the zero-initialised record keeps a
  // terminator: a longer name is cut, and a null one leaves the name empty.
  std::copy_n(text.begin(), std::min(text.size(), zfw::kProfileNameLength - 1), profile.name);
  profile.profile = mode;
  return profile;
}

}  // namespace

DWORD RaiseShowDialogRequest(AppNotifications& notifications, UINT flags, LPCWSTR html, int32_t elementId) {
  return notifications.OnShowDialogRequest(0, html, nullptr, nullptr, flags, 0, 0, elementId, nullptr);
}

DWORD RaiseNetworkDetected(AppNotifications& notifications, LPCWSTR networkName) {
  ZfwNetworkProfile profile = ProfileRecord(networkName, kProfileModeNone);
  // What the handler writes here is dropped; only its return value goes back to the caller.
  int32_t remember = 0;
  return notifications.OnNetworkDetected(&profile, &remember);
}

DWORD RaiseFirewallProfileChanged(AppNotifications& notifications, int32_t profile) {
  ZfwNetworkProfile record = ProfileRecord(nullptr, profile);
  return notifications.OnFirewallProfileChanged(&record);
}

DWORD RaiseFirewallRuleApplied(AppNotifications& notifications, LPCWSTR applicationId, int32_t kind) {
  GUID guid{};
  if (GuidFromString(applicationId, &guid) != STATUS_SUCCESS) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::array<DWORD, 4> words = WordsOfGuid(guid);
  return notifications.OnFirewallRuleApplied(words[0], words[1], words[2], words[3], kind);
}
