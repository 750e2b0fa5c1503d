/*
 * Starts definitions and program updates on page commands and follows the running one on a timer.
 * attached() caches the elements of both boxes in a state per page and starts the timer; Tick()
 * then queries the engine through the host's UpdateStatusQuery and hands the result to
 * ShowProgress() or FinishUpdate(). Which box is running is kept not in that state but in the
 * page's "status" attribute, set by MarkRunning() and replaced by ResetBoxes(). Paths that finish
 * or reset an update also call ForgetKind() on the query, which belongs to the host and not to the
 * page.
 */
#include "pages/update/ZmBehav_PageUpdate.h"

#include <array>
#include <cmath>
#include <cstring>

#include "app/base/runtime/CheckedFormat.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "pages/update/AppendNoticeBox.h"
#include "pages/update/UpdateHost.h"
#include "settings/SettingsPasswordGate.h"
#include "win32/Recorders.h"

namespace {

constexpr UINT kStepTextString = 358;
constexpr UINT kIdleMessageString = 432;
constexpr UINT kIdleProgramStepString = 433;
constexpr UINT kIdleDefinitionsStepString = 434;
constexpr UINT kServiceNotReachableString = 252;
constexpr UINT kRebootCaptionString = 172;
constexpr DWORD kServiceNotReachable = 1753;
constexpr DWORD kAlreadyRunning = 183;
constexpr DWORD kDefinitionsIdSize = 512;
constexpr DWORD kProgramIdSize = 256;
constexpr size_t kStatusTextSize = 4096;
// The reboot question's caller flag for an update.
constexpr int32_t kUpdateRebootCaller = 16;
constexpr int32_t kNoInterstitial = -1;

htmlayout::dom::element Find(HELEMENT page, const char* selector) {
  return htmlayout::dom::element(page).find_first(selector);
}

// Elements the page lacks are skipped, so a page may leave out parts of a box.
void SetText(htmlayout::dom::element& element, const std::u16string& text) {
  if (element.is_valid()) {
    element.set_text(text.c_str(), text.size());
  }
}

void SetBar(htmlayout::dom::element& bar, int value) {
  if (bar.is_valid()) {
    bar.set_value(json::value(value));
  }
}

bool PageAsksForRunning(HELEMENT page) { return Find(page, ".box[status=\"running\"]").is_valid(); }

// Reads one flag out of the raw status record. A failed GetStatus counts as no restart wanted.
bool WantsRestart(IZemroCore& core) {
  std::array<BYTE, kStatusRecordSize> record{};
  if (core.GetStatus(record.data(), kStatusRecordSize) != 0) {
    return false;
  }
  DWORD flags2 = 0;
  // memcpy is used because the record is a plain byte array, with no guarantee that a DWORD at
  // this offset is aligned.
  std::memcpy(&flags2, record.data() + kStatusSecondFlagsOffset, sizeof(flags2));
  return (flags2 & kStatus2RestartRequired) != 0;
}

void ShowStartFailure(ZmAppContext& context, DWORD code) {
  const std::u16string text = code == kServiceNotReachable ? htmlui::LanguageString(kServiceNotReachableString)
                                                           : GetErrorText(context.Util(), code);
  ZmHtmMessageBox(text.c_str(), MB_OK | MB_ICONWARNING, 0, false, nullptr);
}

bool PasswordGranted(ZmAppContext& context) {
  // The answer starts as refused and only an exact 1 grants, so a prompt that leaves the value
  // alone refuses.
  int32_t granted = 0;
  AskSettingsPassword(context, &granted, kAreaUpdate, false, false);
  return granted == 1;
}

// The bar over all steps: the finished steps in full and the current one by its percent, never 0 once a step
// runs. A step count of 0 gives no bar at all.
std::optional<int> ProgressPercent(const UpdateStatusQuery::Progress& progress) {
  if (progress.stepCount == 0) {
    return std::nullopt;
  }
  // currentStep must be at least 1, which Tick() checks, because the finished steps are counted as
  // currentStep - 1. Step 2 of 4 at 50 percent gives 25 for the finished step plus trunc(12.5) =
  // 12, so 37.
  const float count = static_cast<float>(progress.stepCount);
  const float done = 100.0F / count * static_cast<float>(progress.currentStep - 1);
  const float current = std::trunc(static_cast<float>(progress.stepPercent) / count);
  const int value = static_cast<int>(std::trunc(done + current));
  return value == 0 ? 1 : value;
}

}  // namespace

