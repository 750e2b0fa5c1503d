#pragma once

// The headless driver of the running program, a developer's tool: nothing of it runs unless the environment
// variable ZM_DRIVER_SCRIPT names a script (uidriver/DriverScript.h). Once the program's main window is
// visible (or, started without its user interface, once its tray window exists) it reports the main window,
// the embedded browser's start and the icons of the notification area, then posts each line of the script as
// a page command through the tray's command post; after each it waits until the page a "load_page" line asks
// for is complete and the loop is idle, and writes a picture of every visible window into ZM_DRIVER_OUT ("out"
// when unset). After the last line it gives the tray's exit command. Every step is printed on standard
// output, one line starting with "uidriver: " each. A run that does not get through within a minute ends
// with a message on standard error and status 3.

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CSystemTray;

namespace uidriver {

class Watchdog;
class TickWindow;

// What the driver needs of the program.
struct DrivenProgram {
  CSystemTray& tray;
  // False when the program was started without its user interface: then no window is waited for.
  std::function<bool()> showsMainWindow;
};

class UiDriver {
 public:
  // Starts ticking on the calling thread, which must be the program's user-interface thread. Each step is
  // reported as a line on `report`.
  UiDriver(DrivenProgram program, std::vector<std::u16string> script, std::string pictureFolder, std::ostream& report);
  ~UiDriver();
  UiDriver(const UiDriver&) = delete;
  UiDriver& operator=(const UiDriver&) = delete;

  // One step of the run. A timer message calls it, so the thread's posted messages are all handled.
  void Tick();

 private:
  enum class Stage { kWaitingForStart, kRunningScript, kWaitingForPage, kDone };

  bool MainWindowVisible() const;
  // The tray window exists, so start-up has made the program's windows.
  bool StartedWithoutWindow() const;
  bool ExpectedPageLoaded() const;
  void PostNextCommand();
  void TakePictures();
  void Exit();
  std::string WhatDidNotHappen() const;
  void Say(const std::string& text);

  DrivenProgram program_;
  std::vector<std::u16string> script_;
  std::string pictureFolder_;
  std::ostream& report_;
  size_t nextCommand_ = 0;
  std::u16string expectedPage_;
  bool picturesTaken_ = false;
  // Read by the watchdog's thread for its message.
  std::atomic<Stage> stage_ = Stage::kWaitingForStart;
  std::unique_ptr<Watchdog> watchdog_;
  std::unique_ptr<TickWindow> ticks_;
};

// The driver the environment asks for, started on the calling thread; null when none is asked for. A script
// that cannot be read ends the process with a message on standard error and status 2.
std::unique_ptr<UiDriver> StartUiDriverIfAsked(DrivenProgram program);

}  // namespace uidriver
