#pragma once

// The headless driver of the running program, a developer's tool: nothing of it runs unless the environment
// variable ZM_DRIVER_SCRIPT names a script (uidriver/DriverScript.h). Once the program's main window is
// visible (or, started without its user interface, once its tray window exists) it reports the main window,
// the embedded browser's start, the icons of the notification area and whether the simulated engine keeps its
// journal, then posts each line of the script as a page command through the tray's command post; a line starting
// with "driver:" is a step of the driver's own instead (its "toaster" step hands a toaster request to the
// application's toaster manager, its "click" and "dialog" steps click in a modal dialog and end it, its "file" step
// picks the path the next file dialog answers, its "await" step waits for an element to show;
// src/DriverStep.h). A "load_page" line ("load_page:<page>" or "load_page(page=<page>)")
// whose page is in no resource module is not posted; for the others it waits until the page is complete and the loop is
// idle. After each command it reports what the command did (the page loaded, windows opened or closed, the engine calls
// journaled, the steps the program only recorded), waits while a toaster slides, reports every open toaster (rectangle,
// state, page) and writes a picture of every visible window that changed since its last one into ZM_DRIVER_OUT
// ("out" when unset; src/PictureSeries.h). After the last line
// it gives the tray's exit command; when a command failed (its page does not exist or was not loaded, it could
// not be posted, or a driver step was malformed) it ends the run instead, with status 4. Every step is
// printed on standard output, one line starting with "uidriver: " each. A run that does not get through
// within a minute ends with a message on standard error and status 3.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "uidriver/DrivenProgram.h"
#include "win32/Menus.h"

namespace uidriver {

class CommandEffects;
class EngineJournal;
class PictureSeries;
class Watchdog;
class TickWindow;

inline constexpr int kFailedCommandStatus = 4;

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
  // kWaitingForCommand: posted, not yet handled; kWaitingForPage: the frame is loading the page asked for;
  // kSettling: done, waiting for the toasters to stop sliding before the pictures.
  enum class Stage {
    kWaitingForStart,
    kRunningScript,
    kWaitingForCommand,
    kWaitingForPage,
    kWaitingForDialog,
    kLocatingInDialog,
    kWaitingForSampleRead,
    // A connection step: until the program polled the firewall after it.
    kWaitingForPoll,
    // A page control's command runs, perhaps in a modal loop of its own, until it returns.
    kRunningChildCommand,
    // An await step: until a shown page holds the element.
    kAwaitingElement,
    kSettling,
    kDone
  };

