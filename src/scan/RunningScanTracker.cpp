/*
 * Polls the engine's log and the smart scan's shared state to follow one running scan. Refresh
 * finds the scan, fills `kind_` and `trackedTask_`, and starts or stops the timer. A tick then
 * reads a percent, passes it to UpdateProgress and calls Refresh again once the scan looks
 * finished. Refresh recognises an end by comparing with `wasRunning_`, and then clears the
 * task-bar state and may open a result page. The task-bar list is optional: without it the toaster
 * still shows progress.
 */
#include "scan/RunningScanTracker.h"

#include <string_view>

#include "com/ClassRegistry.h"
#include "crt/ErrorCodes.h"
#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWnd.h"
#include "notify/core/ZmToasterManager.h"
#include "scan/ScanTasks.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "suite/util/CZemroUtil.h"
#include "utilities/SystemFacts.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

constexpr DWORD kTaskbarListContext = 23;
constexpr DWORD kTaskImageSize = 128;
constexpr DWORD kTaskLabelSize = 10000;
constexpr UINT kSmartScanTitleString = 8549;
constexpr int32_t kTicksAt100BeforeRefresh = 2;
constexpr const char16_t* kSmartScanToasterTask = u"smart_scan";
constexpr std::u16string_view kScanPage = u"page_scan";
constexpr std::u16string_view kSmartScanPage = u"page_smart_scan";

// The timer procedure has no argument of its own to find the tracker by.
RunningScanTracker* g_timerTracker = nullptr;

}  // namespace

RunningScanTracker::RunningScanTracker(ScanTrackerHost& host) : host_(host) {}

RunningScanTracker::~RunningScanTracker() {
  StopTimer();
  // KillTimer does not remove timer messages already posted, so the global pointer is cleared as
  // well and a late OnTimer finds no tracker.
  if (g_timerTracker == this) {
    g_timerTracker = nullptr;
  }
}

void RunningScanTracker::CreateTaskbarList() {
  if (taskbarList_ || !IsWindows7OrLater()) {
    return;
  }
  CoCreateInstance(CLSID_TaskbarList, nullptr, kTaskbarListContext, IID_ITaskbarList3, taskbarList_.PutVoid());
}

std::u16string RunningScanTracker::Refresh() {
  host_.toasters.scanProgressAllowed = true;
  // What the last refresh saw decides what the end of that scan opens.
  const bool afterSmartScan = kind_.smartScan;
  const bool mayOpenPage = !kind_.explorer && !kind_.screenSaver && !kind_.quickScan;
  kind_ = {};
  bool running = false;
  std::u16string task;
  if (host_.windows.IsSmartScanRunning()) {
    running = true;
    kind_.smartScan = true;
  } else {
    task = FindActiveTask(running);
  }
  if (!running) {
    StopTimer();
  } else if (timer_ == 0) {
    StartTimer();
    SetTaskbarState(TBPF_NORMAL);
  }
  if (wasRunning_ && !running) {
    SetTaskbarState(TBPF_NOPROGRESS);
    if (mayOpenPage) {
      OpenResultPage(afterSmartScan);
    }
  }
  // Assigned only after OpenResultPage, which still needs the ended scan's identifier. For a smart
  // scan `task` is empty, so callers get an empty string although a scan runs.
  trackedTask_ = running ? task : std::u16string();
  wasRunning_ = running;
  return trackedTask_;
}

std::u16string RunningScanTracker::FindActiveTask(bool& running) {
  IZemroCore* core = host_.context.Core();
  IZemroLog* log = host_.context.Log();
  if (core == nullptr || log == nullptr) {
    return {};
  }
  std::u16string active;
  ForEachScanTask(*core, [&](LPCWSTR task) {
    int32_t state = kScanTaskReady;
    if (!FindActiveTaskSession(*log, task, session_, state)) {
      return true;
    }
    active = task;
    // Only a running task ends the walk; a paused or suspended one is kept as a fallback that a
    // later active task replaces. With A paused and B running, the answer is B in either order.
    // With A alone, A is returned but `running` is false, so Refresh stops the timer.
    running = state == kScanTaskRunning;
    return !running;
  });
  if (!active.empty()) {
    ReadTaskKind(*core, active.c_str());
  }
  return active;
}

void RunningScanTracker::ReadTaskKind(IZemroCore& core, LPCWSTR task) {
  char16_t image[kTaskImageSize] = {};
  core.GetTaskPropertyString(task, settings_keys::kTaskImage, image, kTaskImageSize);
  int32_t server = 0;
  core.GetTaskPropertyInt(task, settings_keys::kServerTask, &server);
  const std::u16string_view imageName(image);
  kind_.explorer = imageName == u"menu";
  kind_.screenSaver = imageName == u"screensaver";
  // A server task gets no progress toaster, but unlike an explorer, screen-saver or quick scan it
  // still opens its page at the end.
  kind_.server = server == 1;
  kind_.quickScan = IsQuickScanTask(task);
}

