/*
 * Answers the engine's calls about updates, permissions, messages, page requests and interface
 * state. Work that needs a window is sent to the tray window as a message, often with a pointer to
 * the caller's data in the last parameter, so that data has to stay valid until the send returns.
 * Services outside the tray, such as the password gate, the reboot question and component checks,
 * are reached through the host. Page requests share one helper that refuses them until the tray is
 * ready. The one value carried between calls is the tick count that the refresh query's caller
 * keeps.
 */
#include "notify/alerts/UpdateNotificationHandlers.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/Clock.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "htmlui/ZmAppContext.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/HandlerAnswers.h"
#include "notify/alerts/RemoteContentHandlers.h"
#include "notify/alerts/ThreatAlertHandlers.h"
#include "notify/alerts/ToasterRequest.h"
#include "notify/alerts/UpdateAlertHost.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/UiExtensionWake.h"
#include "settings/ZmConsentRequest.h"

namespace {

constexpr char16_t kNagScreenPage[] = u"IDR_HTM_DIALOG_NAG_SCREEN";
constexpr UINT kUpdateTitle = 490;
constexpr UINT kCountDownMessage = 491;
constexpr UINT kStringMessage = 184;
constexpr UINT kFixedMessage = 61235;
constexpr UINT kMessageBoxOk = 0;
constexpr int32_t kUpdateOfferElement = 16;
constexpr int32_t kDefinitionsUpdatedElement = 80;
constexpr LPARAM kDefinitionsUpdatedToaster = 3;
constexpr int32_t kDefinitionsUpdated = 3;
constexpr int32_t kUpdateOffer = 1;
constexpr int32_t kWrongTime = 22;
constexpr size_t kLongestSummaryText = 100;
constexpr DWORD kCoreInterfaceMissing = 127;

// One update result shown as a plain toaster. `poolElement` selects the body text, `trackingLabel`
// is handed on with the recipe, and `inSilentMode` lets the toaster appear in silent mode too.
struct UpdateToaster {
  int32_t kind;
  const char16_t* poolElement;
  int32_t messageType;
  const char16_t* trackingLabel;
  bool inSilentMode;
};

// Kinds 1 and 3 have no row because OnUpdateResult deals with them before it searches here. Kinds
// 6 and 8 share a body text and differ in their tracking label; they are the two rows shown in
// silent mode.
constexpr std::array kUpdateToasters{
    UpdateToaster{0, u"prog_avail_box", 0, u"prog_available", false},
    UpdateToaster{2, u"def_avail_box", 0, u"vps_available", false},
    UpdateToaster{4, u"info_prog_updated", 2, u"prog_updated", false},
    UpdateToaster{5, u"inews_box", 2, u"news_updated", false},
    UpdateToaster{6, u"info_fooldvps", 3, u"update_failed", true},
    UpdateToaster{8, u"info_fooldvps", 3, u"vps_outdated", true},
    UpdateToaster{kWrongTime, u"popup_wrong_system_time", 3, u"wrong_time", false},
};

// Gives `fallback` both when there is no core and when the read fails, so callers choose which way
// an unreadable setting counts.
int32_t ReadInt(AlertTray& tray, const char16_t* url, int32_t fallback) {
  IZemroCore* core = tray.Context().Core();
  int32_t value = fallback;
  if (core == nullptr || core->GetPropertyInt(url, &value) != 0) {
    return fallback;
  }
  return value;
}

// The request object lives in this stack frame and its result is read right after the send, so the
// tray window must have finished with it by the time SendToTray returns. A post would not do here.
int32_t AskConsent(AlertTray& tray, const ZmAuthorizationRequest& request) {
  ZmConsentRequest consent;
  consent.kind = request.kind;
  consent.resource = request.page;
  tray.SendToTray(WM_ZM_ASK_CONSENT, 0, reinterpret_cast<LPARAM>(&consent));
  return consent.result;
}

bool IsWrongTimeToasterOff(AlertTray& tray) { return ReadInt(tray, settings_keys::kDontShowWrongTimeToaster, 0) != 0; }

int ShowUpdateToaster(AlertTray& tray, const UpdateToaster& toaster) {
  // The opt-out concerns the wrong-time toaster alone. When the setting cannot be read it counts
  // as 0, so the toaster is shown.
  if (toaster.kind == kWrongTime && IsWrongTimeToasterOff(tray)) {
    return 0;
  }
  ToasterRecipe recipe;
  recipe.body = tray.PoolText(toaster.poolElement);
  recipe.title = tray.String(kUpdateTitle);
  recipe.messageType = toaster.messageType;
  recipe.trackingLabel = toaster.trackingLabel;
  recipe.showInSilentMode = toaster.inSilentMode;
  SendToasterRequest(tray, recipe);
  return 0;
}

// Wakes the extension poller only if the engine accepted the reload; the tracking and the remote
// toaster follow in either case. This is the one update kind that OnUpdateResult answers with 1.
int OnDefinitionsUpdated(AlertTray& tray, UpdateAlertHost& host) {
  IZemroCore* core = tray.Context().Core();
  if (core != nullptr && core->ReloadUiExtensions(0) == 0) {
    host.UiExtensions().Wake();
  }
  TrackPopup(tray, u"vps_updated");
  tray.SendToTray(WM_ZM_SHOW_REMOTE_TOASTER, kDefinitionsUpdatedElement, kDefinitionsUpdatedToaster);
  return 1;
}

// Uses the program's own message box once the HTML engine is ready and the system's before that,
// so a message can be shown during start-up.
int ShowMessage(AlertTray& tray, UpdateAlertHost& host, const std::u16string& text, UINT type) {
  return host.HtmlReady() ? ShowMessageBoxViaTray(tray, text.c_str(), type, 0, false)
                          : host.SystemMessageBox(text.c_str(), type);
}

int RunTrayCommand(AlertTray& tray, const char16_t* command) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  tray.SendToTray(WM_ZM_RUN_COMMAND_TEXT, 0, reinterpret_cast<LPARAM>(command));
  return 0;
}

