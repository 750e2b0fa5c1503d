/*
 * Runs the scan page's logic over several task boxes instead of one. A task-change notification
 * rebuilds the whole list, and a timer on the page element posts the refresh event that the base
 * class answers by calling RefreshBoxes here. Commands climb from the clicked element to its
 * caption and find the box as the caption's element object. SeenActiveTasks keeps a finished scan
 * listed until its page is detached.
 */
#include "scan/ui/ZmBehav_ExplorerScans.h"

#include <string>
#include <utility>

#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "scan/RunningScanRefresh.h"
#include "scan/ScanElementHelpers.h"
#include "scan/ui/ScanPageHost.h"
#include "scan/ui/ZmDlg_ExplorerScan.h"
#include "win32/MessageQueue.h"

namespace {

// The cast is unchecked: a caption given here must carry a CTaskBox as its element object, or
// none.
CTaskBox* BoxOfCaption(const htmlayout::dom::element& caption) {
  return caption.is_valid() ? static_cast<CTaskBox*>(GetElementObject(caption)) : nullptr;
}

// Tests a range, so it depends on the order of the state constants from running to suspended.
bool IsBeingFollowed(int32_t state) { return state >= kScanTaskRunning && state <= kScanTaskSuspended; }

}  // namespace

ZmBehav_ExplorerScans::ZmBehav_ExplorerScans(ZmAppContext& context, ScanPageHost& host)
    : ZmBehav_PageScan("ZmBehav_ExplorerScans", kSubscription | HANDLE_TIMER, context, host) {}

// The base destructor stops timers too, but by then its virtual call reaches only the base
// version, which knows nothing of these element timers. A period of 0 stops a timer.
ZmBehav_ExplorerScans::~ZmBehav_ExplorerScans() {
  for (HELEMENT page : refreshing_) {
    htmlayout::dom::element(page).set_timer(0, kExplorerRefreshTimer);
  }
}

void ZmBehav_ExplorerScans::detached(HELEMENT element) {
  // Runs first and, through the virtual StopRefreshTimer, ends this page's element timer as well.
  ZmBehav_PageScan::detached(element);
  if (const auto found = boxes_.find(element); found != boxes_.end()) {
    for (const std::unique_ptr<CTaskBox>& box : found->second) {
      // Forgotten with the page, so a window opened later lists the task only if it is active
      // then. The ids are read from the boxes, so this precedes erasing them.
      SeenActiveTasks().erase(box->Task());
    }
    boxes_.erase(found);
  }
}

BOOL ZmBehav_ExplorerScans::on_timer(HELEMENT element, UINT_PTR timerId) {
  if (timerId != kExplorerRefreshTimer) {
    return FALSE;
  }
  // Posted rather than refreshed in place; the base class's handle_event does the refresh and
  // stops the timer once no box is active.
  htmlayout::dom::element(element).post_event(kRefreshEvent);
  return TRUE;
}

bool ZmBehav_ExplorerScans::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  if (name == u"pause") {
    PauseTask(element, target);
    return true;
  }
  if (name == u"resume") {
    ResumeTask(element, target);
    return true;
  }
  // The boxes' one pause button toggles by its own box's state, as the window's pause and resume do.
  if (name == u"pause_resume") {
    const CTaskBox* box = BoxOfCaption(FindTaskCaption(element, target));
    if (box != nullptr && box->LastState() == kScanTaskPaused) {
      ResumeTask(element, target);
    } else {
      PauseTask(element, target);
    }
    return true;
  }
  return ZmBehav_PageScan::OnCommand(name, element, target);
}

void ZmBehav_ExplorerScans::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event != AppEvent::kTasksChanged || !IsAttached(element)) {
    return;
  }
  // Stopped for the rebuild and started again only if one of the new boxes is active.
  StopRefreshTimer(element);
  if (RebuildScanPage(*this, element)) {
    StartRefreshTimer(element);
  }
}

bool ZmBehav_ExplorerScans::RefreshBoxes(HELEMENT page, bool force) {
  bool active = false;
  for (const std::unique_ptr<CTaskBox>& box : BoxesOf(page)) {
    // An unforced refresh skips boxes whose last state is outside the followed range. The loop
    // doesn't end at the first active box, because each one needs its own update.
    if ((force || IsBeingFollowed(box->LastState())) && box->Update(page, force, this)) {
      active = true;
    }
  }
  return active;
}

void ZmBehav_ExplorerScans::FillTaskList(HELEMENT page) {
  // The boxes' captions go with the container's contents, so the boxes go too.
  if (htmlayout::dom::element container = GetElementByIdInSameWindowOf(page, u"s_boxes_ctnr"); container.is_valid()) {
    container.set_html("");
  }
  std::vector<std::unique_ptr<CTaskBox>>& boxes = boxes_[page];
  // Also done when there is no core, so no box outlives the caption removed above.
  boxes.clear();
  IZemroCore* core = Context().Core();
  if (core == nullptr) {
    return;
  }
  ForEachScanTask(*core, [&](LPCWSTR task) {
    if (IsTaskListed(task)) {
      // Held by pointer, so a box keeps its address when the vector grows while later tasks are
      // added.
      boxes.push_back(std::make_unique<CTaskBox>(Host(), task, true, true));
      BuildTaskBox(page, *boxes.back());
    }
    return true;
  });
}

