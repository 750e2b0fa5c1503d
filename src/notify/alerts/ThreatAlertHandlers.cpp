/*
 * Shows the engine's detections as alert dialogs, toasters, a message box or a Windows toast, and
 * carries choices back through records and pointers the caller passed in. For a blocked virus the
 * texts are filled first, then the toaster flag picks the dialog or ShowThreatToaster, which also
 * records the item with the core and lets the core's answer add follow-up offers to the button
 * flags. Dialogs are handed a caller's record or a local block as their answer buffer. File,
 * detection and path names are HTML-escaped before they enter toaster markup.
 */
#include "notify/alerts/ThreatAlertHandlers.h"

#include <string>
#include <string_view>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/runtime/CheckedFormat.h"
#include "app/base/runtime/UiStats.h"
#include "com/ComInit.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/HtmlEscape.h"
#include "notify/alerts/AlertTexts.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/HandlerAnswers.h"
#include "notify/alerts/ThreatAlertHost.h"
#include "notify/alerts/ToasterRequest.h"
#include "notify/alerts/ToasterWait.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "suite/toast/Toast.h"
#include "utilities/LinguisticCase.h"

namespace {

constexpr int32_t kVirusFoundAlert = 0;
constexpr int32_t kRootkitAlert = 1;
constexpr int32_t kSuspiciousAlert = 2;
constexpr int32_t kThreatDetectedAlert = 3;
constexpr int32_t kBehaviorShieldAlert = 4;
constexpr int32_t kFileReputationAlert = 5;

constexpr uint32_t kKindPotentiallyUnwanted = 0x800;
constexpr uint32_t kKindNetworkAttack = 0x400;
constexpr uint32_t kKindsExcludable = 0x20000 | 0x10000;

constexpr DWORD kAnswerRescueDisc = 0x2;
constexpr DWORD kAnswerBootScan = 0x1;

constexpr UINT kBootScanQuestion = 14431;
constexpr UINT kYesNoQuestion = 36;
constexpr UINT kYes = 6;
constexpr UINT kBehaviorShieldTitle = 4035;
constexpr UINT kHardenedModeArea = 405;
// The display time of a toaster without a type (30 s), doubled.
constexpr DWORD kHardenedModeWaitMs = 60000;

constexpr UINT kOtherKindText = 337;
constexpr UINT kShieldNamedLine = 4053;
constexpr UINT kShieldNote = 6169;
constexpr DWORD kEnglish = 1033;
constexpr char16_t kToastApplicationId[] = u"ZemroSoftware.ZemroAntivirus.All.7";

std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The search resumes at the place just erased, so back-to-back occurrences all go: with the part
// "%s ", "%s %s Shield" becomes "Shield". The part must not be empty, or the loop would never end.
void EraseAll(std::u16string& text, std::u16string_view part) {
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
}

uint32_t OutcomeOf(const ZmFoundItem& item) { return item.typeWord >> kFoundItemOutcomeShift; }

// The offer the engine wants made once the toaster closes.
int32_t RecordItemActions(AlertTray& tray, const ZmDetectionEvent& event, const AlertTexts& texts) {
  IZemroCore* core = tray.Context().Core();
  if (core == nullptr) {
    return 0;
  }
  const ZmFoundItem& item = *event.item;
  DWORD batch = 0;
  DWORD answer = 0;
  core->BeginItemActions(&batch);
  core->RecordItemAction(&answer, 0, texts.object.c_str(), texts.detectionName.c_str(), item.kindFlags,
                         item.actionValue1, item.actionValue2, item.typeWord, item.done, event.shield, event.action,
                         batch);
  core->EndItemActions(batch);
  // The rescue disc wins when both bits are set: an answer of 3 gives kOfferRescueDisc alone.
  if ((answer & kAnswerRescueDisc) != 0) {
    return kOfferRescueDisc;
  }
  return (answer & kAnswerBootScan) != 0 ? kOfferBootScan : 0;
}

// Starts from 1, so a missing core or a failed read leaves the popups on; only a successful read
// of 0 turns them off.
bool NetworkPopupsOff(AlertTray& tray) {
  int32_t show = 1;
  IZemroCore* core = tray.Context().Core();
  return core != nullptr &&
         core->GetProviderPropertyInt(u"NetworkShield", settings_keys::kNetworkShieldShowPopup, &show) == 0 &&
         show == 0;
}

struct ShieldButtons {
  bool show = true;
  int32_t flags = 0;
  LPCWSTR trackingLabel = nullptr;
};

// Chooses the extra buttons from the shield's name and the item's kind. A network item without the
// attack bit 0x400 gets the more-info button without the popup setting being read; with the bit,
// the setting either hides the toaster or adds the show-popup button, giving 0x11. A shield not
// named here still gets its toaster, with no extra buttons and no tracking label.
ShieldButtons ButtonsOfShield(AlertTray& tray, std::u16string_view shield, uint32_t kindFlags) {
  ShieldButtons buttons;
  if (shield == u"FileSystemShield") {
    if (IsGuestAccessAllowed(tray.Context().Core(), tray.Context().Util()) && (kindFlags & kKindsExcludable) != 0) {
      buttons.flags = kExcludeButton;
    }
    buttons.trackingLabel = u"fs_virus";
  } else if (shield == u"NetworkShield") {
    if ((kindFlags & kKindNetworkAttack) == 0) {
      buttons.flags = kMoreInfoButton;
    } else if (NetworkPopupsOff(tray)) {
      buttons.show = false;
    } else {
      buttons.flags = kMoreInfoButton | kShowPopupButton;
    }
  } else if (shield == u"WebShield") {
    buttons.flags = kMoreInfoButton;
    buttons.trackingLabel = u"ws_virus";
  } else if (shield == u"ScriptShield") {
    buttons.flags = kMoreInfoButton;
  }
  return buttons;
}

// Combines three sources into the button flags: the item itself, the core's answer and the shield.
// A WebShield item moved to the chest, for which the core asks a boot scan, gets 0x2 | 0x8 | 0x10
// = 0x1A.
int ShowThreatToaster(AlertTray& tray, const ZmDetectionEvent& event, AlertTexts& texts, LPCWSTR callerText) {
  const ZmFoundItem& item = *event.item;
  const std::u16string format = tray.PoolText(u"popup_virus_blocked");
  const std::u16string title = ThreatTitle(tray, texts.kindText);
  StripAngleBrackets(texts);
  const std::u16string object = HtmlEscape(texts.object);
  const std::u16string detection = HtmlEscape(texts.detectionName);
  const std::u16string path = HtmlEscape(texts.path);
  const std::u16string body =
      FormatCheckedW(format, texts.shieldLine.c_str(), texts.shieldNote.c_str(), object.c_str(), detection.c_str(),
                     texts.result.c_str(), path.c_str(), texts.actionText.c_str());
  const bool chestItem = OutcomeOf(item) == kFoundItemMovedToChest;
  int32_t flags = chestItem || (item.kindFlags & kKindPotentiallyUnwanted) != 0 ? kSubmitButton : 0;
  // Runs before the shield can suppress the toaster, so a hidden network detection is still
  // recorded. It passes the stripped but unescaped texts; the escaped copies serve only the
  // markup.
  flags |= RecordItemActions(tray, event, texts);
  const ShieldButtons buttons = ButtonsOfShield(tray, Text(event.shield), item.kindFlags);
  if (!buttons.show) {
    return 0;
  }
  flags |= buttons.flags;
  const std::u16string initParam =
      chestItem ? crt::Utf8ToUtf16(std::to_string(item.chestId)) : ReportTextOf(texts, callerText);
  SendToasterRequest(tray, {.body = body,
                            .title = title,
                            .upperCaseTitle = true,
                            .messageType = kThreatToasterType,
                            .buttonFlags = flags,
                            .initParam = initParam,
                            .templateName = u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND",
                            .trackingLabel = buttons.trackingLabel != nullptr ? buttons.trackingLabel : u""});
  return 0;
}

LRESULT ShowAlert(AlertTray& tray, LPCWSTR page, int32_t kind, void* answer, const AlertTexts* texts = nullptr) {
  return tray.ShowAlertDialog(AlertDialogRequest{page, kind, answer, texts});
}

// The codes are single bits but are compared whole, so a combination such as 3 gives 0 and, in the
// caller, an empty action text.
UINT BehaviorActionText(int32_t answer) {
  switch (answer) {
    case 1:
      return 2028;
    case 2:
      return 7236;
    case 4:
      return 2029;
    case 8:
      return 7237;
    case 16:
      return 7238;
    default:
      return 0;
  }
}

const char16_t* HardenedModePoolElement(int32_t kind) {
  switch (kind) {
    case 1:
      return u"popup_virus_pup_detections";
    case 2:
      return u"hardened_domainrep_alert";
    default:
      return u"hardened_mode_alert";
  }
}

// For kind 2 the arguments cross over: source fills "program" and file fills "source". The other
// kinds do not use source. The names go with the pool element that HardenedModePoolElement picks
// for the same kind, so the two functions change together.
void NameHardenedModeTexts(ZmPopupMessageParams& request, int32_t kind, LPCWSTR file, LPCWSTR source) {
  if (kind == 1) {
    request.namedTexts[u"program"] = HtmlEscape(Text(file));
  } else if (kind == 2) {
    request.namedTexts[u"program"] = HtmlEscape(Text(source));
    request.namedTexts[u"source"] = HtmlEscape(Text(file));
  } else {
    request.namedTexts[u"file"] = HtmlEscape(Text(file));
  }
}

}  // namespace