ZmBehav_PageUpdate::ZmBehav_PageUpdate(ZmAppContext& context, UpdateHost& host)
    : ZmBehav("ZmBehav_PageUpdate", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT), context_(context), host_(host) {}

IZemroLog* ZmBehav_PageUpdate::Log() const { return context_.Log(); }

// The pointer leads into a std::map, so adding other pages leaves it valid. It dies when
// detached() erases this page.
ZmBehav_PageUpdate::PageState* ZmBehav_PageUpdate::StateOf(HELEMENT page) {
  const auto found = pages_.find(page);
  return found != pages_.end() ? &found->second : nullptr;
}

void ZmBehav_PageUpdate::attached(HELEMENT element) {
  PageState& state = pages_[element];
  // An element that is attached again starts with a fresh tick, message and command mark.
  state = PageState{};
  // The order follows KindElements: step line, message, progress bar, result. The ids ending in 2
  // belong to the definitions, those ending in 1 to the program.
  state.definitions = {Find(element, "#step2"), Find(element, "#downloading2"), Find(element, "#izms_progress"),
                       Find(element, "#izms_update_complete")};
  state.program = {Find(element, "#step1"), Find(element, "#downloading1"), Find(element, "#prog_progress"),
                   Find(element, "#prog_update_complete")};
  ShowRebootBox(element);
  // The answer is not used here; a box is marked running by a later Tick().
  host_.UpdateStatus().RefreshKind(context_.Core(), Log());
  htmlayout::dom::element(element).set_timer(kRefreshMilliseconds, kRefreshTimer);
}

void ZmBehav_PageUpdate::detached(HELEMENT element) {
  // A period of 0 stops the timer, so no tick is due for a page whose state is gone.
  htmlayout::dom::element(element).set_timer(0, kRefreshTimer);
  pages_.erase(element);
  ZmBehav::detached(element);
}

BOOL ZmBehav_PageUpdate::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  if (params.timerId != kRefreshTimer) {
    return ZmBehav::handle_timer(element, params);
  }
  if (PageState* state = StateOf(element)) {
    Tick(element, *state);
  }
  // TRUE keeps an HTMLayout timer going; FALSE would stop it.
  return TRUE;
}

void ZmBehav_PageUpdate::Tick(HELEMENT page, PageState& state) {
  ++state.tick;
  UpdateStatusQuery& query = host_.UpdateStatus();
  if (!PageAsksForRunning(page)) {
    // tick starts at 1 and is raised first, so a page without a running box first asks on its
    // third tick, when the count reaches 4, and then about every two seconds. MarkRunning() turns
    // down any kind but the two updates, which ends the tick.
    if (state.tick % 4 != 0 || !MarkRunning(page, query.RefreshKind(context_.Core(), Log()))) {
      return;
    }
  }
  UpdateStatusQuery::Progress progress;
  std::array<char16_t, kStatusTextSize> text{};
  int32_t kind = query.Query(context_.Core(), Log(), progress, text);
  if (Log() == nullptr) {
    return;
  }
  // The engine may report no update while a box is still marked running. The box then tells which
  // kind it was, so the outcome lands in the right place.
  if (kind == UpdateStatusQuery::kNone) {
    kind = Find(page, ".box[status=\"running\"]").test("#izms_update_box") ? UpdateStatusQuery::kDefinitions
                                                                           : UpdateStatusQuery::kProgram;
  }
  // An empty text keeps the previous message, so the last one received is still there for
  // FinishUpdate() to show as the outcome.
  if (text[0] != u'\0') {
    state.statusMessage = text.data();
  }
  if (progress.finishMarker != 0) {
    FinishUpdate(page, kind);
  } else {
    ShowProgress(state, kind, progress);
  }
  KindElements& elements = kind == UpdateStatusQuery::kDefinitions ? state.definitions : state.program;
  // Step 0 means there is no current step, and ProgressPercent() must not be called with it.
  if (progress.currentStep != 0) {
    if (const std::optional<int> percent = ProgressPercent(progress)) {
      SetBar(elements.progress, *percent);
    }
  }
  htmlayout::dom::element(page).update();
}

void ZmBehav_PageUpdate::ShowProgress(PageState& state, int32_t kind, const UpdateStatusQuery::Progress& progress) {
  KindElements& elements = kind == UpdateStatusQuery::kDefinitions ? state.definitions : state.program;
  // Until a message and a step have both arrived, the idle strings stay in place.
  if (state.statusMessage.empty() || !elements.step.is_valid() || !elements.message.is_valid() ||
      progress.currentStep == 0) {
    return;
  }
  SetText(elements.step,
          FormatCheckedW(htmlui::LanguageString(kStepTextString), progress.currentStep, progress.stepCount));
  SetText(elements.message, u"     " + state.statusMessage);
}

