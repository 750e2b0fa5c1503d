/*
 * Turns automatic-sandbox events into alert dialogs and toasters on the tray window. A question
 * goes to a dialog that is given the caller's answer pointer, or to a toaster, as its flag says. A
 * scan takes two steps tied by an owner id: the start call puts up the toaster with that id, and
 * later progress calls carry the same id in tasks posted to the user-interface thread. Texts from
 * outside are HTML-escaped before they are formatted into a toaster body.
 */
#include "notify/alerts/SandboxAlertHandlers.h"

#include <memory>
#include <string>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/HtmlEscape.h"
#include "notify/alerts/AlertTexts.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/HandlerAnswers.h"
#include "notify/alerts/SandboxAlertHost.h"
#include "notify/alerts/ToasterRequest.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "sandbox/ToasterSnxScan.h"

namespace {

// A dialog kind; the equal number below is a toaster message type, so the two are not
// interchangeable.
constexpr int32_t kSandboxQuestionAlert = 6;
constexpr int32_t kSandboxInfoToasterType = 6;

constexpr UINT kSandboxQuestionTitle = 4062;
constexpr UINT kSandboxInfoTitle = 490;
constexpr UINT kOtherKindText = 337;
constexpr UINT kBlockedAction = 323;

std::u16string Decimal(int64_t value) { return crt::Utf8ToUtf16(std::to_string(value)); }

// False without a core, when the setting cannot be read or when it is 0, so progress appears only
// on a non-zero setting that was really read.
bool ShowsScanProgress(AlertTray& tray) {
  int32_t show = 0;
  IZemroCore* core = tray.Context().Core();
  return core != nullptr && core->GetPropertyInt(settings_keys::kAutoSandboxShowProgress, &show) == 0 && show != 0;
}

UINT MalwareResultText(int32_t result) {
  if (result == -1) {
    return 419;
  }
  return result == 0 ? 340 : 339;
}

}  // namespace

int OnAutoSandboxQuestion(AlertTray& tray, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, int32_t value, int32_t* answer,
                          BOOL toasterFlag) {
  // Missing texts are reported ahead of a missing tray, so a null text gives 160 in either state.
  if (text1 == nullptr || text2 == nullptr || text3 == nullptr) {
    return kNothingToShow;
  }
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  if (toasterFlag == FALSE) {
    AlertTexts texts;
    texts.path = text1;
    texts.detail = text2;
    texts.actionText = text3;
    texts.firstValue = value;
    StripAngleBrackets(texts);
    tray.ShowAlertDialog(AlertDialogRequest{u"IDR_HTM_DIALOG_ALERT_SNX", kSandboxQuestionAlert, answer, &texts});
    return 0;
  }
  const std::u16string body =
      FormatCheckedW(tray.PoolText(u"popup_auto_snx"), HtmlEscape(text1).c_str(), HtmlEscape(text2).c_str());
  SendToasterRequest(tray, {.body = body,
                            .title = tray.String(kSandboxQuestionTitle),
                            .upperCaseTitle = true,
                            .messageType = kQuestionToasterType,
                            .trackingLabel = u"autosnx_question"});
  return 0;
}

int OnAutoSandboxScanStarted(AlertTray& tray, DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD ownerId,
                             DWORD value6, DWORD value7, LPCWSTR fileName, DWORD value9) {
  // Unlike the question and info handlers, a tray that is not up also gives 0 here.
  if (!ShowsScanProgress(tray) || !tray.TrayReady()) {
    return 0;
  }
  AutoSandboxScanRecord record;
  record.identification = {value1, value2, value3, value4};
  record.ownerId = static_cast<int32_t>(ownerId);
  record.firstAnswerId = value6;
  record.secondAnswerId = value7;
  record.extraValue = value9;
  record.fileName = fileName != nullptr ? fileName : u"";
  ZmPopupMessageParams request;
  request.templateId = u"IDR_HTM_TASKBAR_POPUP_SNX_SCAN";
  request.SetFactory(std::make_shared<ToasterSnxScan>(record));
  // The same id sits in the record and in the request; OnAutoSandboxScanProgress later names the
  // toaster by it.
  request.ownerId = static_cast<int32_t>(ownerId);
  tray.ShowToaster(request);
  TrackPopup(tray, u"autosnx_scan");
  return 0;
}

int OnAutoSandboxScanProgress(SandboxAlertHost& host, DWORD ownerId, DWORD progress1, DWORD progress2) {
  if (ZmToasterManager* toasters = host.Toasters()) {
    // The values are captured by copy because the task may run after this call has returned. The
    // toaster pointer is only passed along here; it is used on the other thread.
    host.PostGuiTask([toasters, ownerId, progress1, progress2] {
      FeedSnxScanProgress(*toasters, static_cast<int32_t>(ownerId), static_cast<int32_t>(progress1),
                          static_cast<int32_t>(progress2));
    });
  }
  return 0;
}

int OnSandboxInfo(AlertTray& tray, DWORD count) {
  if (count == 0) {
    return kNothingToShow;
  }
  if (!tray.TrayReady()) {
    return kTrayNotUp;
  }
  const std::u16string body = FormatCheckedW(tray.PoolText(u"popup_snx_infopopup"), count);
  SendToasterRequest(tray, {.body = body,
                            .title = tray.String(kSandboxInfoTitle),
                            .upperCaseTitle = true,
                            .messageType = kSandboxInfoToasterType});
  return 0;
}

// A result of 0 gives text 340 and no submit button; -1 gives text 419 and other values 339, both
// with the button. The result also travels as decimal text, so -1 arrives as "-1". With the tray
// not up nothing is sent and the answer is still 0.
int ShowAutoSandboxMalwareBlocked(AlertTray& tray, SandboxAlertHost& host, LPCWSTR filePath, int32_t result) {
  AlertTexts texts;
  texts.kindText = tray.String(kOtherKindText);
  texts.object = filePath != nullptr ? filePath : u"";
  texts.actionText = tray.String(kBlockedAction);
  texts.shieldName = host.ShieldDisplayName(u"AutoSandbox");
  texts.result = tray.String(MalwareResultText(result));
  // Comes after shieldName is set, since the tray and these texts are all it gets to build the
  // line from.
  FillShieldLine(tray, texts);
  const std::u16string title = ThreatTitle(tray, texts.kindText);
  StripAngleBrackets(texts);
  const std::u16string object = HtmlEscape(texts.object);
  const std::u16string body =
      FormatCheckedW(tray.PoolText(u"popup_autosnx_malware_blocked"), texts.shieldLine.c_str(),
                     texts.shieldNote.c_str(), object.c_str(), texts.result.c_str(), texts.actionText.c_str());
  SendToasterRequest(tray, {.body = body,
                            .title = title,
                            .upperCaseTitle = true,
                            .messageType = kThreatToasterType,
                            .buttonFlags = result != 0 ? kSubmitButton : 0,
                            .initParam = Decimal(result),
                            .templateName = u"IDR_HTM_TASKBAR_POPUP_VIR_FOUND"});
  return 0;
}
