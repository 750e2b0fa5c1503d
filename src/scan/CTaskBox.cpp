/*
 * Shows one scan task as a box on a page and keeps it in step with the task's sessions in the log.
 * Update drives it: it reads a session, turns its state into the one to show, lets SetState
 * rebuild the caption when needed and then writes the progress. SetState replaces the caption's
 * contents, so the elements found before it are looked up again each time. The set of seen active
 * tasks is shared beyond the single box and decides whether a finished scan is still shown as
 * finished.
 */
#include "scan/CTaskBox.h"

#include <string>
#include <string_view>
#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/RunningScanRefresh.h"
#include "scan/ScanElementHelpers.h"
#include "win32/Recorders.h"

namespace {

constexpr DWORD kTaskImageSize = 128;
constexpr DWORD kTaskTextSize = 1024;
constexpr DWORD kItemTextSize = 4096;
constexpr DWORD kProgressTextSize = 260;
constexpr DWORD kValueChangeEvent = 0x800E;

struct StatePresentation {
  const char16_t* templateId;
  const char16_t* statusWord;
  UINT text;
  bool endsWithComma;
};

// Indexed directly by the state number, so the rows must keep the order of the kScanTask
// constants. The 0 in the ready row is never looked up, because that state has no status element.
constexpr StatePresentation kPresentations[] = {
    {u"scanbox_capt_ready", u"ready", 0, false},     {u"scanbox_capt_active", u"running", 276, false},
    {u"scanbox_capt_active", u"paused", 487, false}, {u"scanbox_capt_active", u"suspend", 374, false},
    {u"scanbox_capt_end", u"canceled", 496, true},   {u"scanbox_capt_end", u"complete", 277, true},
};

// Relies on running, paused and suspended being neighbouring numbers; a new state placed between
// them would count as active.
bool IsActiveState(int32_t state) { return state >= kScanTaskRunning && state <= kScanTaskSuspended; }
bool IsEndState(int32_t state) { return state == kScanTaskCanceled || state == kScanTaskComplete; }

std::u16string ReadTaskImage(TaskBoxHost& host, const std::u16string& task) {
  IZemroCore* core = host.Context().Core();
  char16_t image[kTaskImageSize] = {};
  if (core != nullptr) {
    core->GetTaskPropertyString(task.c_str(), settings_keys::kTaskImage, image, kTaskImageSize);
  }
  // Cuts the text at the buffer's end even if the call filled it completely. Without a core the
  // image is simply empty.
  image[kTaskImageSize - 1] = u'\0';
  return image;
}

void SetMark(htmlayout::dom::element& element, const char* name, bool present) {
  if (present) {
    element.set_attribute(name, u"");
  } else {
    element.remove_attribute(name);
  }
}

}  // namespace

// The task is copied here and not moved: the order in which arguments are evaluated is not fixed,
// so a move could empty it before ReadTaskImage reads it.
CTaskBox::CTaskBox(TaskBoxHost& host, std::u16string task, bool special, bool areasLabel)
    : CTaskBox(host, task, ReadTaskImage(host, task), special, areasLabel) {}

CTaskBox::CTaskBox(TaskBoxHost& host, std::u16string task, std::u16string image, bool special, bool areasLabel)
    : host_(host),
      task_(std::move(task)),
      image_(std::move(image)),
      kind_(GetSpecialTaskKind(task_.c_str(), image_.c_str())),
      special_(special),
      areasLabel_(areasLabel) {}

void CTaskBox::SetCaption(HELEMENT caption) {
  caption_ = caption;
  firstUpdate_ = true;
}

// Sets firstUpdate_, so the next Update redraws the box even though lastState_ already says
// running.
void CTaskBox::MarkStarted(int32_t session) {
  session_ = session;
  firstUpdate_ = true;
  lastState_ = kScanTaskRunning;
}

// Returns whether the box is to be shown. The default task gets default_scan and loses hidden, a
// task that is neither default nor of the explorer kind gets the reverse, and an explorer task
// that is not the default keeps its marks untouched.
bool CTaskBox::ApplyDefaultMarker() {
  IZemroCore* core = host_.Context().Core();
  const bool isDefault = core != nullptr && GetDefaultScan(*core) == task_;
  const bool shown = isDefault || kind_ == kExplorerTaskKind;
  if (caption_.is_valid() && (isDefault || !shown)) {
    SetMark(caption_, "default_scan", isDefault);
    SetMark(caption_, "hidden", !isDefault);
  }
  return shown;
}

