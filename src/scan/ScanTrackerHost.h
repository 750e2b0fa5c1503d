#pragma once

// What the running-scan tracker needs of the application that holds it. The application's own objects are handed
// as they are: its context (the engine and the full-screen check), its services (the command queue), the window
// whose thread runs the tracker's timer and the toaster manager (its permission for a new scan-progress toaster);
// the windows the tracker watches and the toaster it opens are the application's to find.

#include <string>

#include "crt/WinTypes.h"

class CWnd;
class ZmAppContext;
class ZmAppServices;
class ZmToasterManager;

class ScanTrackerWindows {
 public:
  struct MainWindowView {
    bool exists = false;
    HWND window = nullptr;
    bool visible = false;
    // The page the main window shows ("page_scan").
    std::u16string page;
  };

  virtual ~ScanTrackerWindows() = default;

  virtual MainWindowView MainWindow() = 0;
  // True while the current smart scan is scanning.
  virtual bool IsSmartScanRunning() = 0;
  // The tray's explorer-scan window, whose task-bar button shows an explorer scan's progress; null when none.
  virtual HWND ExplorerScanWindow() = 0;
  // The open scan-progress toaster's window; null when none is open or it is closing.
  virtual HWND ProgressToaster() = 0;
  // Slides the open scan-progress toaster out.
  virtual void CloseProgressToaster() = 0;
  // Asks the tray for a scan-progress toaster at 0 %: `title` is markup already, `task` its page's init_param.
  virtual void ShowProgressToaster(const std::u16string& title, const std::u16string& task) = 0;
};

struct ScanTrackerHost {
  ZmAppContext& context;
  ZmAppServices& services;
  // Null handle before the window exists.
  const CWnd& timerWindow;
  // The toaster's close button takes the permission away, the tracker's refresh gives it back.
  ZmToasterManager& toasters;
  ScanTrackerWindows& windows;
};
