#pragma once

// The thread that turns the engine's shared refresh and language-change events into work on the UI thread: a
// refresh reloads the tray's theme and reports changed tasks, a language change reaches the main window's reload
// hook. It runs from the start until exit stops it, through a flag and the refresh event.

#include <atomic>

#include "crt/WinTypes.h"
#include "win32/UniqueHandle.h"

class CSystemTray;
class RunningScanTracker;
class ZmAppContext;
class Zm5_MainWnd;

// The engine's shared events the thread serves.
inline constexpr DWORD kUiRefreshEventId = 0x4002C;
inline constexpr DWORD kLanguageChangeEventId = 0x40058;

class EngineEventThread {
 public:
  // `mainWindow`: the main window as threads see it, null while it has none; the thread starts before it is made.
  EngineEventThread(ZmAppContext& context, CSystemTray& tray, RunningScanTracker& scanTracker,
                    const std::atomic<Zm5_MainWnd*>& mainWindow);
  ~EngineEventThread();
  EngineEventThread(const EngineEventThread&) = delete;
  EngineEventThread& operator=(const EngineEventThread&) = delete;

  void Start();
  // At most 1000 ms of waiting; the handle is closed in any case.
  void Stop();
  // Null before the start and after the stop.
  HANDLE Handle() const { return thread_.get(); }

  // The thread's procedure; 2 without its object.
  static DWORD Run(LPVOID thread);

 private:
  void Serve(const HANDLE (&events)[2]);
  // Scan tasks or their state changed.
  void OnTasksChanged();

  ZmAppContext& context_;
  CSystemTray& tray_;
  RunningScanTracker& scanTracker_;
  const std::atomic<Zm5_MainWnd*>& mainWindow_;
  // Set to 1 (interlocked) before the refresh event is signalled to end the thread.
  LONG volatile stop_ = 0;
  win32::UniqueHandle thread_;
};