void RunningScanTracker::StartTimer() {
  const HWND window = host_.timerWindow.GetSafeHwnd();
  if (window == nullptr) {
    return;
  }
  g_timerTracker = this;
  // KillTimer must name the window the timer was set on, so that window is stored instead of being
  // asked from the host again. If SetTimer fails, `timer_` stays 0 and the next Refresh that finds
  // a running scan tries again.
  timer_ = SetTimer(window, kTimerId, kTimerPeriodMs, &RunningScanTracker::OnTimer);
  timerWindow_ = timer_ != 0 ? window : nullptr;
}

void RunningScanTracker::StopTimer() {
  if (timer_ == 0) {
    return;
  }
  KillTimer(timerWindow_, kTimerId);
  timer_ = 0;
  timerWindow_ = nullptr;
}

void RunningScanTracker::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_timerTracker != nullptr) {
    g_timerTracker->Tick();
  }
}

void RunningScanTracker::Tick() {
  int32_t percent = 0;
  // Held for the whole tick, so the run's state stays alive through the stage work below even if
  // the current run is replaced meanwhile.
  const std::shared_ptr<SmartScanSharedState> run = kind_.smartScan ? CurrentSmartScan().load() : nullptr;
  if (run) {
    percent = TickSmartScan(*run);
  } else if (trackedTask_.empty() || kind_.smartScan) {
    if (lastPercent_ != 0) {
      UpdateProgress(0);
    }
    StopTimer();
    return;
  }
  bool ended = false;
  // When the sessions cannot be read, the tick changes nothing and the timer goes on, so the next
  // tick tries again.
  if (!run && !ReadTaskPercent(percent, ended)) {
    return;
  }
  UpdateProgress(percent);
  if (percent == 100) {
    ++ticksAt100_;
  }
  // The third tick counted at 100 triggers the refresh: counts 1 and 2 pass, 3 exceeds the limit.
  // At 500 ms a tick that is about a second and a half.
  if (ticksAt100_ > kTicksAt100BeforeRefresh) {
    ticksAt100_ = 0;
    Refresh();
  } else if (ended || (run && run->runState != kSmartScanScanning)) {
    // A scan that ended without a word from the engine would otherwise be followed forever and its page never
    // opened.
    Refresh();
  }
}

// Starts a stage only while the smart-scan page is not shown. When NextStage has nothing more to
// give, the run state leaves scanning, so this same call stops the timer and answers 100, and Tick
// then refreshes.
int32_t RunningScanTracker::TickSmartScan(SmartScanSharedState& run) {
  if (!IsSmartScanPageShown()) {
    SmartScanStatus status;
    int32_t overall = 0;
    run.QueryStatus(status, overall);
    if (status.hold == 0 && (status.state == 0 || status.state == 5)) {
      if (const SmartScanSharedState::Stage next = run.NextStage()) {
        next->Start();
      } else {
        run.runState = kSmartScanScanReport;
      }
    }
  }
  const int32_t percent = run.overallPercent;
  // While scanning, 42 is returned as it is; a value outside 0 to 99, such as 100 or -1, stops the
  // timer and is reported as 100.
  if (run.runState == kSmartScanScanning && percent >= 0 && percent <= 99) {
    return percent;
  }
  StopTimer();
  return 100;
}

bool RunningScanTracker::ReadTaskPercent(int32_t& percent, bool& ended) {
  IZemroLog* log = host_.context.Log();
  if (log == nullptr) {
    return false;
  }
  int32_t state = kScanTaskReady;
  HANDLE find = nullptr;
  if (log->FindFirstTaskSession(&session_, nullptr, trackedTask_.c_str(), kTaskGuidSize, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, &state, nullptr, &percent, nullptr, 0, 0, &find, 0, 0, 0,
                                0) != ERROR_SUCCESS) {
    return false;
  }
  bool active = false;
  // Each FindNext refills `state` and `percent` through the addresses given to
  // FindFirstTaskSession. Stopping at the first active session leaves that session's percent in
  // place. The range check relies on the running, paused and suspended states being consecutive
  // values.
  while (!active && log->FindNext(find) == ERROR_SUCCESS) {
    active = state >= kScanTaskRunning && state <= kScanTaskSuspended;
  }
  log->FindClose(find);
  ended = !active;
  return true;
}