// `out` may be null, which skips the copy; otherwise it needs room for 101 units. A text of 130
// units is cut to 100 with the terminator at out[100], and an empty text writes just the
// terminator.
void CopyCut(LPWSTR out, const std::u16string& text) {
  if (out == nullptr) {
    return;
  }
  const size_t length = std::min(text.size(), kLongestSummaryText);
  std::copy_n(text.begin(), length, out);
  out[length] = u'\0';
}

// State 0 and states above 2 share the last text.
UINT StateTextId(DWORD state) {
  switch (state) {
    case 1:
      return 6138;
    case 2:
      return 6139;
    default:
      return 6140;
  }
}

// The sandbox's installation leaves its marker beside the program until the computer restarts.
bool IsSandmoorWaitingForRestart(UpdateAlertHost& host) {
  const std::u16string program = host.ModulePath();
  const std::u16string marker = program.substr(0, program.rfind(u'\\') + 1) + u"Setup\\snxreboot.txt";
  // A failed attribute query of whatever kind counts as no marker.
  return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// Picks one of three ways to decide. An uninstall request skips the password gate and goes to the
// consent question, even with self-defence off. For other kinds a password on the shields-off area
// takes precedence, also over the kind that is otherwise allowed outright. Without a password,
// that kind or switched-off self-defence allows the request silently, and the rest ask for
// consent.
int OnAuthorizationRequest(AlertTray& tray, UpdateAlertHost& host, ZmAuthorizationRequest* request) {
  if (request == nullptr) {
    return 0;
  }
  // An unreadable setting counts as self-defence on, so the user is asked rather than the request
  // being allowed silently.
  const bool selfDefense = ReadInt(tray, settings_keys::kSelfDefense, 1) != 0;
  const int32_t kind = request->kind;
  bool allowed = false;
  if (kind != kAuthorizationUninstall && host.IsPasswordProtected(kShieldsOffArea)) {
    allowed = host.AskSettingsPassword(kShieldsOffArea) == kAuthorizationAllowed;
  } else if (kind == kAuthorizationAlwaysAllowed || (!selfDefense && kind != kAuthorizationUninstall)) {
    allowed = true;
  } else {
    allowed = AskConsent(tray, *request) == kAuthorizationAllowed;
  }
  // Refusing one of these two kinds is broadcast as a protection change; an allowed request
  // broadcasts nothing from here.
  if (!allowed && (kind == kAuthorizationShieldsOff || kind == kAuthorizationUninstall)) {
    host.Context().BroadcastNotification(AppEvent::kProtectionChanged, 0);
  }
  request->answer = allowed ? kAuthorizationAllowed : 0;
  return request->answer;
}

// Kinds 3 and 1 have their own paths and must be tested before the table search, which has no rows
// for them. A kind without a row, such as 7, shows nothing and returns 0.
int OnUpdateResult(AlertTray& tray, UpdateAlertHost& host, int32_t kind) {
  if (kind == kDefinitionsUpdated) {
    return OnDefinitionsUpdated(tray, host);
  }
  if (kind == kUpdateOffer) {
    SendRemoteContentDialogRequest(tray, {kNagScreenPage, false, kUpdateOfferElement, nullptr, false});
    return 0;
  }
  const auto toaster = std::find_if(kUpdateToasters.begin(), kUpdateToasters.end(),
                                    [kind](const UpdateToaster& row) { return row.kind == kind; });
  return toaster != kUpdateToasters.end() ? ShowUpdateToaster(tray, *toaster) : 0;
}

int OnShowTaskbarPopup(AlertTray& tray, int32_t messageType, int32_t buttonFlags, LPCWSTR title, LPCWSTR body) {
  ToasterRecipe recipe;
  // A null pointer must not reach the string assignment, so a missing body or title becomes an
  // empty text.
  recipe.body = body != nullptr ? body : u"";
  recipe.title = title != nullptr ? title : u"";
  recipe.messageType = messageType;
  recipe.buttonFlags = buttonFlags;
  SendToasterRequest(tray, recipe);
  return 0;
}

int OnLanguageChanged(AlertTray& tray, int32_t languageId) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  // The choice is stored before the tray window loads the language. Without a core the storing is
  // skipped, but the interface still switches.
  if (IZemroCore* core = tray.Context().Core()) {
    core->SetPropertyInt(settings_keys::kUiLanguage, languageId);
  }
  tray.SendToTray(WM_ZM_LOAD_LANGUAGE, 0, languageId);
  return 0;
}

