#include "scan/RunningScanTracker.h"

#include <string_view>

#include "com/ClassRegistry.h"
#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/SettingNames.h"
#include "scan/ScanTasks.h"
#include "utilities/SystemFacts.h"
#include "win32/MessageQueue.h"

namespace {

constexpr DWORD kTaskbarListContext = 23;
constexpr DWORD kTaskImageSize = 128;
constexpr std::u16string_view kScanPage = u"page_scan";
constexpr std::u16string_view kSmartScanPage = u"page_smart_scan";

// The timer procedure has no argument of its own to find the tracker by.
RunningScanTracker* g_timerTracker = nullptr;

}  // namespace

RunningScanTracker::RunningScanTracker(ScanTrackerHost& host) : host_(host) {}

RunningScanTracker::~RunningScanTracker() {
  StopTimer();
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
  // What the last refresh saw decides what the end of that scan opens.
  const bool afterSmartScan = kind_.smartScan;
  const bool mayOpenPage = !kind_.explorer && !kind_.screenSaver && !kind_.quickScan;
  kind_ = {};
  bool running = false;
  std::u16string task;
  if (host_.IsSmartScanRunning()) {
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
  trackedTask_ = running ? task : std::u16string();
  wasRunning_ = running;
  return trackedTask_;
}

std::u16string RunningScanTracker::FindActiveTask(bool& running) {
  IZemroCore* core = host_.Core();
  IZemroLog* log = host_.Log();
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
  kind_.server = server == 1;
  kind_.quickScan = IsQuickScanTask(task);
}

void RunningScanTracker::StartTimer() {
  const HWND window = host_.TimerWindow();
  if (window == nullptr) {
    return;
  }
  g_timerTracker = this;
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
    g_timerTracker->Refresh();
  }
}

void RunningScanTracker::SetTaskbarState(TBPFLAG state) {
  if (taskbarList_) {
    taskbarList_->SetProgressState(host_.MainWindow().window, state);
  }
}

void RunningScanTracker::OpenResultPage(bool afterSmartScan) {
  const ScanTrackerHost::MainWindowView mainWindow = host_.MainWindow();
  if (afterSmartScan) {
    if (!mainWindow.exists || !mainWindow.visible || mainWindow.page != kSmartScanPage) {
      host_.PostCommand(u"load_page:page_smart_scan");
    }
    return;
  }
  if (!mainWindow.exists || mainWindow.page == kScanPage) {
    return;
  }
  if (IZemroCore* core = host_.Core()) {
    core->SetUIString(u"default_scan", trackedTask_.c_str());
  }
  host_.PostCommand(u"load_page:page_scan");
}
