/*
 * Turns engine events about secure connections, mail signatures and the firewall into toasters,
 * modal dialogs, a message box or a broadcast. Texts come from the string table or from pool
 * templates, and names or texts supplied from outside are escaped before they enter toaster
 * markup. A dialog blocks the handler until the user has answered, and the answer travels back
 * through the records and pointers the engine passed in. No state is kept between calls: the
 * firewall is fetched from the host's context when needed and may be null.
 */
#include "notify/alerts/FirewallNotificationHandlers.h"

#include <array>
#include <memory>
#include <string_view>

#include "app/base/runtime/CheckedFormat.h"
#include "engine/GuidText.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/ZfwRecords.h"
#include "htmlui/ZmAppContext.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/FirewallAlertHost.h"
#include "notify/alerts/HandlerAnswers.h"
#include "notify/alerts/ThreatAlertHandlers.h"
#include "notify/alerts/ToasterRequest.h"
#include "notify/alerts/UpdateNotificationHandlers.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"

namespace {

constexpr UINT kTrayShowDialog = 0x83F6;
constexpr UINT kOkCancel = 1;
constexpr int kOk = 1;
constexpr INT_PTR kDialogDone = 1;
constexpr UINT kMailSslQuestion = 61331;
constexpr char16_t kMailSslSettingsCommand[] = u"frame:settings:IDR_HTM_DIALOG_SETTINGS_SH_MAIL:settings_sh_mail_ssl";

// One row may cover several flags, since any bit of the mask selects its text.
struct SslProblem {
  DWORD bits;
  UINT text;
};

// The row order is the order of the lines shown. Flags 0x109 match the first row (0x101) and the
// 0x8 row, giving texts 61246 and 61249; the two bits of 0x101 together still give one line.
constexpr std::array kSslProblems{
    SslProblem{0x101, 61246}, SslProblem{0x2, 61247},  SslProblem{0x4, 61248},  SslProblem{0x8, 61249},
    SslProblem{0x10, 61250},  SslProblem{0x20, 61251}, SslProblem{0x40, 61315}, SslProblem{0x80, 61344},
};

// The kind must be 1 to 6, because at() throws for anything else; the caller checks this first.
// Kind 3 gives 61381, and kinds 5 and 6 share 61385.
UINT SslWarningText(int32_t kind) {
  constexpr std::array<UINT, 6> kTexts{61379, 61380, 61381, 61382, 61385, 61385};
  return kTexts.at(static_cast<size_t>(kind - 1));
}

// The record lives on this stack frame, which works because the message is sent and not posted.
// What first and second mean is settled by kind.
LRESULT RunModalDialog(AlertTray& tray, uint32_t kind, LPCWSTR page, INT_PTR first, INT_PTR second) {
  TrayDialogRequest request;
  request.kind = kind;
  request.page = page;
  request.modal = 1;
  request.first = first;
  request.second = second;
  return tray.SendToTray(kTrayShowDialog, 0, reinterpret_cast<LPARAM>(&request));
}

UINT ProfileModeText(int32_t mode) {
  switch (mode) {
    case kProfileModeFriends:
    case kProfileModePrivate:
      return 825;
    case kProfileModePublic:
      return 826;
    default:
      // 0 stands for a mode without a text; the caller then uses an empty string instead of
      // looking up an id.
      return 0;
  }
}

std::u16string ProfileName(const ZfwNetworkProfile& profile) {
  // The name is a fixed-length field that need not end in a null, so the view covers the whole
  // field and is cut at the first null if there is one.
  const std::u16string_view name(profile.name, zfw::kProfileNameLength);
  return std::u16string(name.substr(0, name.find(u'\0')));
}

std::u16string AfterLastBackslash(LPCWSTR path) {
  const std::u16string_view text(path != nullptr ? path : u"");
  const size_t slash = text.rfind(u'\\');
  // C:\Apps\a.exe gives a.exe, a text without a backslash is returned whole, and a null path gives
  // an empty string.
  return std::u16string(slash == std::u16string_view::npos ? text : text.substr(slash + 1));
}

// The inverse of WordsOfGuid. A word2 of 0x56781234 gives Data2 0x1234 and Data3 0x5678; a word3
// of 0x44332211 gives the first Data4 bytes 11, 22, 33, 44.
GUID GuidOfWords(DWORD word1, DWORD word2, DWORD word3, DWORD word4) {
  GUID guid;
  guid.Data1 = word1;
  guid.Data2 = static_cast<WORD>(word2 & 0xFFFF);
  guid.Data3 = static_cast<WORD>(word2 >> 16);
  const DWORD tail[] = {word3, word4};
  for (size_t i = 0; i < 8; ++i) {
    guid.Data4[i] = static_cast<BYTE>(tail[i / 4] >> (8 * (i % 4)));
  }
  return guid;
}

struct ApplicationNames {
  std::u16string name;
  std::u16string path;
};

ApplicationNames OpenApplicationNames(IZemroFirewall& firewall, DWORD word1, DWORD word2, DWORD word3, DWORD word4) {
  ApplicationNames names;
  Zfw::CZfwApplication* application = firewall.OpenApplication(word1, word2, word3, word4);
  if (application != nullptr) {
    // Both texts are copied into strings before the release, after which the application object
    // must not be used. An application that cannot be opened leaves both empty.
    names.name = AfterLastBackslash(application->Name());
    names.path = application->GetModulePathName();
    firewall.ReleaseApplication(application);
  }
  return names;
}

}  // namespace