void ZmBehav_ExplorerScans::BuildTaskCombo(HELEMENT, const std::u16string&) {}

void ZmBehav_ExplorerScans::StartRefreshTimer(HELEMENT page) {
  refreshing_.insert(page);
  htmlayout::dom::element(page).set_timer(kRefreshMilliseconds, kExplorerRefreshTimer);
}

void ZmBehav_ExplorerScans::StopRefreshTimer(HELEMENT page) {
  // Touches the element only if this page's timer was recorded as started, so a second stop does
  // nothing.
  if (refreshing_.erase(page) != 0) {
    htmlayout::dom::element(page).set_timer(0, kExplorerRefreshTimer);
  }
}

bool ZmBehav_ExplorerScans::IsRefreshTimerRunning(HELEMENT page) const { return refreshing_.contains(page); }

void ZmBehav_ExplorerScans::OnScanFinished(HELEMENT page, HELEMENT caption) {
  CTaskBox* box = BoxOfCaption(htmlayout::dom::element(caption));
  IZemroLog* log = Context().Log();
  if (box == nullptr || log == nullptr) {
    return;
  }
  const SessionVerdict verdict = GetSessionVerdict(*log, box->Session());
  htmlayout::dom::element element(caption);
  element.set_attribute("results", verdict == kSessionDetectionsFound   ? u"vir_found"
                                   : verdict == kSessionOnlyErrorsFound ? u"error"
                                                                        : u"not_found");
  element.update(true);
  // Errors alone open the results as well as detections do, provided the host allows it.
  if (verdict != kSessionNothingFound && Host().AutoOpensScanResults()) {
    OnFixNow(page, caption);
  }
}

// Lists temporary tasks only, and of those the ones seen active by this process or active in the
// log right now. The boot-time entry is ruled out first, and a task whose property cannot be read
// counts as not temporary.
bool ZmBehav_ExplorerScans::IsTaskListed(LPCWSTR task) {
  IZemroCore* core = Context().Core();
  if (core == nullptr || task == nullptr || std::u16string_view(task) == kBootTimePseudoTaskId) {
    return false;
  }
  int32_t temporary = 0;
  if (core->GetTaskPropertyInt(task, settings_keys::kTaskTemporaryTask, &temporary) != ERROR_SUCCESS ||
      temporary == 0) {
    return false;
  }
  if (SeenActiveTasks().contains(task)) {
    return true;
  }
  IZemroLog* log = Context().Log();
  int32_t session = 0;
  int32_t state = 0;
  return log != nullptr && FindActiveTaskSession(*log, task, session, state);
}

// Looks upwards from the clicked element, so each command finds its own box; the page itself does
// not matter here.
htmlayout::dom::element ZmBehav_ExplorerScans::FindTaskCaption(HELEMENT, HELEMENT source) {
  return htmlayout::dom::element(source).find_nearest_parent("caption");
}

void ZmBehav_ExplorerScans::OnFixNow(HELEMENT page, HELEMENT source) {
  const htmlayout::dom::element caption = FindTaskCaption(page, source);
  CTaskBox* box = BoxOfCaption(caption);
  // Session 0 means the box has no session to show.
  if (box == nullptr || box->Session() == 0) {
    return;
  }
  const HWND window = htmlayout::dom::element(page).get_element_hwnd(true);
  if (ZmHtm_Base::FromHwnd(window) != nullptr) {
    // Posted, so the results open after the present handler has returned. The caption travels as
    // its element uid, not as a pointer to it.
    PostMessageW(window, WM_ZM_EXPLORER_SCAN_FINISHED, static_cast<WPARAM>(box->Session()),
                 static_cast<LPARAM>(caption.get_element_uid()));
  }
}

const std::vector<std::unique_ptr<CTaskBox>>& ZmBehav_ExplorerScans::BoxesOf(HELEMENT page) { return boxes_[page]; }

void ZmBehav_ExplorerScans::PauseTask(HELEMENT page, HELEMENT source) {
  CTaskBox* box = BoxOfCaption(FindTaskCaption(page, source));
  IZemroCore* core = Context().Core();
  if (box != nullptr && core != nullptr) {
    core->PauseTask(box->Task().c_str(), 0);
    // Follows the request whatever the engine answered.
    Host().ScanTracker().Refresh();
  }
}

void ZmBehav_ExplorerScans::ResumeTask(HELEMENT page, HELEMENT source) {
  CTaskBox* box = BoxOfCaption(FindTaskCaption(page, source));
  IZemroCore* core = Context().Core();
  // The timer and the tracker are touched only if the engine accepted the resume.
  if (box != nullptr && core != nullptr && core->ResumeTask(box->Task().c_str(), 0) == ERROR_SUCCESS) {
    StartRefreshTimer(page);
    Host().ScanTracker().Refresh();
  }
}