// String 491 takes a separate path: it is shown through the tray with the count-down button, and
// neither `argument` nor the system box fallback applies to it. For other strings an `argument` of
// 0 means there is nothing to insert, and the text is shown unformatted.
int OnShowStringMessage(AlertTray& tray, UpdateAlertHost& host, UINT boxType, UINT stringId, DWORD argument) {
  const std::u16string text = tray.String(stringId);
  if (stringId == kCountDownMessage) {
    return ShowMessageBoxViaTray(tray, text.c_str(), boxType, kCountDownButton, true);
  }
  return ShowMessage(tray, host, argument != 0 ? FormatCheckedW(text, argument) : text, boxType);
}

// Shows one box for the first non-zero value and ignores those after it: {0, 7, 9, 0} reports 7.
// Four zeros show nothing.
int OnShowStringMessages(AlertTray& tray, UpdateAlertHost& host, const DWORD (&values)[4]) {
  const auto first = std::find_if(std::begin(values), std::end(values), [](DWORD value) { return value != 0; });
  if (first != std::end(values)) {
    ShowMessage(tray, host, FormatCheckedW(tray.String(kStringMessage), *first), kMessageBoxOk);
  }
  return 0;
}

int OnShowFixedMessage(AlertTray& tray) {
  ShowMessageBoxViaTray(tray, tray.String(kFixedMessage).c_str(), kMessageBoxOk, 0, false);
  return 0;
}

int OnRefreshUi(UpdateAlertHost& host) {
  host.ReloadMainWindow();
  return 0;
}