void ZmBehav_PageUpdate::FinishUpdate(HELEMENT page, int32_t kind) {
  PageState* state = StateOf(page);
  if (state == nullptr || (kind != UpdateStatusQuery::kDefinitions && kind != UpdateStatusQuery::kProgram)) {
    return;
  }
  KindElements& elements = kind == UpdateStatusQuery::kDefinitions ? state->definitions : state->program;
  // This has to come before ResetBoxes(), which clears the message. Here the message is parsed as
  // HTML, whereas ShowProgress() sets it as plain text.
  if (elements.result.is_valid()) {
    if (state->statusMessage.empty()) {
      elements.result.set_text(u"");
    } else {
      elements.result.set_html(crt::Utf16ToUtf8(state->statusMessage));
    }
  }
  SetBar(elements.progress, 100);
  // Taken now for RebootIfAsked(). Nothing below reads the state, so the calls in between may
  // change it.
  const bool userCommand = state->userCommand;
  ResetBoxes(page, u"complete");
  htmlayout::dom::element(page).update();
  host_.UpdateStatus().ForgetKind();
  IZemroCore* core = context_.Core();
  // The reboot question depends on IsRestartPending(), while ShowRebootBox() reads a flag of the
  // status record, so the two are decided separately.
  if (core != nullptr && core->IsRestartPending() != 0) {
    context_.RebootIfAsked(userCommand, kUpdateRebootCaller, false);
  }
  ShowRebootBox(page);
}

// Without a running box, the attributes and the focus stay as they are and only the texts and bars
// are reset.
void ZmBehav_PageUpdate::ResetBoxes(HELEMENT page, const char16_t* status) {
  host_.UpdateStatus().ForgetKind();
  if (htmlayout::dom::element running = Find(page, ".box[status=\"running\"]"); running.is_valid()) {
    running.set_attribute("status", status);
    htmlayout::dom::element definitionsBox = Find(page, "#izms_update_box");
    const htmlayout::dom::element programBox = Find(page, "#program_update_box");
    // MarkRunning() disabled one of these two boxes. Both are enabled again, so it need not be
    // known which one it was.
    if (definitionsBox.is_valid() && programBox.is_valid()) {
      definitionsBox.set_state(0, STATE_DISABLED);
      definitionsBox.remove_attribute("disabled");
      definitionsBox.update();
      EnableElement(programBox);
    }
    if (htmlayout::dom::element ok = Find(page, ".zm_button[name=\"ok\"]"); ok.is_valid()) {
      ok.set_state(STATE_FOCUS);
    }
  }
  PageState* state = StateOf(page);
  if (state != nullptr) {
    // Otherwise the next update would show this one's last message until it delivered its own.
    state->statusMessage.clear();
    SetText(state->definitions.step, htmlui::LanguageString(kIdleDefinitionsStepString));
    SetText(state->program.step, htmlui::LanguageString(kIdleProgramStepString));
    SetText(state->definitions.message, htmlui::LanguageString(kIdleMessageString));
    SetText(state->program.message, htmlui::LanguageString(kIdleMessageString));
    SetBar(state->definitions.progress, 0);
    SetBar(state->program.progress, 0);
  }
  htmlayout::dom::element(page).update();
}

bool ZmBehav_PageUpdate::MarkRunning(HELEMENT page, int32_t kind) {
  if (kind != UpdateStatusQuery::kDefinitions && kind != UpdateStatusQuery::kProgram) {
    return false;
  }
  const bool definitions = kind == UpdateStatusQuery::kDefinitions;
  htmlayout::dom::element running = Find(page, definitions ? "#izms_update_box" : "#program_update_box");
  htmlayout::dom::element other = Find(page, definitions ? "#program_update_box" : "#izms_update_box");
  if (running.is_valid()) {
    running.set_attribute("status", u"running");
  }
  // The other box is blocked so that a second update cannot be started from it meanwhile. It gets
  // both the state and the attribute, and ResetBoxes() takes both off the definitions box again.
  if (other.is_valid()) {
    other.set_state(STATE_DISABLED);
    other.set_attribute("disabled", u"");
    other.update();
  }
  return true;
}