// Returns whether the page should ask again: true while the scan is active, and also when the
// session could not be read, so that a passing failure does not stop the refreshing.
bool CTaskBox::Update(HELEMENT page, bool force, TaskBoxOwner* owner) {
  if (!ApplyDefaultMarker()) {
    return false;
  }
  SessionReading reading;
  if (!ReadSession(force, reading)) {
    return true;
  }
  int32_t state = reading.state;
  bool changed = false;
  if (firstUpdate_ || force) {
    session_ = reading.session;
    // On a first or forced update an old result should not look like news. A canceled scan falls
    // back to ready, and so does a complete one, unless the task was seen active or the box shows
    // areas.
    const bool showEnd = SeenActiveTasks().contains(task_) || areasLabel_;
    if (state == kScanTaskCanceled || (state == kScanTaskComplete && !showEnd)) {
      state = kScanTaskReady;
    }
    changed = true;
  }
  if (IsEndState(state) || changed || state != lastState_) {
    SetState(state);
    changed = true;
  }
  if (IsEndState(state) && owner != nullptr) {
    owner->OnScanFinished(page, caption_);
  }
  if (state != kScanTaskReady) {
    ShowProgress(reading, state, changed);
  }
  return IsActiveState(state);
}

// FindNext refills the fields of reading through the pointers given to the first call, so they
// must stay alive until FindClose. The loop stops at the first active session; otherwise the
// values last filled in remain. Any error but the normal end of the list makes the reading fail.
bool CTaskBox::ReadSession(bool force, SessionReading& reading) {
  IZemroLog* log = host_.Context().Log();
  if (log == nullptr) {
    return false;
  }
  reading.session = force ? 0 : session_;
  std::u16string item(kItemTextSize, u'\0');
  HANDLE find = nullptr;
  if (log->FindFirstTaskSession(&reading.session, nullptr, task_.c_str(), kTaskGuidSize, nullptr, nullptr, nullptr,
                                &reading.infected, nullptr, nullptr, &reading.state, nullptr, &reading.percent,
                                item.data(), kItemTextSize, 0, &find, 0, 0, 0, 0) != ERROR_SUCCESS) {
    return false;
  }
  DWORD status = ERROR_SUCCESS;
  bool active = false;
  while (!active && (status = log->FindNext(find)) == ERROR_SUCCESS) {
    active = IsActiveState(reading.state);
  }
  log->FindClose(find);
  item.back() = u'\0';
  reading.item = item.c_str();
  return active || status == ERROR_NO_MORE_ITEMS;
}

// States outside the table are dropped before it is indexed. An early return leaves firstUpdate_
// set, so the next Update tries the full redraw again.
void CTaskBox::SetState(int32_t state) {
  if (!caption_.is_valid() || state < kScanTaskReady || state > kScanTaskComplete) {
    return;
  }
  ApplyStateMarks(state);
  LoadCaptionTemplate(kPresentations[state].templateId);
  FindStateElements(state);
  if (status_.is_valid()) {
    const StatePresentation& presentation = kPresentations[state];
    std::u16string text = htmlui::LanguageString(presentation.text);
    if (presentation.endsWithComma) {
      text += u", ";
    }
    status_.set_text(text.c_str());
  }
  if (resume_.is_valid()) {
    state == kScanTaskPaused ? EnableElement(resume_) : DisableElement(resume_);
  }
  if (pause_.is_valid()) {
    state == kScanTaskRunning ? EnableElement(pause_) : DisableElement(pause_);
  }
  // Has to be set before Fill, which reads lastState_ to decide whether the comment and the report
  // belong in the box.
  lastState_ = state;
  firstUpdate_ = false;
  Fill();
  host_.AnnounceFocus(caption_.get_element_hwnd(true));
}

// Ready forgets the task and its session, and an active state remembers the task. The end states
// leave the set alone, which is how a later first Update can still show a complete scan.
void CTaskBox::ApplyStateMarks(int32_t state) {
  SetTaskBoxStatus(host_.Context().Core(), caption_, kPresentations[state].statusWord, task_);
  if (state == kScanTaskReady) {
    SeenActiveTasks().erase(task_);
    session_ = 0;
  } else if (IsActiveState(state)) {
    SeenActiveTasks().insert(task_);
  }
  if (state == kScanTaskSuspended) {
    host_.ScanTracker().Refresh();
  }
}