int OnRebootRequest(UpdateAlertHost& host, int32_t flag) {
  host.AskReboot(flag != 0);
  return 0;
}

int OnTasksChanged(UpdateAlertHost& host) {
  // Before the HTML engine is ready, both the broadcast and the scan check are skipped, and the
  // call still answers 0.
  if (host.HtmlReady()) {
    host.Context().BroadcastNotification(AppEvent::kTasksChanged, 0);
    host.RefreshRunningScan();
  }
  return 0;
}

int OnComponentsChanged(UpdateAlertHost& host) {
  // The components are read anew before the broadcast, so whoever reacts to it by asking for them
  // finds the new state.
  host.RefreshComponents();
  host.Context().BroadcastNotification(AppEvent::kStatusChanged, 0);
  return 0;
}

int OnShowHomePage(AlertTray& tray) { return RunTrayCommand(tray, u"{load_page:page_home}"); }

int OnShowScanPage(AlertTray& tray) { return RunTrayCommand(tray, u"{load_page:page_scan}"); }

int OnUpdateDefinitionsRequest(AlertTray& tray) {
  // One command text carries two steps, and their order matters: the update page is loaded before
  // its button is clicked.
  return RunTrayCommand(tray, u"{load_page:page_update}{click_button:#update_definitions}");
}

int OnFixUnprotectedRequest(AlertTray& tray) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  tray.SendToTray(WM_ZM_FIX_UNPROTECTED, 0, 0);
  return 0;
}

// `pathList` is passed on as a bare pointer, so it has to remain valid until the tray window has
// answered.
int OnExplorerScanRequest(AlertTray& tray, LPCWSTR pathList) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  return static_cast<int>(tray.SendToTray(WM_ZM_EXPLORER_SCAN, 0, reinterpret_cast<LPARAM>(pathList)));
}

// Fetches the engine's record before writing anything, which is what leaves the outputs untouched
// on an error. Each output pointer may be null and is then skipped on its own.
DWORD GetStatusSummary(AlertTray& tray, UpdateAlertHost& host, int32_t* isProtected, LPWSTR text, LPWSTR stateText,
                       int32_t* state, int32_t* flag, LPWSTR text6, LPWSTR text7, LPWSTR text8) {
  IZemroCore* core = tray.Context().Core();
  if (core == nullptr) {
    return kCoreInterfaceMissing;
  }
  EngineStatusRecord record{};
  const DWORD error = core->GetStatus(reinterpret_cast<BYTE*>(&record), sizeof record);
  if (error != 0) {
    return error;
  }
  if (isProtected != nullptr) {
    *isProtected = record.state != 0 ? 1 : 0;
  }
  if (state != nullptr) {
    *state = static_cast<int32_t>(record.state);
  }
  CopyCut(text, tray.String(6146));
  CopyCut(stateText, tray.String(StateTextId(record.state)));
  CopyCut(text7, tray.String(7320));
  CopyCut(text8, tray.String(2160));
  CopyCut(text6, tray.String(739));
  // The flag is 1 when the component is installed and no restart marker exists. The marker is
  // looked for only if the component is installed.
  if (flag != nullptr) {
    *flag = host.IsComponentInstalled(u"zis_cmp_sdmoor") && !IsSandmoorWaitingForRestart(host) ? 1 : 0;
  }
  return 0;
}

// The caller must keep `previousQuery` between calls. A change in the same tick as the last query
// still counts: with both at 5000 the answer is 1. Starting from 0, a first query with a core
// present reports a refresh as needed.
DWORD IsRefreshNeeded(AlertTray& tray, UpdateAlertHost& host, DWORD& previousQuery, int32_t* needed) {
  IZemroCore* core = tray.Context().Core();
  const bool refresh = host.IsScanRunning() || (core != nullptr && core->GetStateChangeTick() >= previousQuery);
  if (needed != nullptr) {
    *needed = refresh ? 1 : 0;
  }
  // Updated after the comparison, which needs the old value, and also when `needed` is null, so
  // such a call still moves the starting point for the next one.
  previousQuery = GetTickCount();
  return 0;
}