int OnSslProtocolWarning(AlertTray& tray, LPCWSTR text, int32_t kind) {
  if (kind < 1 || kind > 6) {
    return 0;
  }
  const std::u16string format = tray.String(SslWarningText(kind));
  ToasterRecipe recipe;
  // For kinds 5 and 6 the shared text is a format that takes the protocol name, and the engine's
  // text is ignored. The other kinds append that text after a space, escaped because the body is
  // markup.
  if (kind == 5 || kind == 6) {
    recipe.body = FormatCheckedW(format, kind == 5 ? u"SSL2" : u"SSL3");
  } else {
    recipe.body = format + u" " + EscapedForMarkup(text);
  }
  recipe.messageType = kThreatToasterType;
  SendToasterRequest(tray, recipe);
  return 0;
}

std::u16string SslProblemsText(AlertTray& tray, DWORD problemFlags) {
  std::u16string problems;
  for (const SslProblem& problem : kSslProblems) {
    if ((problemFlags & problem.bits) != 0) {
      // The last line ends with a newline too; flags without a row add nothing.
      problems += tray.String(problem.text) + u"\n";
    }
  }
  return problems;
}

int OnSslSecurityException(AlertTray& tray, FirewallAlertHost& host, DWORD value1, DWORD value2, DWORD value3,
                           DWORD value4, DWORD value5, DWORD problemFlags, DWORD value7, int32_t* accepted,
                           int32_t* remember) {
  // Both outputs are optional and start at 0, so a question that is never asked counts as a
  // refusal.
  if (accepted != nullptr) {
    *accepted = 0;
  }
  if (remember != nullptr) {
    *remember = 0;
  }
  // The values follow the field order of SslQuestion. The problem flags go in as text only, and
  // answer and remember keep their 0.
  SslQuestion question{value1, value2, value3, value4, value5, value7, SslProblemsText(tray, problemFlags)};
  host.AskSslException(question);
  if (question.answer == 1) {
    if (accepted != nullptr) {
      *accepted = 1;
    }
    // The wish to remember is passed on only together with an acceptance; after a refusal it stays
    // 0.
    if (remember != nullptr && question.remember != 0) {
      *remember = 1;
    }
  }
  return 0;
}

int OnMailSignatureToaster(AlertTray& tray, int32_t* shown) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  ToasterRecipe recipe;
  recipe.body = tray.PoolText(u"mail_signature_toaster");
  SendToasterRequest(tray, recipe);
  // Set only once the request has been sent; when the tray is not up the caller's value is left
  // untouched.
  if (shown != nullptr) {
    *shown = 1;
  }
  return 0;
}

int OnShowMailSslSettings(AlertTray& tray) {
  const std::u16string question = tray.String(kMailSslQuestion);
  if (ShowMessageBoxViaTray(tray, question.c_str(), kOkCancel, kCountDownButton, false) == kOk) {
    tray.SendToTray(WM_ZM_RUN_COMMAND_TEXT, 0, reinterpret_cast<LPARAM>(kMailSslSettingsCommand));
  }
  return 0;
}

int OnFirewallQuestion(AlertTray& tray, ZfwQuestion* question, const ZfwAppInfo* application) {
  if (!tray.TrayReady()) {
    return 0;
  }
  RunModalDialog(tray, kTrayDialogFirewallQuestion, u"IDR_HTM_DIALOG_ALERT_FIREWALL",
                 reinterpret_cast<INT_PTR>(question), reinterpret_cast<INT_PTR>(application));
  return 0;
}

int OnFirewallSettingsChanged(FirewallAlertHost& host) {
  host.Context().BroadcastNotification(AppEvent::kFirewallChanged, 0);
  return 0;
}

