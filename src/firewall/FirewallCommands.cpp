/*
 * Carries out the firewall commands that pages send as words. Two tables at the end tie each word
 * to its handler, which takes the firewall from the application context and its arguments from the
 * command's tokens. Handlers that change settings put the calls between BeginChanges and
 * CommitChanges and make their early returns before the batch opens. set_fw_mode has a table of
 * its own because its handler takes a host, which also supplies the owner window for a question.
 */
#include "firewall/FirewallCommands.h"

#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/SettingNames.h"
#include "engine/interfaces/ZfwRecords.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/ConfirmInRemoteSession.h"

namespace {

constexpr UINT kFirewallFailedText = 264;
constexpr UINT kNoFirewallText = 267;
constexpr DWORD kFirewallModePublic = 3;
constexpr DWORD kFirewallModePrivate = 2;
constexpr DWORD kFirewallModeFriends = 1;

// Argument 1 is the token after the command word; null when the command has none.
const std::u16string* Argument(const ZmHtm_Command& command, size_t number) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  return number + 1 < tokens.size() ? &tokens[number + 1] : nullptr;
}

void ShowMessage(const std::u16string& text) { ZmHtmMessageBox(text.c_str(), MB_OK, 0, false, nullptr); }

// Any kind other than "public" and "private" gives the private mode, 2. For "private" an explicit
// variant wins: "friends" gives 1, any other word 2. Only without a variant does the stored
// allow-friends setting decide.
DWORD FirewallModeOf(IZemroFirewall& firewall, const std::u16string& kind, const std::u16string* variant) {
  if (kind == u"public") {
    return kFirewallModePublic;
  }
  if (kind != u"private") {
    return kFirewallModePrivate;
  }
  if (variant != nullptr) {
    return *variant == u"friends" ? kFirewallModeFriends : kFirewallModePrivate;
  }
  // The result of the read is not checked; if it leaves this 0 in place, the mode is private
  // without friends.
  int32_t friends = 0;
  firewall.GetPropertyInt(settings_keys::kFirewallAllowFriends, &friends);
  return friends != 0 ? kFirewallModeFriends : kFirewallModePrivate;
}

// Reads the whole record, changes its profile and writes it back, so the other fields return as
// they came. When the read fails nothing is written, which avoids storing a zeroed record.
void SetCurrentNetworkMode(IZemroFirewall& firewall, DWORD mode) {
  ZfwNetworkProfile record{};
  DWORD flag = 0;
  if (firewall.GetCurrentProfile(&flag, reinterpret_cast<BYTE*>(&record)) == ERROR_SUCCESS) {
    record.profile = static_cast<int32_t>(mode);
    firewall.SetCurrentProfile(reinterpret_cast<const BYTE*>(&record));
  }
}

void FirewallOn(ZmAppContext& context, ZmHtm_Command&) {
  IZemroFirewall* firewall = context.Firewall();
  if (firewall == nullptr) {
    ShowMessage(htmlui::LanguageString(kNoFirewallText));
  } else if (firewall->Enable(TRUE) != ERROR_SUCCESS) {
    ShowMessage(htmlui::LanguageString(kFirewallFailedText));
  }
}

void SetNetworkLock(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroFirewall* firewall = context.Firewall();
  const std::u16string* state = Argument(command, 1);
  if (context.Core() == nullptr || firewall == nullptr || state == nullptr) {
    return;
  }
  firewall->BeginChanges();
  firewall->SetPropertyInt(settings_keys::kInternetLock, *state == u"on" ? 1 : 0, 0);
  firewall->CommitChanges();
  // Sent after the commit, so that a listener which reads the lock again finds the new state.
  context.BroadcastNotification(AppEvent::kStatusChanged, 0);
}

// The remote-session question comes before the batch of changes, so a declined change leaves none open.
void SetFirewallMode(FirewallCommandHost& host, ZmHtm_Command& command) {
  IZemroFirewall* firewall = host.Context().Firewall();
  const std::u16string* kind = Argument(command, 1);
  if (firewall == nullptr || kind == nullptr) {
    return;
  }
  // The mode is worked out first because only the public one needs the user's consent.
  const DWORD mode = FirewallModeOf(*firewall, *kind, Argument(command, 2));
  if (mode == kFirewallModePublic && !ConfirmInRemoteSession(host.QuestionOwner())) {
    return;
  }
  // The current network's profile and the firewall's own mode change in one batch. SetMode is
  // called even if the profile could not be read.
  firewall->BeginChanges();
  SetCurrentNetworkMode(*firewall, mode);
  firewall->SetMode(mode);
  firewall->CommitChanges();
}

constexpr ZmAppCommand kCommands[] = {
    {u"fw_on", &FirewallOn},
    {u"set_network_lock", &SetNetworkLock},
};

constexpr ZmHostCommand<FirewallCommandHost> kHostCommands[] = {
    {u"set_fw_mode", &SetFirewallMode},
};

}  // namespace

ZmAppCommandTable FirewallCommands() { return kCommands; }

ZmHostCommandTable<FirewallCommandHost> FirewallHostCommands() { return kHostCommands; }
