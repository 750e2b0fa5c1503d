/*
 * Connects the scan toaster's page with the engine. Progress arrives as an event without data, so
 * the handler reads the values from the record of the toaster that holds the element. State 1
 * moves the page to its second stage and starts the default answer's timer; other states close the
 * popup and report the block through the host. Commands end in an answer carrying the record's two
 * ids, and the record lives only as long as the popup.
 */
#include "sandbox/ZmBehav_SnxScan.h"

#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "hlengine/WindowApi.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "notify/core/ZmToasterManager.h"
#include "notify/toasters/ZmHtm_Popup.h"
#include "sandbox/SnxScanHost.h"
#include "sandbox/ToasterSnxScan.h"
#include "settings/SettingsPasswordGate.h"

namespace {

// HTMLayout calls handle_timer only for behaviours that subscribe to HANDLE_TIMER.
constexpr UINT kSubscription = HANDLE_BEHAVIOR_EVENT | HANDLE_TIMER;
constexpr UINT_PTR kScanTimer = 10030;
constexpr UINT_PTR kDefaultAnswerTimer = 10032;
constexpr UINT kDefaultAnswerMilliseconds = 5000;
constexpr int32_t kScanEnded = 1;
constexpr int32_t kAnswerGoOn = 1;
constexpr int32_t kAnswerRestart = 2;
constexpr char kStageAttribute[] = "current_stage";
constexpr char16_t kSecondStage[] = u"2";

HWND WindowOf(HELEMENT element) { return htmlayout::dom::element(element).get_element_hwnd(true); }

// As a click on an element carrying the command "close": the popup goes.
void ClosePopup(HELEMENT element) {
  if (ZmHtm_Base* window = ZmHtm_Base::FromHwnd(WindowOf(element))) {
    ZmHtm_Command close(u"close");
    window->HandleHtmlCommand(close);
  }
}

// In HTMLayout a period of 0 stops the element's timer with that id.
void StopTimer(HELEMENT element, UINT_PTR id) { htmlayout::dom::element(element).set_timer(0, id); }

}  // namespace

ZmBehav_SnxScan::ZmBehav_SnxScan(ZmAppContext& context, SnxScanHost& host)
    : ZmBehav("ZmBehav_SnxScan", kSubscription), context_(context), host_(host) {}

// The pointer leads into the toaster, so it must not be used once the popup is closed.
const AutoSandboxScanRecord* ZmBehav_SnxScan::GetScanRecord(HELEMENT element) {
  auto* scan = dynamic_cast<ToasterSnxScan*>(ZmHtm_Base::FromHwnd(WindowOf(element)));
  return scan != nullptr ? &scan->Record() : nullptr;
}

void ZmBehav_SnxScan::attached(HELEMENT element) {
  SubscribeToNotification(AppEvent::kSandboxScanProgress, element);
  if (const AutoSandboxScanRecord* record = GetScanRecord(element)) {
    if (htmlayout::dom::element name = GetElementByIdInSameWindowOf(element, u"file_name"); name.is_valid()) {
      name.set_text(record->fileName.c_str());
      name.update(true);
    }
  }
}

BOOL ZmBehav_SnxScan::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  if (params.timerId == kDefaultAnswerTimer) {
    // The page marks its own default by class. Posting a click there leaves the choice of answer
    // to the page instead of fixing it here.
    const htmlayout::dom::element answer = htmlayout::dom::element(element).find_first(".auto_complete_default");
    if (answer.is_valid()) {
      answer.post_event(BUTTON_CLICK, 0, answer);
    }
  }
  return ZmBehav::handle_timer(element, params);
}

void ZmBehav_SnxScan::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event == AppEvent::kSandboxScanProgress) {
    OnScanProgress(element);
    return;
  }
  ZmBehav::OnChannelNotify(element, event);
}

