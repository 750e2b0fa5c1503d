#pragma once

// Follows the one scan that runs in the engine, whichever page started it and also while no scan page is
// open: while it runs a timer keeps looking and the task-bar button shows progress; when it ends the page
// with its result is opened. Callers refresh it after every start, pause, resume or stop and when the engine
// says the tasks changed. UI thread only.

#include <atomic>
#include <string>

#include "com/ComPtr.h"
#include "crt/WinTypes.h"
#include "scan/ScanTrackerHost.h"
#include "shell/TaskbarList.h"

// What kind of scan runs; an explorer, screen-saver or quick scan opens no page when it ends.
struct RunningScanKind {
  bool explorer = false;
  bool screenSaver = false;
  bool server = false;
  bool quickScan = false;
  bool smartScan = false;
};

class RunningScanTracker {
 public:
  static constexpr UINT_PTR kTimerId = 10020;
  static constexpr UINT kTimerPeriodMs = 500;

  explicit RunningScanTracker(ScanTrackerHost& host);
  ~RunningScanTracker();
  RunningScanTracker(const RunningScanTracker&) = delete;
  RunningScanTracker& operator=(const RunningScanTracker&) = delete;

  // On Windows 7 or later, the shell's task-bar list, made once.
  void CreateTaskbarList();
  // Looks for the running scan; answers the running task's identifier, empty when none runs or the smart
  // scan does.
  std::u16string Refresh();

  const std::u16string& TrackedTask() const { return trackedTask_; }
  const RunningScanKind& Kind() const { return kind_; }
  bool IsTimerRunning() const { return timer_ != 0; }
  ITaskbarList3* TaskbarList() const { return taskbarList_.Get(); }

 private:
  // Until the progress display comes, each tick looks again, so an end is seen without a notice from the
  // engine.
  static void OnTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

  // The running task, else the last task seen paused or suspended; empty when neither.
  std::u16string FindActiveTask(bool& running);
  void ReadTaskKind(IZemroCore& core, LPCWSTR task);
  void StartTimer();
  void StopTimer();
  void SetTaskbarState(TBPFLAG state);
  void OpenResultPage(bool afterSmartScan);

  ScanTrackerHost& host_;
  com::ComPtr<ITaskbarList3> taskbarList_;
  std::u16string trackedTask_;
  int32_t session_ = 0;
  // Written on the user-interface thread; the engine's notifications read it on theirs to know a scan runs.
  std::atomic<UINT_PTR> timer_ = 0;
  HWND timerWindow_ = nullptr;
  RunningScanKind kind_;
  bool wasRunning_ = false;
};