void RunningScanTracker::UpdateProgress(int32_t percent) {
  if (trackedTask_.empty() && !kind_.smartScan) {
    return;
  }
  lastPercent_ = percent;
  const HWND progressWindow = ProgressWindow();
  if (taskbarList_ && progressWindow != nullptr && IsWindowVisible(progressWindow)) {
    taskbarList_->SetProgressValue(progressWindow, static_cast<ULONGLONG>(percent), 100);
  }
  const HWND toaster = host_.windows.ProgressToaster();
  const bool toasterShown = toaster != nullptr && IsWindowVisible(toaster);
  if (!IsToasterWanted()) {
    if (toasterShown) {
      host_.windows.CloseProgressToaster();
    }
    return;
  }
  if (toasterShown) {
    PostMessageW(toaster, WM_APP, kToasterProgressCode, static_cast<LPARAM>(percent));
    return;
  }
  IZemroCore* core = host_.context.Core();
  // These checks hold back only the opening of a toaster; one already visible got its value above.
  // Refresh sets `scanProgressAllowed` to true again.
  if (!host_.toasters.scanProgressAllowed || (core != nullptr && core->IsSilentMode() != 0) ||
      host_.context.Util().IsFullscreenAppRunning() != FALSE) {
    return;
  }
  OpenProgressToaster();
}

bool RunningScanTracker::IsToasterWanted() {
  const ScanTrackerWindows::MainWindowView mainWindow = host_.windows.MainWindow();
  // A quick scan gets its toaster even beside a visible main window; the other kinds need the
  // window hidden or without a handle.
  return mainWindow.exists && (mainWindow.window == nullptr || !mainWindow.visible || kind_.quickScan) &&
         !kind_.explorer && !kind_.screenSaver && !kind_.server;
}

void RunningScanTracker::OpenProgressToaster() {
  std::u16string title;
  if (kind_.smartScan) {
    title = htmlui::LanguageString(kSmartScanTitleString);
    // A smart scan has no task identifier, so this word stands in for the toaster. The next
    // Refresh overwrites it.
    trackedTask_ = kSmartScanToasterTask;
  } else if (IZemroCore* core = host_.context.Core()) {
    std::u16string label(kTaskLabelSize, u'\0');
    core->GetTaskPropertyString(trackedTask_.c_str(), settings_keys::kTaskLabel, label.data(), kTaskLabelSize);
    // Cuts the 10000-character buffer back to the text before its first null, so the padding never
    // reaches HtmlEscape.
    label.resize(std::u16string_view(label.c_str()).size());
    title = HtmlEscape(label);
  }
  host_.windows.ShowProgressToaster(title, trackedTask_);
}

bool RunningScanTracker::IsSmartScanPageShown() {
  const ScanTrackerWindows::MainWindowView mainWindow = host_.windows.MainWindow();
  return mainWindow.exists && mainWindow.visible && mainWindow.page == kSmartScanPage;
}

HWND RunningScanTracker::ProgressWindow() {
  return kind_.explorer ? host_.windows.ExplorerScanWindow() : host_.windows.MainWindow().window;
}

void RunningScanTracker::SetTaskbarState(TBPFLAG state) {
  if (taskbarList_) {
    taskbarList_->SetProgressState(ProgressWindow(), state);
  }
  if (state != TBPF_NOPROGRESS) {
    return;
  }
  const HWND toaster = host_.windows.ProgressToaster();
  if (toaster != nullptr && IsWindowVisible(toaster)) {
    // Tells the toaster how the scan ended: after a last percent of 100 it gets 100, after 60 it
    // gets `kToasterStopped`.
    PostMessageW(toaster, WM_APP, kToasterProgressCode, lastPercent_ >= 100 ? 100 : kToasterStopped);
  }
}

// After a smart scan the page is loaded even when the main window is missing or hidden. After
// another scan a missing window, or one already on the scan page, means nothing is opened.
void RunningScanTracker::OpenResultPage(bool afterSmartScan) {
  const ScanTrackerWindows::MainWindowView mainWindow = host_.windows.MainWindow();
  if (afterSmartScan) {
    if (!mainWindow.exists || !mainWindow.visible || mainWindow.page != kSmartScanPage) {
      host_.services.PostAppCommand(u"load_page:page_smart_scan");
    }
    return;
  }
  if (!mainWindow.exists || mainWindow.page == kScanPage) {
    return;
  }
  // Stored before the page load is posted, so the setting already names the ended scan when the
  // page opens.
  if (IZemroCore* core = host_.context.Core()) {
    core->SetUIString(u"default_scan", trackedTask_.c_str());
  }
  host_.services.PostAppCommand(u"load_page:page_scan");
}