int OnNetworkDetected(AlertTray& tray, FirewallAlertHost& host, ZfwNetworkProfile* profile, int32_t* remember) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  // A null profile counts as cancelled even after a confirmed dialog, because there is no mode to
  // read from it.
  if (RunModalDialog(tray, kTrayDialogNetworkDetected, u"IDR_HTM_DIALOG_NETWORK_DETECTED",
                     reinterpret_cast<INT_PTR>(profile), reinterpret_cast<INT_PTR>(remember)) != kDialogDone ||
      profile == nullptr) {
    return kUserCancelled;
  }
  // Read after the dialog has closed, so a mode it wrote into the record is the one applied.
  const int32_t mode = profile->profile;
  // Only the public mode needs the remote-session confirmation. Refusing it leaves before SetMode
  // and the broadcast, so the firewall keeps its mode.
  if (mode == kProfileModePublic && !host.ConfirmInRemoteSession()) {
    return kUserCancelled;
  }
  if (IZemroFirewall* firewall = host.Context().Firewall()) {
    firewall->SetMode(static_cast<DWORD>(mode));
  }
  // Sent after SetMode, so a listener that reads the firewall on this event finds the new mode.
  host.Context().BroadcastNotification(AppEvent::kFirewallChanged, 0);
  return 0;
}

int OnFirewallProfileChanged(AlertTray& tray, FirewallAlertHost& host, const ZfwNetworkProfile* profile) {
  // Nothing is shown or broadcast for a missing profile or for kProfileModeNone.
  if (profile == nullptr || profile->profile == kProfileModeNone) {
    return 0;
  }
  const UINT modeText = ProfileModeText(profile->profile);
  const std::u16string mode = modeText != 0 ? tray.String(modeText) : std::u16string();
  const std::u16string name = EscapedForMarkup(ProfileName(*profile).c_str());
  // The order must match the placeholders of fw_profile_change: mode first, then name. The named
  // strings above keep these pointers valid while the body is formatted.
  const crt::FormatArg values[] = {crt::FormatArg(mode.c_str()), crt::FormatArg(name.c_str())};
  ToasterRecipe recipe;
  recipe.title = tray.String(400);
  recipe.body = PoolToasterBody(tray, u"fw_profile_change", values);
  SendToasterRequest(tray, recipe);
  host.Context().BroadcastNotification(AppEvent::kFirewallChanged, 0);
  return 0;
}

int OnFirewallStateChanged(FirewallAlertHost& host) {
  host.Context().BroadcastNotification(AppEvent::kFirewallStateChanged, 0);
  return 0;
}

int OnFirewallRuleApplied(AlertTray& tray, FirewallAlertHost& host, DWORD word1, DWORD word2, DWORD word3, DWORD word4,
                          int32_t kind) {
  IZemroFirewall* firewall = host.Context().Firewall();
  if (firewall == nullptr || (kind != 1 && kind != 2)) {
    return 0;
  }
  const std::u16string action = tray.String(kind == 1 ? 443 : 444);
  ApplicationNames names = OpenApplicationNames(*firewall, word1, word2, word3, word4);
  std::array<char16_t, engine::kGuidTextLength> guidText{};
  FormatGuidString(GuidOfWords(word1, word2, word3, word4), guidText.data());
  // An application without a name, or one that could not be opened, is shown by its GUID text.
  if (names.name.empty()) {
    names.name = guidText.data();
  }
  const std::u16string name = EscapedForMarkup(names.name.c_str());
  const std::u16string path = EscapedForMarkup(names.path.c_str());
  // The values are positional for fw_rule_applied, which is why the path appears both second and
  // fourth.
  const crt::FormatArg values[] = {crt::FormatArg(action.c_str()), crt::FormatArg(path.c_str()),
                                   crt::FormatArg(name.c_str()), crt::FormatArg(path.c_str()),
                                   crt::FormatArg(guidText.data())};
  ToasterRecipe recipe;
  recipe.title = tray.String(445);
  recipe.body = PoolToasterBody(tray, u"fw_rule_applied", values);
  SendToasterRequest(tray, recipe);
  return 0;
}

std::array<DWORD, 4> WordsOfGuid(const GUID& guid) {
  // Each part is widened to DWORD before shifting; a WORD or BYTE would be promoted to signed int
  // and could shift into the sign bit. The last two words start at 0 because the loop builds them
  // up with OR.
  std::array<DWORD, 4> words{guid.Data1, static_cast<DWORD>(guid.Data2) | (static_cast<DWORD>(guid.Data3) << 16), 0, 0};
  for (size_t i = 0; i < 8; ++i) {
    words[2 + i / 4] |= static_cast<DWORD>(guid.Data4[i]) << (8 * (i % 4));
  }
  return words;
}