int OnVirusBlocked(AlertTray& tray, ThreatAlertHost& host, ZmDetectionEvent* event, BOOL toasterFlag,
                   LPCWSTR callerText) {
  if (event == nullptr || event->item == nullptr) {
    return kNothingToShow;
  }
  AlertTexts texts;
  FillAlertTexts(tray, host, event, texts);
  if (toasterFlag == FALSE) {
    // Set before the dialog opens, because the dialog is given this same event as its answer
    // record.
    event->flags |= kDetectionShownAsDialog;
    texts.reportText = ReportTextOf(texts, callerText);
    ShowAlert(tray, u"IDR_HTM_DIALOG_ALERT_VIR_FOUND", kVirusFoundAlert, event, &texts);
    return 0;
  }
  return ShowThreatToaster(tray, *event, texts, callerText);
}

int OnRootkitOrSuspiciousFound(AlertTray& tray, ZmFoundItemsRecord* record) {
  if (record == nullptr || record->items == nullptr || record->count == 0) {
    return 0;
  }
  // The first item alone decides which dialog the whole record gets.
  if ((record->items[0].typeWord & kFoundItemRootkitMask) == 0) {
    ShowAlert(tray, u"IDR_HTM_DIALOG_ALERT_SUSP_FOUND", kSuspiciousAlert, record);
    return 0;
  }
  ShowAlert(tray, u"IDR_HTM_DIALOG_ALERT_RK_FOUND", kRootkitAlert, record);
  IncrementUiCounter(UiCounter::kBootTimeScanOffered);
  const std::u16string question = tray.String(kBootScanQuestion);
  // A tray that is not up answers 0, which is not kYes, so bootScan then stays as the caller left
  // it.
  if (ShowMessageBoxViaTray(tray, question.c_str(), kYesNoQuestion, kYes, false) == static_cast<int>(kYes)) {
    IncrementUiCounter(UiCounter::kBootTimeScanAccepted);
    record->bootScan = 1;
  }
  return 0;
}

