#pragma once

// What the running-scan tracker needs of the application that holds it.

#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"

class ScanTrackerHost {
 public:
  struct MainWindowView {
    bool exists = false;
    HWND window = nullptr;
    bool visible = false;
    // The page the main window shows ("page_scan").
    std::u16string page;
  };

  virtual ~ScanTrackerHost() = default;

  // Null while the engine is not connected.
  virtual IZemroCore* Core() = 0;
  virtual IZemroLog* Log() = 0;
  // The window whose thread runs the tracker's timer; null before it exists.
  virtual HWND TimerWindow() = 0;
  virtual MainWindowView MainWindow() = 0;
  // True while the current smart scan is scanning.
  virtual bool IsSmartScanRunning() = 0;
  // Runs the application command later on the UI thread.
  virtual void PostCommand(const std::u16string& command) = 0;

  // The tray's explorer-scan window, whose task-bar button shows an explorer scan's progress; null when none.
  virtual HWND ExplorerScanWindow() = 0;
  // The toaster manager's permission for a new scan-progress toaster, which the toaster's close button takes.
  virtual void AllowProgressToaster() = 0;
  virtual bool IsProgressToasterAllowed() = 0;
  // The open scan-progress toaster's window; null when none is open or it is closing.
  virtual HWND ProgressToaster() = 0;
  // Slides the open scan-progress toaster out.
  virtual void CloseProgressToaster() = 0;
  // Asks the tray for a scan-progress toaster at 0 %: `title` is markup already, `task` its page's init_param.
  virtual void ShowProgressToaster(const std::u16string& title, const std::u16string& task) = 0;
  virtual bool IsFullscreenAppRunning() = 0;
};