  bool MainWindowVisible() const;
  // The tray window exists, so start-up has made the program's windows.
  bool StartedWithoutWindow() const;
  void ReportStart();
  void PostNextCommand();
  void RunDriverStep(const std::u16string& step);
  void RunToasterStep(const std::u16string& step);
  // Delivers the icon's events at once and reports the menu they opened as it was shown.
  void RunTrayStep(const std::u16string& step);
  void RunEngineStep(const std::u16string& step);
  void RunShellStep(const std::u16string& step);
  void RunCounterStep(const std::u16string& step);
  void RunStatisticsSampleStep(const std::u16string& step);
  // Whether the program has read a sample back since the step handed its own to the engine.
  bool SampleRead();
  void RunConnectionStep(const std::u16string& step);
  bool ConnectionsPolled();
  // Hands a step's change to the simulated engine through its control export `exportName` (`call` makes the call;
  // empty when the step did not parse, `error` saying why), then waits in `next` for the program to take it up.
  using ControlExport = void (*)();  // as GetProcAddress answers it
  void RunEngineControlStep(const std::u16string& step, const std::string& error, const char* exportName,
                            const std::function<uint32_t(ControlExport)>& call, const std::string& notTakenUp,
                            Stage next);
  void ReportMenu(const std::vector<win32::MenuItemCopy>& items, const std::string& indent);
  void RunDialogStep(const std::u16string& step);
  // Presses Ctrl+A in the window of the control the step names; the next tick finds the keys handled.
  void RunSelectAllStep(const std::u16string& step);
  // Presses the step's keys together; the next tick finds them handled.
  void RunKeysStep(const std::u16string& step);
  // Has the next file dialog answer with the step's path.
  void RunFileStep(const std::u16string& step);
  void RunAwaitStep(const std::u16string& step);
  void LookForAwaitedElement();
  void RunChildWindowCommand(const std::u16string& command, const std::u16string& controlType);
  // While the command runs, the first window it opens is pictured; once it returned, the command completes.
  void FollowChildCommand();
  void FailForNoModalDialog(const std::u16string& step);
  void RunClickStep(const std::u16string& step);
  // Clicks the shown element; the step completes as a posted command does, with the page its command loads.
  void RunPressStep(const std::u16string& step);
  // In the newest modal dialog while one is open, once its page is complete and shows the element; otherwise in
  // the main window at once.
  void RunLocateStep(const std::u16string& step);
  void LocateInModalDialog();
  void SayWhereElementLies(const std::u16string& id, const std::string& window, POINT middle);
  // Ends the newest modal dialog with the step's verb once its page is complete; false while there is none.
  bool EndModalDialog();
  // Clicks the step's element in the newest modal dialog once it shows it; false until then.
  bool ClickInModalDialog();
  // The toasters no longer move: they are reported, the pictures taken and the next command follows.
  void Settle();
  // Each web window of a shown page that has reported its page ready, once.
  void ReportReadyWebWindows();
  // False, with the failure reported and the command completed, when the frame did not take the page.
  bool PageSwitched();
  bool ExpectedPageComplete() const;
  // Reports what the command did and takes the pictures; the next command follows.
  void CompleteCommand(bool pageLoaded);
  // Reported at the end of the run, which then fails.
  void NoteFailure(const std::string& reason);
  void TakePictures();
  void Finish();
  void Exit();
  void SetWaitingFor(std::string what);
  std::string WhatDidNotHappen() const;
  void Say(const std::string& text);

  DrivenProgram program_;
  std::vector<std::u16string> script_;
  std::ostream& report_;
  size_t nextCommand_ = 0;
  std::u16string expectedPage_;
  // The verb that ends the dialog the driver waits for, or the id of the element it clicks there.
  std::u16string dialogVerb_;
  std::u16string clickTarget_;
  // The id of the element the driver waits to locate in the newest modal dialog.
  std::u16string locateTarget_;
  // The selector of the element an await step waits for.
  std::u16string awaitedSelector_;
  bool picturesTaken_ = false;
  // The web windows reported ready: their page's window and their element's id.
  std::set<std::pair<HWND, std::u16string>> readyWebWindows_;
  // The running page control's command: the windows shown as it started, and whether it has returned.
  size_t windowsBeforeChildCommand_ = 0;
  bool childCommandPictured_ = false;
  bool childCommandReturned_ = false;
  std::vector<std::string> failures_;
  std::unique_ptr<EngineJournal> journal_;
  std::unique_ptr<CommandEffects> effects_;
  // The journal as the statistics sample step watches it, apart from what the command's effects read.
  // The statistics sample's and the connection steps' view of the engine's journal.
  std::unique_ptr<EngineJournal> sampleJournal_;
  // Read by the watchdog's thread for its message.
  std::atomic<Stage> stage_ = Stage::kWaitingForStart;
  mutable std::mutex waitingForLock_;
  std::string waitingFor_;
  std::unique_ptr<Watchdog> watchdog_;
  std::unique_ptr<TickWindow> ticks_;
  std::unique_ptr<PictureSeries> pictures_;
};

// The driver the environment asks for, started on the calling thread; null when none is asked for. A script
// that cannot be read ends the process with a message on standard error and status 2.
std::unique_ptr<UiDriver> StartUiDriverIfAsked(DrivenProgram program);

}  // namespace uidriver