int OnThreatDetected(AlertTray& tray, ZmThreatDetectedRequest* request) {
  ShowAlert(tray, u"IDR_HTM_DIALOG_ALERT_THREAT_DETECTED", kThreatDetectedAlert, request);
  return 0;
}

// The dialog is handed one block whose answer comes first and starts from the caller's value, or 0
// without one. Only a dialog result of 1 lets the block's answer through; with another result, an
// answer of 2 in the block still reaches the caller as 0.
int OnFileReputationOnDownload(AlertTray& tray, DWORD value1, DWORD value2, DWORD value3, DWORD value4,
                               int32_t* answer) {
  struct {
    int32_t answer;
    DWORD values[4];
  } block{answer != nullptr ? *answer : 0, {value1, value2, value3, value4}};
  const LRESULT result = ShowAlert(tray, u"IDR_HTM_DIALOG_ALERT_FILEREP_ONDOWNLOAD", kFileReputationAlert, &block);
  if (answer != nullptr) {
    *answer = result == 1 ? block.answer : 0;
  }
  return 0;
}

// The answer pointer works in opposite directions: the dialog branch writes the choice to it,
// while the toaster branch reads it as the action to name and leaves it unchanged. An answer of 4
// puts string 2029 into the toaster; a null pointer counts as 0 and leaves the action empty.
int OnBehaviorShieldAlert(AlertTray& tray, BOOL toasterFlag, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3,
                          int32_t value6, int32_t value7, int32_t* answer) {
  if (toasterFlag == FALSE) {
    AlertTexts texts;
    texts.object = Text(text1);
    texts.path = Text(text2);
    texts.detail = Text(text3);
    texts.secondValue = value7;
    texts.thirdValue = value6;
    StripAngleBrackets(texts);
    // The caller gets 4 if the dialog leaves the cell untouched.
    int32_t cell = 4;
    ShowAlert(tray, u"IDR_HTM_DIALOG_ALERT_BEHAVIOR_SH", kBehaviorShieldAlert, &cell, &texts);
    if (answer != nullptr) {
      *answer = cell;
    }
    return 0;
  }
  const UINT actionId = BehaviorActionText(answer != nullptr ? *answer : 0);
  const std::u16string action = actionId != 0 ? tray.String(actionId) : std::u16string();
  const std::u16string body = FormatCheckedW(tray.PoolText(u"popup_behavior_sh"), HtmlEscape(Text(text2)).c_str(),
                                             action.c_str(), HtmlEscape(Text(text1)).c_str());
  SendToasterRequest(tray,
                     {.body = body, .title = tray.String(kBehaviorShieldTitle), .messageType = kQuestionToasterType});
  return 0;
}