// When the pool has no such entry, the caption keeps its present contents.
bool CTaskBox::LoadCaptionTemplate(std::u16string_view id) {
  std::string html;
  if (!host_.PoolEntry(id, html)) {
    return false;
  }
  caption_.set_html(html);
  return true;
}

void CTaskBox::FindStateElements(int32_t state) {
  // The caption's contents were replaced: what the box held of them is gone.
  status_ = pause_ = resume_ = infected_ = file_ = {};
  DropProgressElements();
  if (state == kScanTaskReady) {
    return;
  }
  status_ = caption_.find_first(".status");
  pause_ = caption_.find_first(".pause");
  resume_ = caption_.find_first(".resume");
  infected_ = caption_.find_first(".infected");
  if (IsActiveState(state)) {
    progress_ = caption_.find_first(u"[type=\"progress\"]");
    percent_ = caption_.find_first(".percent");
  }
  if (state == kScanTaskRunning || state == kScanTaskPaused) {
    file_ = caption_.find_first(".file");
  }
}

void CTaskBox::DropProgressElements() {
  progress_ = {};
  percent_ = {};
}

void CTaskBox::ShowProgress(const SessionReading& reading, int32_t state, bool changed) {
  // A reading of 1 is drawn as 2 on the bar, while the attribute and the text still say 1.
  const int32_t shownPercent = reading.percent == 1 ? 2 : reading.percent;
  if (progress_.is_valid() && (changed || reading.percent != lastPercent_)) {
    caption_.set_attribute("percent", crt::FormatW(u"%d", reading.percent).c_str());
    SetMark(caption_, "paused", state == kScanTaskPaused);
    caption_.set_attribute("infected_count", crt::FormatW(u"%d", static_cast<int32_t>(reading.infected)).c_str());
    progress_.set_value(json::value(shownPercent));
    if (percent_.is_valid()) {
      percent_.set_text((crt::FormatW(u"%d", reading.percent) + u"%").c_str());
    }
    AnnounceProgress();
  }
  if (infected_.is_valid() && (changed || reading.infected != lastInfected_)) {
    infected_.set_text(crt::Utf8ToUtf16(std::to_string(reading.infected)).c_str());
  }
  IZemroCore* core = host_.Context().Core();
  if ((state == kScanTaskRunning || state == kScanTaskPaused) && file_.is_valid() && core != nullptr) {
    char16_t text[kProgressTextSize] = {};
    core->GetTaskProgressText(0, reading.item.c_str(), text, kProgressTextSize);
    text[kProgressTextSize - 1] = u'\0';
    file_.set_text(text);
  }
  lastPercent_ = shownPercent;
  lastInfected_ = reading.infected;
}

void CTaskBox::AnnounceProgress() {
  // Names the progress element by its uid, so progress_ must be valid here; ShowProgress calls
  // this only after checking it.
  NotifyWinEvent(kValueChangeEvent, caption_.get_element_hwnd(true), static_cast<LONG>(progress_.get_element_uid()), 0);
}

// Tells failure apart from an empty text through read, so callers can leave an element as it is
// when nothing was read.
std::u16string CTaskBox::ReadTaskText(const char16_t* name, DWORD size, bool& read) {
  IZemroCore* core = host_.Context().Core();
  std::u16string text(size, u'\0');
  read = core != nullptr && core->GetTaskPropertyString(task_.c_str(), name, text.data(), size) == ERROR_SUCCESS;
  text.back() = u'\0';
  return text.c_str();
}

void CTaskBox::Fill() {
  if (!caption_.is_valid()) {
    return;
  }
  caption_.set_attribute("taskID", task_.c_str());
  bool read = false;
  const std::u16string label =
      ReadTaskText(areasLabel_ ? settings_keys::kTaskScanAreas : settings_keys::kTaskLabel, kTaskTextSize, read);
  if (htmlayout::dom::element element = caption_.find_first(".label"); element.is_valid() && read) {
    element.set_text(label.c_str());
  }
  if (lastState_ != kScanTaskReady) {
    return;
  }
  const std::u16string comment = ReadTaskText(settings_keys::kTaskComment, kTaskTextSize, read);
  if (htmlayout::dom::element element = caption_.find_first(".comment"); element.is_valid() && read) {
    element.set_text(comment.c_str());
  }
  const std::u16string report = ReadTaskText(settings_keys::kTaskReport, kTaskTextSize, read);
  if (read) {
    // Only the exact text "None" counts as no report; when the read fails, the mark stays as it
    // was.
    SetMark(caption_, "has_report", report != u"None");
  }
}
