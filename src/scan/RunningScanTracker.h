#pragma once

// Follows the one scan that runs in the engine, whichever page started it and also while no scan page is
// open: while it runs a timer shows its progress on the task-bar button and, while the main window is hidden,
// in a progress toaster, and drives a smart scan whose page is hidden from stage to stage; when it ends the
// page with its result is opened. Callers refresh it after every start, pause, resume or stop and when the engine
// says the tasks changed. UI thread only.

#include <atomic>
#include <string>

#include "com/ComPtr.h"
#include "crt/WinTypes.h"
#include "scan/RunningScanRefresh.h"
#include "scan/ScanTrackerHost.h"
#include "scan/smartscan/SmartScanSharedState.h"
#include "shell/TaskbarList.h"

class IZemroCore;

// What kind of scan runs; an explorer, screen-saver or quick scan opens no page when it ends.
struct RunningScanKind {
  bool explorer = false;
  bool screenSaver = false;
  bool server = false;
  bool quickScan = false;
  bool smartScan = false;
};

class RunningScanTracker final : public RunningScanRefresh {
 public:
  static constexpr UINT_PTR kTimerId = 10020;
  static constexpr UINT kTimerPeriodMs = 500;
  // WM_APP's code for a toaster's progress value.
  static constexpr WPARAM kToasterProgressCode = 15;
  static constexpr int32_t kToasterStopped = -2;

  explicit RunningScanTracker(ScanTrackerHost& host);
  ~RunningScanTracker();
  RunningScanTracker(const RunningScanTracker&) = delete;
  RunningScanTracker& operator=(const RunningScanTracker&) = delete;

  // On Windows 7 or later, the shell's task-bar list, made once.
  void CreateTaskbarList();
  std::u16string Refresh() override;

  const std::u16string& TrackedTask() const { return trackedTask_; }
  const RunningScanKind& Kind() const { return kind_; }
  bool IsTimerRunning() const { return timer_ != 0; }
  ITaskbarList3* TaskbarList() const { return taskbarList_.Get(); }
  int32_t LastPercent() const { return lastPercent_; }

  // Shows the percent on the task-bar button and in the progress toaster, opening or closing the toaster as
  // the main window's state asks.
  void UpdateProgress(int32_t percent);
  // One tick of the timer.
  void Tick();

 private:
  static void OnTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

  // The running task, else the last task seen paused or suspended; empty when neither.
  std::u16string FindActiveTask(bool& running);
  void ReadTaskKind(IZemroCore& core, LPCWSTR task);
  void StartTimer();
  void StopTimer();
  void SetTaskbarState(TBPFLAG state);
  void OpenResultPage(bool afterSmartScan);
  bool IsSmartScanPageShown();
  // The percent of the smart scan; moves it to its next stage while its page is hidden.
  int32_t TickSmartScan(SmartScanSharedState& run);
  // The tracked task's percent, and whether none of its sessions is active any more; false when its sessions
  // cannot be read.
  bool ReadTaskPercent(int32_t& percent, bool& ended);
  // The explorer-scan window for an explorer scan, else the main window.
  HWND ProgressWindow();
  bool IsToasterWanted();
  void OpenProgressToaster();

  ScanTrackerHost& host_;
  com::ComPtr<ITaskbarList3> taskbarList_;
  std::u16string trackedTask_;
  int32_t session_ = 0;
  // Written on the user-interface thread; the engine's notifications read it on theirs to know a scan runs.
  std::atomic<UINT_PTR> timer_ = 0;
  HWND timerWindow_ = nullptr;
  RunningScanKind kind_;
  int32_t lastPercent_ = 0;
  // A scan that stays at 100 % for this many ticks is looked at again.
  int32_t ticksAt100_ = 0;
  bool wasRunning_ = false;
};