int OnHardenedModeAlert(AlertTray& tray, ThreatAlertHost& host, LPCWSTR file, int32_t* answer, LPCWSTR source,
                        int32_t kind) {
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  ZmPopupMessageParams request =
      MakeToasterRequest({.body = tray.PoolText(HardenedModePoolElement(kind)), .messageType = kNoPopupMessageType});
  NameHardenedModeTexts(request, kind, file, source);
  const auto wait = ToasterWait::Make();
  int32_t result = wait->ShowAndWait(tray, request, kHardenedModeWaitMs) == ToasterWait::Outcome::kExclusion ? 1 : 0;
  // The password is asked for only after the exclusion was chosen; a gate answer other than 1
  // turns the result back into 0.
  if (result == 1 && host.AskSettingsPassword(kHardenedModeArea) != 1) {
    result = 0;
  }
  if (answer != nullptr) {
    *answer = result;
  }
  return 0;
}

int OnShowThreatToast(AlertTray& tray, ThreatAlertHost& host, LPCWSTR shield) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::u16string modulePath = host.ModulePath();
  // Windows ties a desktop program's toasts to the application id on its Start menu shortcut, so
  // this precedes the toast and uses the same id.
  KDWToastCreateAppShortcutIfNecessary(u"zemro! antivirus", kToastApplicationId, modulePath.c_str(), 0);
  std::u16string title = ThreatTitle(tray, tray.String(kOtherKindText));
  MakeUpperLinguistic(title);
  std::u16string text = tray.String(kShieldNamedLine);
  if (host.BaseLanguage() == kEnglish) {
    const std::u16string shieldName = shield != nullptr ? host.ShieldDisplayName(shield) : std::u16string();
    text = FormatCheckedW(text, shieldName.c_str());
  } else {
    // Other languages get the sentence without the shield's name, so the placeholder goes together
    // with the space after it.
    EraseAll(text, u"%s ");
  }
  text += u" " + tray.String(kShieldNote);
  const KDWToastRecord toast{1, 1, title.c_str(), text.c_str(), nullptr, nullptr};
  KDWToastShowToast(kToastApplicationId, &toast);
  // S_FALSE counts as success too and needs its matching CoUninitialize; a failure, such as a
  // thread already in another apartment model, must not be balanced.
  if (SUCCEEDED(com)) {
    CoUninitialize();
  }
  return 0;
}

int ShowMessageBoxViaTray(AlertTray& tray, LPCWSTR text, UINT type, UINT countDownButton, bool countDown) {
  if (!tray.TrayReady()) {
    return 0;
  }
  const MessageBoxRequest request{text, type, countDownButton, static_cast<BYTE>(countDown ? 1 : 0), nullptr};
  return static_cast<int>(tray.ShowMessageBox(request));
}