void ZmBehav_SnxScan::OnScanProgress(HELEMENT element) {
  StopTimer(element, kScanTimer);
  const AutoSandboxScanRecord* record = GetScanRecord(element);
  if (record == nullptr) {
    return;
  }
  if (record->progressState != kScanEnded) {
    // Copies: closing the popup deletes its record.
    const std::u16string fileName = record->fileName;
    const int32_t result = record->resultValue;
    ClosePopup(element);
    host_.ShowMalwareBlocked(fileName, result);
    return;
  }
  htmlayout::dom::element stage(element);
  // The attribute comes first because OnClose later tells the stages apart by it. The element and
  // window are then updated before FitToContent, so that the popup is sized to the new stage.
  stage.set_attribute(kStageAttribute, kSecondStage);
  stage.update(true);
  HTMLayoutUpdateWindow(WindowOf(element));
  ZmToasterManager* toasters = host_.Toasters();
  // The default answer's timer starts only when the popup is found by its owner id; otherwise the
  // second stage waits for the user.
  if (auto* popup =
          toasters != nullptr ? dynamic_cast<ZmHtm_Popup*>(toasters->FindPopupByOwnerId(record->ownerId)) : nullptr) {
    popup->FitToContent();
    stage.set_timer(kDefaultAnswerMilliseconds, kDefaultAnswerTimer);
  }
}

bool ZmBehav_SnxScan::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  // Stops before the name is looked at, so any command cancels the default answer. Opening the
  // settings 3 seconds into the 5 leaves the popup waiting for the user.
  StopTimer(element, kDefaultAnswerTimer);
  if (name == u"create_exclusion" || name == u"ok") {
    OnOk(element);
  } else if (name == u"restart_timer" || name == u"restart") {
    OnRestart(element);
  } else if (name == u"terminate") {
    OnTerminate(element);
  } else if (name == u"settings") {
    OnSettings();
  } else if (name == u"close") {
    // "report" passes the test below and counts as handled, though nothing but the timer stop
    // happens for it.
    OnClose(element);
  } else if (name != u"report") {
    return false;
  }
  return true;
}

void ZmBehav_SnxScan::OnOk(HELEMENT element) {
  if (const AutoSandboxScanRecord* record = GetScanRecord(element)) {
    // The answer goes before the close, which deletes the record it reads.
    Answer(*record, kAnswerGoOn);
    ClosePopup(element);
  }
}

void ZmBehav_SnxScan::OnRestart(HELEMENT element) {
  if (const AutoSandboxScanRecord* record = GetScanRecord(element)) {
    Answer(*record, kAnswerRestart);
    ClosePopup(element);
  }
}

void ZmBehav_SnxScan::OnTerminate(HELEMENT element) {
  if (const AutoSandboxScanRecord* record = GetScanRecord(element)) {
    AddExclusion(*record);
    Answer(*record, kAnswerGoOn);
  }
}

// What closing means depends on the stage: in the second it is the same as a restart, answer 2;
// before that it excludes the program and answers 1. In the first stage the popup closes even
// without a record.
void ZmBehav_SnxScan::OnClose(HELEMENT element) {
  const char16_t* stage = htmlayout::dom::element(element).get_attribute(kStageAttribute);
  if (stage != nullptr && std::u16string_view(stage) == kSecondStage) {
    OnRestart(element);
    return;
  }
  if (const AutoSandboxScanRecord* record = GetScanRecord(element)) {
    AddExclusion(*record);
    Answer(*record, kAnswerGoOn);
  }
  ClosePopup(element);
}

void ZmBehav_SnxScan::OnSettings() {
  // The gate comes before the dialog, and only a result of 1 from the dialog announces saved
  // settings.
  if (!host_.PassSettingsGate(kAreaProtectionSettings)) {
    return;
  }
  if (host_.RunAutoSandboxSettings() == 1) {
    host_.Services().OnSettingsSaved();
  }
}

void ZmBehav_SnxScan::Answer(const AutoSandboxScanRecord& record, int32_t answer) {
  // Without an engine nothing is sent, and the caller is not told.
  if (IZemroCore* core = context_.Core()) {
    core->AnswerAutoSandboxScan(0, record.firstAnswerId, record.secondAnswerId, answer);
  }
}

void ZmBehav_SnxScan::AddExclusion(const AutoSandboxScanRecord& record) {
  if (IZemroCore* core = context_.Core()) {
    core->AddAutoSandboxExclusion(0, record);
  }
}