void ZmBehav_PageUpdate::ShowRebootBox(HELEMENT page) {
  IZemroCore* core = context_.Core();
  // The page itself is the record that the notice was added: attached() and FinishUpdate() both
  // call this, and an existing #reboot_box stops the second call.
  if (core == nullptr || !WantsRestart(*core) || Find(page, "#reboot_box").is_valid()) {
    return;
  }
  const std::u16string caption = htmlui::LanguageString(kRebootCaptionString);
  std::u16string html;
  ZmAppServices* services = GetZmAppServices();
  // The handler supplies the notice's markup in html. If it does not answer true, nothing is
  // added.
  if (!caption.empty() && services != nullptr && services->CallOptionalHandler2(u"reboot_box", html)) {
    AppendNoticeBox(page, caption, html);
  }
}

bool ZmBehav_PageUpdate::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  PageState* state = StateOf(element);
  if (state != nullptr) {
    // FinishUpdate() passes this mark to RebootIfAsked(), which thereby learns that the user gave
    // a command on this page.
    state->userCommand = true;
  }
  if (name == u"show_interstitial_or_update") {
    ShowInterstitialOrUpdate(element);
  } else if (name == u"update_program") {
    StartProgramUpdate(element);
  } else if (name == u"update_definitions") {
    StartDefinitionsUpdate(element);
  } else if (name == u"cancel_update_defs" || name == u"cancel_update_prog") {
    ResetBoxes(element, u"waiting");
  } else if (name == u"ok") {
    OnUpdateOkCommand(target);
  } else {
    return false;
  }
  return true;
}

void ZmBehav_PageUpdate::StartDefinitionsUpdate(HELEMENT page) {
  IZemroCore* core = context_.Core();
  if (core == nullptr || !PasswordGranted(context_)) {
    return;
  }
  WCHAR id[kDefinitionsIdSize] = {};
  // Passed by address together with the buffer, so it must hold the capacity before the call.
  DWORD length = kDefinitionsIdSize;
  if (core->GetDefinitionsUpdateId(id, &length) != 0) {
    return;
  }
  const DWORD started = core->StartUpdate(id, 0);
  // An update that already runs counts as started: the box is marked and the timer follows it.
  // Other codes are shown to the user and leave the page as it was.
  if (started != 0 && started != kAlreadyRunning) {
    ShowStartFailure(context_, started);
    return;
  }
  if (htmlayout::dom::element cancel = Find(page, "#cancel_update_defs"); cancel.is_valid()) {
    cancel.set_state(STATE_FOCUS);
  }
  MarkRunning(page, UpdateStatusQuery::kDefinitions);
  htmlayout::dom::element(page).update();
}

void ZmBehav_PageUpdate::StartProgramUpdate(HELEMENT page) {
  IZemroCore* core = context_.Core();
  if (core == nullptr || !PasswordGranted(context_)) {
    return;
  }
  WCHAR id[kProgramIdSize] = {};
  DWORD length = kProgramIdSize;
  // One code carries both steps, so a failure to get the id is reported like a failed start.
  // StartDefinitionsUpdate() instead returns without a message when it gets no id.
  DWORD code = core->GetProgramUpdateId(id, &length);
  if (code == 0) {
    code = core->StartUpdate(id, 0);
  }
  if (code == 0) {
    MarkRunning(page, UpdateStatusQuery::kProgram);
    // In contrast to the definitions, an update that already runs neither marks the box here nor
    // shows a message. Tick() marks it once the query reports its kind.
    htmlayout::dom::element(page).update();
  } else if (code != kAlreadyRunning) {
    ShowStartFailure(context_, code);
  }
}

void ZmBehav_PageUpdate::ShowInterstitialOrUpdate(HELEMENT page) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  const int32_t offer = core->GetProgramUpdateOfferId();
  // Without an offer the host is not asked at all. When the host did show its page, that page
  // leads on to the update, so starting it here too would start it twice.
  if (offer == kNoInterstitial || !host_.ShowUpdateInterstitial(offer)) {
    StartProgramUpdate(page);
  }
}

void ZmBehav_PageUpdate::OnUpdateOkCommand(HELEMENT target) {
  // The page has two boxes, so the one to put back is found from the button pressed. This takes a
  // box from "complete" to "waiting".
  htmlayout::dom::element box = htmlayout::dom::element(target).find_nearest_parent(".box");
  if (box.is_valid()) {
    box.set_attribute("status", u"waiting");
    box.update();
  }
  host_.UpdateStatus().ForgetKind();
}
