/*
 * Runs a script of commands against the live program from its own user-interface thread, one step
 * at a time, and reports what each step did in text and pictures. Tick is a state machine: a step
 * starts its action and names the stage that waits for the result, and later ticks ask whether it
 * has come. CompleteCommand then tells the effects, Settle takes the pictures and returns to the
 * script, and Finish ends the program. A step must make effects_ before it can complete. Failures
 * are collected and do not stop the script.
 */
#include "uidriver/UiDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>

#include "CommandEffects.h"
#include "ConnectionStep.h"
#include "CounterStep.h"
#include "DriverStep.h"
#include "EngineJournal.h"
#include "EngineStep.h"
#include "PageCommand.h"
#include "PictureSeries.h"
#include "ShellStep.h"
#include "StatisticsSampleStep.h"
#include "TickWindow.h"
#include "ToasterReport.h"
#include "VisibleWindows.h"
#include "Watchdog.h"
#include "app/base/runtime/StatisticsCounter.h"
#include "browser/interfaces/CefWindowParams.h"
#include "comctl/CommDlg.h"
#include "crt/Utf.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroCore.h"
#include "enginesim/DataLibraryControl.h"
#include "hlrender/Geometry.h"
#include "htmlui/ZmApp.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWinThread.h"
#include "mfc/DesktopFileDialogs.h"
#include "modules/Modules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmToasterManager.h"
#include "shell/NotificationArea.h"
#include "shell/Shell.h"
#include "uidriver/DriverScript.h"
#include "webview/BrowserRuntime.h"
#include "webview/FakeRuntime.h"
#include "win32/Desktop.h"
#include "win32/Input.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/ProcessSettings.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "window/Screenshots.h"

namespace uidriver {
namespace {

// Pages Chromium renders are waited for at every picture, so a run with it takes about as long again as one
// without; the limit only ends a run that hangs.
constexpr std::chrono::seconds kRunLimit{180};
constexpr int kUnreadableScriptStatus = 2;
// How long a picture waits for Chromium's pages to load and be pictured; a page that never ends its load is
// pictured as it is then.
constexpr std::chrono::seconds kPageSettlingBound{5};
// The statistics counters' period of one day.
constexpr DWORD kToday = 0;

std::string Quoted(const std::u16string& text) { return "\"" + crt::Utf16ToUtf8(text) + "\""; }

// Its class and title, and as an HTML window its page, and as a frame its contents page and whether that is
// complete.
std::string DescribeMainWindow(CWnd& mainWindow, const std::optional<ContentsPage>& contents) {
  std::string description = DescribeWindow(mainWindow.GetSafeHwnd());
  if (const auto* html = dynamic_cast<const ZmHtm_Base*>(&mainWindow)) {
    description += ", page " + Quoted(html->LoadedPageName());
  }
  if (contents) {
    description += ", contents " + Quoted(contents->name) + (contents->complete ? " complete" : " loading");
  }
  return description;
}

std::string BrowserStart() {
  // An empty recorded user agent is what counts as a browser that was not started.
  const std::u16string& userAgent = webview::fake::RecordedSettings().user_agent.ToString16();
  return userAgent.empty() ? "embedded browser not started"
                           : "embedded browser started with user agent " + Quoted(userAgent);
}

// Where a tray event has to be delivered. A null window means that no such icon was found.
struct TrayTarget {
  HWND window = nullptr;
  UINT iconId = 0;
  UINT callbackMessage = 0;
};

// The program's own icon is its tray window's; another icon is found in the notification area by its id.
TrayTarget TargetOf(const TrayStep& step, HWND programTray) {
  // Icon id 0 in a step stands for the program's own icon. If the tray window does not exist, the
  // target's window is null and RunTrayStep reports a missing icon.
  if (step.iconId == 0) {
    return {programTray, kTrayIconId, WM_ZM_TRAY_ICON_CALLBACK};
  }
  for (const shell::TrayIcon& icon : shell::TrayIcons()) {
    // A hidden icon is passed over even when its id matches, so a step that names it fails instead
    // of acting on something the notification area does not show.
    if (icon.id == step.iconId && !icon.hidden) {
      return {icon.window, icon.id, icon.callbackMessage};
    }
  }
  return {};
}

std::vector<std::string> TrayIconLines() {
  const std::vector<shell::TrayIcon> icons = shell::TrayIcons();
  if (icons.empty()) {
    return {"no icon in the notification area"};
  }
  std::vector<std::string> lines;
  for (const shell::TrayIcon& icon : icons) {
    const std::string balloon = icon.balloonTitle.empty() && icon.balloonText.empty()
                                    ? "no balloon"
                                    : "balloon " + Quoted(icon.balloonTitle) + " " + Quoted(icon.balloonText);
    lines.push_back("tray icon " + std::to_string(icon.id) + (icon.hidden ? ": hidden, " : ": shown, ") + balloon);
  }
  return lines;
}

std::string JournalLine(const EngineJournal& journal) {
  return journal.IsKept() ? "engine journal kept in " + journal.File().string() + ": each command's calls are shown"
                          : "engine journal not kept (mkprefix --keep-journal keeps it): engine calls are not shown";
}

bool WorkingSetTrimmed() {
  // Windows empties a process's working set when both limits are given as -1, so one recorded call
  // of that form is enough for a yes. A call that sets real limits does not count.
  for (const win32::WorkingSetCall& call : win32::RecordedWorkingSetCalls()) {
    if (call.minimum == static_cast<SIZE_T>(-1) && call.maximum == static_cast<SIZE_T>(-1)) {
      return true;
    }
  }
  return false;
}

// The newest modal dialog `accepted` takes; null while there is none.
ZmHtm_Dialog* NewestModalDialogWhere(const std::function<bool(ZmHtm_Dialog&)>& accepted) {
  ZmApp* app = GetZmApp();
  const std::vector<ZmHtm_Base*> windows = app != nullptr ? app->HtmlWindows() : std::vector<ZmHtm_Base*>();
  // Walked from the back: of two open modal dialogs, the one later in the list is tried first. If
  // `accepted` refuses it, the search goes on to the earlier ones.
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    auto* dialog = dynamic_cast<ZmHtm_Dialog*>(*window);
    if (dialog != nullptr && dialog->IsModal() && accepted(*dialog)) {
      return dialog;
    }
  }
  return nullptr;
}

// The newest modal dialog that shows its complete page; null while there is none.
ZmHtm_Dialog* NewestCompleteModalDialog() {
  // The page and visibility tests are part of the search, so a dialog that is still loading is
  // passed over and an earlier, complete one can be returned. ModalDialogComing differs: it finds
  // the newest dialog whatever its state and then tests that one alone.
  return NewestModalDialogWhere(
      [](ZmHtm_Dialog& dialog) { return dialog.IsDocumentComplete() && IsWindowVisible(dialog.GetSafeHwnd()); });
}

bool AnyModalDialog() {
  return NewestModalDialogWhere([](ZmHtm_Dialog&) { return true; }) != nullptr;
}

// The newest modal dialog has not shown itself yet: its page, which gives the window its title, is still loading,
// or the window comes up after it.
bool ModalDialogComing() {
  ZmHtm_Dialog* newest = NewestModalDialogWhere([](ZmHtm_Dialog&) { return true; });
  return newest != nullptr && !(newest->IsDocumentComplete() && IsWindowVisible(newest->GetSafeHwnd()));
}

// The middle of the element's box in its top-level window, whose corner a desktop shows at the window's place;
// nothing while the element has no box.
std::optional<POINT> MiddleInTopLevel(const htmlayout::dom::element& target) {
  RECT box{};
  HWND view = nullptr;
  RECT topLevel{};
  // The tests stand in the order of need: the box must exist before its middle means anything, and
  // the view must be known before its top-level window can be asked for. The first one that fails
  // ends the work with nothing.
  if (!target.is_valid() || HTMLayoutGetElementLocation(target, &box, VIEW_RELATIVE | BORDER_BOX) != HLDOM_OK ||
      box.right <= box.left || box.bottom <= box.top || HTMLayoutGetElementHwnd(target, &view, TRUE) != HLDOM_OK ||
      !GetWindowRect(GetAncestor(view, GA_ROOT), &topLevel)) {
    return std::nullopt;
  }
  // The view's client coordinates become screen coordinates and then an offset in the top-level
  // window. A box (100, 40)-(180, 60) has its middle at 140,50; with the view's client corner at
  // 310,230 on the screen that is 450,280, and in a window whose corner lies at 300,200 the answer
  // is 150,80.
  POINT middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  ClientToScreen(view, &middle);
  return POINT{middle.x - topLevel.left, middle.y - topLevel.top};
}

// The main button pressed and released at the middle of the element, as the window would get it from the
// mouse; false while the element has no box on the screen.
bool ClickAsTheMouse(HWND window, const htmlayout::dom::element& target) {
  RECT box{};
  if (window == nullptr || HTMLayoutGetElementLocation(target, &box, VIEW_RELATIVE | BORDER_BOX) != HLDOM_OK ||
      box.right <= box.left || box.bottom <= box.top) {
    return false;
  }
  // Mouse messages carry x in the low word and y in the high word, in client coordinates. A box
  // (10, 20)-(110, 50) gives x 60 and y 35.
  const LPARAM middle =
      MAKELPARAM(static_cast<WORD>((box.left + box.right) / 2), static_cast<WORD>((box.top + box.bottom) / 2));
  // Sent and not posted: the window has handled both messages when this function returns, so what
  // the click runs at once runs inside the driver's tick. PostClickAsTheMouse is the counterpart
  // for clicks that must not do so.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  SendMessageW(window, WM_LBUTTONUP, 0, middle);
  return true;
}

// As the mouse gives it, through the window's queue: a command the click runs, such as a modal dialog's, runs from the
// program's own pump and not inside the driver's tick.
bool PostClickAsTheMouse(HWND window, const htmlayout::dom::element& target) {
  RECT box{};
  if (window == nullptr || !target.is_valid() ||
      HTMLayoutGetElementLocation(target, &box, VIEW_RELATIVE | BORDER_BOX) != HLDOM_OK || box.right <= box.left ||
      box.bottom <= box.top) {
    return false;
  }
  const LPARAM middle =
      MAKELPARAM(static_cast<WORD>((box.left + box.right) / 2), static_cast<WORD>((box.top + box.bottom) / 2));
  // The move goes first, as with a real mouse, so the page learns that the pointer is over the
  // element before the button goes down. The queue keeps the three messages in this order.
  PostMessageW(window, WM_MOUSEMOVE, 0, middle);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  PostMessageW(window, WM_LBUTTONUP, 0, middle);
  return true;
}

// The command a pressed element runs: a sub-menu entry's "cmd", another element's "zm_command".
std::u16string CommandOfPressedElement(const htmlayout::dom::element& target) {
  // "cmd" is asked for first and wins when an element carries both. An element with neither gives
  // an empty text, and RunPressStep then reports the press without a command.
  for (const char* name : {"cmd", "zm_command"}) {
    if (const char16_t* command = target.get_attribute(name)) {
      return command;
    }
  }
  return {};
}

// An element together with the page it was found in. A null page means that nothing was found, and
// callers test that before they use the element.
struct ShownElement {
  ZmHtm_Base* page = nullptr;
  htmlayout::dom::element element;
};

// The first element matching `selector` in the HTML windows shown, topmost first, their frames included.
ShownElement FindInShownPages(const std::u16string& selector) {
  for (const ShownWindow& shown : VisibleWindows()) {
    // A window of another thread is not asked for its page; it is passed over like a window that
    // has no HTML page at all.
    ZmHtm_Base* page = IsOnThisThread(shown.handle) ? ZmHtm_Base::FromHwnd(shown.handle) : nullptr;
    if (page == nullptr) {
      continue;
    }
    htmlayout::dom::element found = FindFirstMatchingDeep(page->GetRootElement(), selector);
    if (found.is_valid()) {
      return {page, found};
    }
  }
  return {};
}

// As FindInShownPages, but only an element with a box on the screen: a closed popup's entries are not pressed.
ShownElement FindShownWithBox(const std::u16string& selector) {
  for (const ShownWindow& shown : VisibleWindows()) {
    ZmHtm_Base* page = IsOnThisThread(shown.handle) ? ZmHtm_Base::FromHwnd(shown.handle) : nullptr;
    // One match per window is looked at. When the first match has no box, the search goes on to
    // the next window and not to a later match in the same page.
    const htmlayout::dom::element found =
        page != nullptr ? FindFirstMatchingDeep(page->GetRootElement(), selector) : htmlayout::dom::element();
    RECT box{};
    if (found.is_valid() && HTMLayoutGetElementLocation(found, &box, VIEW_RELATIVE | BORDER_BOX) == HLDOM_OK &&
        box.right > box.left && box.bottom > box.top) {
      return {page, found};
    }
  }
  return {};
}

// As the keyboard gives it: the control key held down around the key's press.
void PressControlAnd(BYTE key) {
  keybd_event(VK_CONTROL, 0, 0, 0);
  keybd_event(key, 0, 0, 0);
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

// Only the ready messages: anything else waits for the program's own pump, and the driver's tick is not run
// again from inside itself. Sends from other threads wait too: one that opens a modal dialog would run the
// driver's tick in the dialog's loop while the command before it is still being settled.
void HandleBrowserReadyMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_ZM_BROWSER_READY, WM_ZM_BROWSER_READY, PM_REMOVE | PM_QS_POSTMESSAGE)) {
    DispatchMessageW(&message);
  }
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : "; ") + part;
  }
  return text;
}

}  // namespace

// Both callbacks hold `this`, so the driver must stay where it was made for as long as the
// watchdog and the window live. If the window cannot be started, no tick ever comes and the script
// does not run; the watchdog's limit is then what remains to end the run.
UiDriver::UiDriver(DrivenProgram program, std::vector<std::u16string> script, std::string pictureFolder,
                   std::ostream& report)
    : program_(std::move(program)),
      script_(std::move(script)),
      report_(report),
      watchdog_(std::make_unique<Watchdog>(kRunLimit, [this] { return WhatDidNotHappen(); })),
      ticks_(std::make_unique<TickWindow>([this] { Tick(); })),
      pictures_(std::make_unique<PictureSeries>(std::move(pictureFolder))) {
  if (!ticks_->Start()) {
    Say("cannot start: its timer window could not be made");
    return;
  }
  // Until the program has started, the driver looks when the thread first idles and then each time it idles
  // after the shortest timer period, so the main window is seen soon after it shows rather than up to a regular
  // tick later.
  ticks_->TickWhenIdle();
}

UiDriver::~UiDriver() = default;

void UiDriver::Say(const std::string& text) { report_ << "uidriver: " << text << std::endl; }

// Each call looks at the present stage once and returns. A branch that returns without changing
// stage_ asks the same question again at the next tick, which is how all the waiting here is done:
// nothing in this method loops. A new stage needs a case here and one in WhatDidNotHappen.
void UiDriver::Tick() {
  switch (stage_) {
    case Stage::kWaitingForStart:
      if (MainWindowVisible()) {
        Say("main window visible: " + DescribeMainWindow(*AfxGetMainWnd(), program_.contentsPage()));
      } else if (StartedWithoutWindow()) {
        Say(std::string("started without its main window; working set trimmed: ") +
            (WorkingSetTrimmed() ? "yes" : "no"));
      } else {
        // The short timer fires once, so it has to be asked for again on each look that finds the
        // program not started.
        ticks_->TickSoon();
        return;
      }
      // Reported once, on the way out of the first stage, and before the first command, because it
      // makes the journal_ that the steps hand to their CommandEffects. The fall through then
      // starts the script in this same tick.
      ReportStart();
      stage_ = Stage::kRunningScript;
      [[fallthrough]];
    case Stage::kRunningScript:
      if (nextCommand_ < script_.size()) {
        PostNextCommand();
      } else {
        Finish();
      }
      return;
    case Stage::kWaitingForCommand:
      // An empty expectedPage_ means that the command loads no page, so there is nothing definite
      // to wait for and the effects seen by now are the result.
      if (expectedPage_.empty()) {
        // A dialog the command opened is reported as the desktop shows it once its page is there.
        if (!ModalDialogComing()) {
          CompleteCommand(false);
        }
        return;
      }
      // A false answer needs nothing more here: PageSwitched has already noted the failure and
      // completed the command, so stage_ may have moved on and must not be set again.
      if (!PageSwitched()) {
        return;
      }
      stage_ = Stage::kWaitingForPage;
      [[fallthrough]];
    case Stage::kWaitingForPage:
      if (ExpectedPageComplete()) {
        CompleteCommand(true);
      } else {
        // The page is on its way, so the look is repeated at the short period and not at the
        // regular one.
        ticks_->TickSoon();
      }
      return;
    case Stage::kWaitingForDialog:
      // clickTarget_ decides what the step does with the dialog: RunClickStep fills it and
      // RunDialogStep empties it. While the dialog is not ready, both methods return false and the
      // stage stays.
      if (clickTarget_.empty() ? EndModalDialog() : ClickInModalDialog()) {
        // The step is not completed in this tick. A modal dialog's own loop may be what runs the
        // tick, and that loop can end only after the tick has returned, so the effects are
        // gathered on a later one. The page name is cleared because a name left from an earlier
        // command would make that later tick look for a page.
        expectedPage_.clear();
        stage_ = Stage::kWaitingForCommand;
      }
      return;
    case Stage::kLocatingInDialog:
      LocateInModalDialog();
      return;
    case Stage::kWaitingForSampleRead:
      if (SampleRead()) {
        CompleteCommand(false);
      }
      return;
    case Stage::kWaitingForPoll:
      if (ConnectionsPolled()) {
        CompleteCommand(false);
      }
      return;
    case Stage::kRunningChildCommand:
      FollowChildCommand();
      return;
    case Stage::kAwaitingElement:
      LookForAwaitedElement();
      return;
    case Stage::kSettling: {
      // Asked afresh at each tick: the pictures wait until no toaster is moving, so that none is
      // pictured halfway through its slide. A program without a toaster manager has nothing to
      // wait for.
      const ZmToasterManager* toasters = program_.toasters();
      if (toasters == nullptr || !ToastersMoving(*toasters)) {
        Settle();
      }
      return;
    }
    case Stage::kDone:
      return;
  }
}

bool UiDriver::MainWindowVisible() const {
  CWnd* mainWindow = AfxGetMainWnd();
  return mainWindow != nullptr && mainWindow->GetSafeHwnd() != nullptr && IsWindowVisible(mainWindow->GetSafeHwnd());
}

bool UiDriver::StartedWithoutWindow() const {
  // With no main window to look for, the existing tray window is the sign that the program has
  // started.
  return program_.tray.GetSafeHwnd() != nullptr && !program_.showsMainWindow();
}

// The journal is looked for once the program has started, as the engine has by then.
void UiDriver::ReportStart() {
  Say(BrowserStart());
  for (const std::string& line : TrayIconLines()) {
    Say(line);
  }
  journal_ = std::make_unique<EngineJournal>();
  Say(JournalLine(*journal_));
}

void UiDriver::PostNextCommand() {
  // The index moves on before the command is tried. A step that cannot be run returns with the
  // stage still at kRunningScript, so the next tick takes the following command and never the same
  // one again.
  const std::u16string& command = script_[nextCommand_++];
  if (IsDriverStep(command)) {
    RunDriverStep(command);
    return;
  }
  if (const std::optional<std::u16string> controlType = ChildWindowTypeOf(command)) {
    RunChildWindowCommand(command, *controlType);
    return;
  }
  expectedPage_ = PageOfCommand(command);
  // A page that is in none of the resource modules is found out before anything is posted. The
  // failure then names the missing resource, and the script goes on without waiting for a page
  // that cannot come. The dialog resource below is tested for the same reason.
  if (!expectedPage_.empty() && !PageExists(expectedPage_)) {
    const std::string missing = "page " + Quoted(expectedPage_) + " does not exist";
    Say("command " + Quoted(command) + " not posted: " + missing + " (no resource " +
        crt::Utf16ToUtf8(PageResourceName(expectedPage_)) + " in the resource modules)");
    NoteFailure(missing);
    return;
  }
  const std::u16string dialog = DialogResourceOfCommand(command);
  if (!dialog.empty() && !DialogResourceExists(dialog)) {
    const std::string missing = "dialog resource " + Quoted(dialog) + " does not exist";
    Say("command " + Quoted(command) + " not posted: " + missing + " (in none of the resource modules)");
    NoteFailure(missing);
    return;
  }
  // Made before the command is posted, since its lines are to tell what the command changed.
  // CompleteCommand uses it without a test, so each path that leads there must have made one
  // first.
  effects_ = std::make_unique<CommandEffects>(*journal_);
  if (!program_.tray.PostCommand(command, 0)) {
    Say("command " + Quoted(command) + " could not be posted to the tray");
    NoteFailure("command " + Quoted(command) + " was not posted");
    return;
  }
  Say("command " + Quoted(command) + " posted through the tray");
  // This text is what the watchdog gives as the reason if the run ends while the command is still
  // waited for, so it is set together with the stage.
  SetWaitingFor(expectedPage_.empty() ? "command " + Quoted(command) + " did not complete"
                                      : "page " + Quoted(expectedPage_) + " did not load");
  stage_ = Stage::kWaitingForCommand;
  // A page is loaded by the command's own work, and its completion can be seen; what else a command does may
  // come from another thread a little later, with nothing to say that it is coming.
  if (expectedPage_.empty()) {
    ticks_->TickSoon();
  } else {
    ticks_->TickWhenIdle();
  }
}

void UiDriver::RunDriverStep(const std::u16string& step) {
  if (IsDialogStep(step)) {
    RunDialogStep(step);
  } else if (IsClickStep(step)) {
    RunClickStep(step);
  } else if (IsPressStep(step)) {
    RunPressStep(step);
  } else if (IsLocateStep(step)) {
    RunLocateStep(step);
  } else if (IsTrayStep(step)) {
    RunTrayStep(step);
  } else if (IsSelectAllStep(step)) {
    RunSelectAllStep(step);
  } else if (IsFileStep(step)) {
    RunFileStep(step);
  } else if (IsKeysStep(step)) {
    RunKeysStep(step);
  } else if (IsAwaitStep(step)) {
    RunAwaitStep(step);
  } else if (IsEngineStep(step)) {
    RunEngineStep(step);
  } else if (IsCounterStep(step)) {
    RunCounterStep(step);
  } else if (IsStatisticsSampleStep(step)) {
    RunStatisticsSampleStep(step);
  } else if (IsConnectionStep(step)) {
    RunConnectionStep(step);
  } else if (IsShellStep(step)) {
    RunShellStep(step);
  } else {
    // The toaster step has no test of its own here: whatever the tests above did not take is
    // parsed as one. A new kind of step therefore needs its branch before this one, or it is
    // reported as a toaster step that cannot be read.
    RunToasterStep(step);
  }
}

void UiDriver::RunDialogStep(const std::u16string& step) {
  std::string error;
  // The pattern of all the steps: the parser gives nothing and fills `error` when the line cannot
  // be read. The step is then reported and noted as a failure, and the stage stays at
  // kRunningScript, so the script goes on.
  const std::optional<std::u16string> verb = ParseDialogStep(step, error);
  if (!verb) {
    Say("step " + Quoted(step) + " not run: " + error);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  // A dialog's own word answers a dialog the engine raises on its own time: the step waits for it.
  const bool ownWord = *verb != u"ok" && *verb != u"cancel";
  if (!ownWord && !AnyModalDialog()) {
    FailForNoModalDialog(step);
    return;
  }
  dialogVerb_ = *verb;
  clickTarget_.clear();
  effects_ = std::make_unique<CommandEffects>(*journal_);
  SetWaitingFor("no modal dialog completed its page for step " + Quoted(step));
  stage_ = Stage::kWaitingForDialog;
}

void UiDriver::RunClickStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::u16string> id = ParseClickStep(step, error);
  if (!id) {
    Say("step " + Quoted(step) + " not run: " + error);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  // Told apart from a dialog that is open but still loading: an open one is waited for in
  // kWaitingForDialog, while none at all fails the step at once.
  if (!AnyModalDialog()) {
    FailForNoModalDialog(step);
    return;
  }
  clickTarget_ = *id;
  effects_ = std::make_unique<CommandEffects>(*journal_);
  SetWaitingFor("no modal dialog showed element " + Quoted(*id) + " for step " + Quoted(step));
  stage_ = Stage::kWaitingForDialog;
}

void UiDriver::RunPressStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::u16string> id = ParsePressStep(step, error);
  const ShownElement pressed = id ? FindShownWithBox(u"#" + *id) : ShownElement{};
  // One test covers an unreadable step, an id that no shown window holds with a box, and a click
  // that could not be placed. The page pointer is null in the first two cases, so it must not be
  // used before this test has passed.
  if (!id || !PostClickAsTheMouse(pressed.page != nullptr ? pressed.page->GetHwnd() : nullptr, pressed.element)) {
    Say("step " + Quoted(step) + " not run: " + (id ? std::string("no shown window shows the element") : error));
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  // The posted clicks wait in the queue until this tick has returned, so the element is still as
  // it was found and its command can be read. For the same reason effects_ may be made after the
  // posting and still come before what the press does.
  const std::u16string command = CommandOfPressedElement(pressed.element);
  Say("element " + Quoted(*id) + " pressed in " + Quoted(pressed.page->LoadedPageName()) +
      (command.empty() ? std::string() : ", which runs " + Quoted(command)));
  expectedPage_ = PageOfCommand(command);
  effects_ = std::make_unique<CommandEffects>(*journal_);
  SetWaitingFor(expectedPage_.empty() ? "the press on " + Quoted(*id) + " did not complete"
                                      : "page " + Quoted(expectedPage_) + " did not load");
  stage_ = Stage::kWaitingForCommand;
}

// The command before it would have opened the dialog by now: waiting a minute for one would tell nothing more.
void UiDriver::FailForNoModalDialog(const std::u16string& step) {
  Say("step " + Quoted(step) + " not run: no modal dialog is open");
  NoteFailure("step " + Quoted(step) + " found no modal dialog open");
}

void UiDriver::RunLocateStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::u16string> id = ParseLocateStep(step, error);
  if (!id) {
    Say("step " + Quoted(step) + " not run: " + error);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  // An open modal dialog takes precedence over the main window, and the element is looked for in
  // the dialog alone. There the step waits until the page is complete and has the element; in the
  // main window it is answered or failed at once.
  if (AnyModalDialog()) {
    effects_ = std::make_unique<CommandEffects>(*journal_);
    locateTarget_ = *id;
    SetWaitingFor("no modal dialog showed element " + Quoted(*id) + " for step " + Quoted(step));
    stage_ = Stage::kLocatingInDialog;
    return;
  }
  const auto* mainWindow = dynamic_cast<const ZmHtm_Base*>(AfxGetMainWnd());
  const std::optional<POINT> middle =
      mainWindow != nullptr ? MiddleInTopLevel(FindFirstMatchingDeep(mainWindow->GetRootElement(), LocateSelector(*id)))
                            : std::nullopt;
  if (!middle) {
    Say("step " + Quoted(step) + " not run: the main window shows no such element");
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  // Nothing is changed by this step, but SayWhereElementLies ends it through CompleteCommand,
  // which needs an effects_ to read.
  effects_ = std::make_unique<CommandEffects>(*journal_);
  SayWhereElementLies(*id, "the main window", *middle);
}

void UiDriver::SayWhereElementLies(const std::u16string& id, const std::string& window, POINT middle) {
  Say("element " + Quoted(id) + " of " + window + " at " + std::to_string(middle.x) + "," + std::to_string(middle.y));
  expectedPage_.clear();
  CompleteCommand(false);
}

void UiDriver::LocateInModalDialog() {
  ZmHtm_Dialog* dialog = NewestCompleteModalDialog();
  const std::optional<POINT> middle =
      dialog != nullptr
          ? MiddleInTopLevel(FindFirstMatchingDeep(dialog->GetRootElement(), LocateSelector(locateTarget_)))
          : std::nullopt;
  if (middle) {
    // A middle exists only when a dialog was found, so `dialog` is not null here. The exchange
    // empties the stored id while handing it over, so that no target outlives its step. Without a
    // middle nothing changes and the next tick looks again.
    SayWhereElementLies(std::exchange(locateTarget_, {}), "modal dialog " + Quoted(dialog->LoadedPageName()), *middle);
  }
}

bool UiDriver::EndModalDialog() {
  ZmHtm_Dialog* dialog = NewestCompleteModalDialog();
  if (dialog == nullptr) {
    return false;
  }
  Say("modal dialog " + Quoted(dialog->LoadedPageName()) + " complete");
  // The pictures come before the dialog is ended, as this is the last moment at which it is sure
  // to be on the screen. CompleteCommand later leads to another set, which shows what the ending
  // left.
  TakePictures();
  // The word is run as a command of the dialog's own page, with no element as its source, and
  // handed straight to the dialog's handler without passing through the tray.
  ZmHtm_Command end(dialogVerb_, nullptr, dialog);
  dialog->HandleHtmlCommand(end);
  Say("dialog ended with " + Quoted(dialogVerb_));
  return true;
}

bool UiDriver::ClickInModalDialog() {
  ZmHtm_Dialog* dialog = NewestCompleteModalDialog();
  if (dialog == nullptr) {
    return false;
  }
  const htmlayout::dom::element target = FindFirstMatchingDeep(dialog->GetRootElement(), u"#" + clickTarget_);
  // An element that is missing or has no box yet does not fail the step. The false answer keeps
  // the stage, and the element is looked for again at the next tick until it appears or the run
  // reaches its limit.
  if (!target.is_valid() || !ClickAsTheMouse(dialog->GetHwnd(), target)) {
    return false;
  }
  Say("element " + Quoted(clickTarget_) + " clicked in modal dialog " + Quoted(dialog->LoadedPageName()));
  clickTarget_.clear();
  return true;
}

void UiDriver::RunSelectAllStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::u16string> id = ParseSelectAllStep(step, error);
  // The selector takes a widget element with this id, because the keys need a real window behind
  // the element. A widget without an attached window ends in the same failure as a missing one.
  const ShownElement control = id ? FindInShownPages(u"widget#" + *id) : ShownElement{};
  auto* window = control.page != nullptr ? static_cast<CWnd*>(GetElementObject(control.element)) : nullptr;
  if (window == nullptr || window->GetSafeHwnd() == nullptr) {
    Say("step " + Quoted(step) + " not run: " + (id ? std::string("no shown page holds such a control") : error));
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // Keyboard input goes to the window that has the focus, so the control must get it before the
  // keys are pressed.
  window->SetFocus();
  PressControlAnd('A');
  Say("step " + Quoted(step) + ": Ctrl+A pressed in " + DescribeWindow(window->GetSafeHwnd()));
  // A page name stays behind after a command that loaded one. Left in place, it would make the
  // next tick test for that old page and not complete this step.
  expectedPage_.clear();
  SetWaitingFor("the keys of step " + Quoted(step) + " were not handled");
  stage_ = Stage::kWaitingForCommand;
}

void UiDriver::RunKeysStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::vector<BYTE>> keys = ParseKeysStep(step, error);
  if (!keys) {
    Say("step " + Quoted(step) + " not run: " + error);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // The keys go down in the order written and come up in reverse, which keeps the first ones held
  // around the last. Control, Shift and T go down in that order and come up as T, Shift, Control.
  // They go to whichever window has the focus, as this step sets none.
  for (const BYTE key : *keys) {
    keybd_event(key, 0, 0, 0);
  }
  for (auto key = keys->rbegin(); key != keys->rend(); ++key) {
    keybd_event(*key, 0, KEYEVENTF_KEYUP, 0);
  }
  Say("step " + Quoted(step) + ": keys pressed");
  expectedPage_.clear();
  SetWaitingFor("the keys of step " + Quoted(step) + " were not handled");
  stage_ = Stage::kWaitingForCommand;
}

void UiDriver::RunFileStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::u16string> path = ParseFileStep(step, error);
  if (!path) {
    Say("step " + Quoted(step) + " not run: " + error);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // No dialog opens now. The choice lies ready for the dialog that a later command opens, so in
  // the script this step has to stand before that command.
  comctl::ScriptFileDialogChoice({{*path}});
  Say("the next file dialog picks " + Quoted(*path));
  expectedPage_.clear();
  CompleteCommand(false);
}

void UiDriver::RunAwaitStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::u16string> selector = ParseAwaitStep(step, error);
  if (!selector) {
    Say("step " + Quoted(step) + " not run: " + error);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // Nothing is looked for in this tick; LookForAwaitedElement does it from the next one on, and
  // the step ends when it finds a match.
  awaitedSelector_ = *selector;
  SetWaitingFor("no shown page held an element " + Quoted(*selector) + " for step " + Quoted(step));
  stage_ = Stage::kAwaitingElement;
}

void UiDriver::LookForAwaitedElement() {
  // An element counts as soon as it is in a shown page's tree, even when it has no box on the
  // screen. RunPressStep is stricter and asks for the box as well.
  const ShownElement shown = FindInShownPages(awaitedSelector_);
  if (shown.page == nullptr) {
    return;
  }
  Say("element " + Quoted(std::exchange(awaitedSelector_, {})) + " shown in " + DescribeWindow(shown.page->GetHwnd()));
  expectedPage_.clear();
  CompleteCommand(false);
}

void UiDriver::RunChildWindowCommand(const std::u16string& command, const std::u16string& controlType) {
  // The quotes are part of the selector: a control type of Grid gives widget[type="Grid"].
  const ShownElement control = FindInShownPages(u"widget[type=\"" + controlType + u"\"]");
  if (control.page == nullptr) {
    Say("command " + Quoted(command) + " not run: no shown page holds a control of that type");
    NoteFailure("command " + Quoted(command) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // The count is taken before the command runs, as FollowChildCommand compares against it to learn
  // that a window has opened. The two flags are reset with it, because they still hold the values
  // of the last such command.
  windowsBeforeChildCommand_ = VisibleWindows().size();
  childCommandPictured_ = false;
  childCommandReturned_ = false;
  Say("command " + Quoted(command) + " run from the page of " + DescribeWindow(control.page->GetHwnd()));
  SetWaitingFor("command " + Quoted(command) + " did not return");
  stage_ = Stage::kRunningChildCommand;
  // The window handle is kept and not the page pointer, because the work runs after this tick has
  // returned and the page may be gone by then. The command text is copied into the function for
  // the same reason.
  const HWND pageWindow = control.page->GetHwnd();
  const HELEMENT source = control.element;
  // The command may open a modal dialog and come back only when that has closed. Run from here, it
  // would keep this tick from returning; deferred, it lets ticks go on in the dialog's loop, where
  // FollowChildCommand can see and picture the window.
  ticks_->Defer([this, command, pageWindow, source] {
    if (ZmHtm_Base* page = ZmHtm_Base::FromHwnd(pageWindow)) {
      ZmHtm_Command run(command, source, page);
      run.ExecuteEx(pageWindow);
    }
    // Set also when the page had gone and nothing was run, since FollowChildCommand ends the step
    // by this flag alone.
    childCommandReturned_ = true;
  });
}

void UiDriver::FollowChildCommand() {
  if (childCommandReturned_) {
    Say("command returned");
    CompleteCommand(false);
    return;
  }
  // More visible windows than before means that the command has opened one. With 1 before and 2
  // now the pictures are taken, and the flag keeps the following ticks from taking them again
  // while the window stays open.
  if (!childCommandPictured_ && VisibleWindows().size() > windowsBeforeChildCommand_) {
    childCommandPictured_ = true;
    Say("while the command runs:");
    TakePictures();
  }
}

void UiDriver::RunToasterStep(const std::u16string& step) {
  std::string error;
  const std::optional<ZmPopupMessageParams> request = ParseToasterStep(step, error);
  ZmToasterManager* toasters = program_.toasters();
  if (!request || toasters == nullptr) {
    const std::string reason = request ? "the application has no toaster manager" : error;
    Say("step " + Quoted(step) + " not run: " + reason);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // The manager gets a pointer into `request`, which lives until this method returns.
  toasters->Show(&*request);
  Say("step " + Quoted(step) + " handed to the toaster manager");
  expectedPage_.clear();
  // A toaster that has begun to move by now sends CompleteCommand to the settling stage, so the
  // pictures wait for the end of its slide.
  CompleteCommand(false);
}

void UiDriver::RunEngineStep(const std::u16string& step) {
  std::string error;
  const std::optional<EngineStep> seed = ParseEngineStep(step, error);
  ZmAppContext* context = GetZmAppContext();
  IZemroCore* core = context != nullptr ? context->Core() : nullptr;
  if (!seed || core == nullptr) {
    Say("step " + Quoted(step) + " not run: " + (seed ? "the program has no engine connection" : error));
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // The presence of a text chooses the setter, not its content: an empty text still goes in as a
  // string property. The answer is reported as it is, and no value of it counts as a failure,
  // unlike in RunEngineControlStep.
  const DWORD answer = seed->text ? core->SetPropertyString(seed->url.c_str(), seed->text->c_str())
                                  : core->SetPropertyInt(seed->url.c_str(), seed->value);
  Say("step " + Quoted(step) + " answered " + std::to_string(answer));
  expectedPage_.clear();
  CompleteCommand(false);
}

void UiDriver::RunShellStep(const std::u16string& step) {
  std::string error;
  const std::optional<bool> launches = ParseShellStep(step, error);
  if (!launches) {
    Say("step " + Quoted(step) + " not run: " + error);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // The setting is not undone at the end of the step; it stays for the commands after it until
  // another such step. StartUiDriverIfAsked begins the run with recording.
  shell::SetShellExecuteLaunches(*launches);
  Say(*launches ? "the shell starts the programs it is asked to open"
                : "the shell records the programs it is asked to open");
  expectedPage_.clear();
  CompleteCommand(false);
}

void UiDriver::RunCounterStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::u16string> name = ParseCounterStep(step, error);
  ZmAppContext* context = GetZmAppContext();
  if (!name || context == nullptr) {
    Say("step " + Quoted(step) + " not run: " + (name ? "the program has no application context" : error));
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // The value is the reading at this moment. A command whose counting is to be seen must have
  // completed in an earlier step.
  Say("counter " + crt::Utf16ToUtf8(*name) + " reads " +
      std::to_string(GetStatisticsCounter(context->Log(), name->c_str(), kToday)));
  expectedPage_.clear();
  CompleteCommand(false);
}

// Shared by the steps that act on the simulated engine and then wait for the program to notice. An
// empty `call` means that the step could not be parsed, and `error` then says why. An answer of
// zero leads to the stage `next`; another answer fails the step at once, since the program would
// have nothing to notice.
void UiDriver::RunEngineControlStep(const std::u16string& step, const std::string& error, const char* exportName,
                                    const std::function<uint32_t(ControlExport)>& call, const std::string& notTakenUp,
                                    Stage next) {
  // GetModuleHandleW finds a library that is already loaded and never loads one, so the change
  // reaches the engine the program itself uses or none at all.
  const HMODULE library = GetModuleHandleW(engine::kDataLibraryFileName);
  const ControlExport control = library != nullptr ? GetProcAddress(library, exportName) : nullptr;
  // A journal reader of its own, apart from journal_, which effects_ works with: the waiting stage
  // reads lines at each tick and must not take them from the report of the command's effects.
  sampleJournal_ = std::make_unique<EngineJournal>();
  if (!call || control == nullptr || !sampleJournal_->IsKept()) {
    const std::string reason = !call                ? error
                               : control == nullptr ? "the program has not loaded the simulated engine"
                                                    : "the run keeps no engine journal";
    Say("step " + Quoted(step) + " not run: " + reason);
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  // Must come before the call. Skipping afterwards could pass over the very line that is waited
  // for, and without the skip a read journaled before the change would end the step too early.
  sampleJournal_->SkipToEnd();
  effects_ = std::make_unique<CommandEffects>(*journal_);
  const uint32_t answer = call(control);
  Say("step " + Quoted(step) + " answered " + std::to_string(answer));
  expectedPage_.clear();
  if (answer != 0) {
    NoteFailure("step " + Quoted(step) + " was refused");
    CompleteCommand(false);
    return;
  }
  SetWaitingFor(notTakenUp + Quoted(step));
  stage_ = next;
}

// The sample goes in by the engine's control export: the program's own engine connection has no way to add one.
void UiDriver::RunStatisticsSampleStep(const std::u16string& step) {
  std::string error;
  const std::optional<std::string> sample = ParseStatisticsSampleStep(step, error);
  std::function<uint32_t(ControlExport)> call;
  if (sample) {
    // The sample is held by reference. That holds because RunEngineControlStep runs `call` before
    // it returns and does not keep it for the waiting stage.
    call = [&sample](ControlExport add) {
      // GetProcAddress gives a pointer without its real signature. The type named here must belong
      // to the export whose name is passed below; the compiler cannot check that the two agree.
      return reinterpret_cast<enginesim::AddStatisticsSampleFunction>(add)(sample->c_str());
    };
  }
  RunEngineControlStep(step, error, enginesim::kAddStatisticsSampleExport, call,
                       "the program did not read the sample of step ", Stage::kWaitingForSampleRead);
}

bool UiDriver::SampleRead() {
  const std::vector<std::string> lines = sampleJournal_->NewLines();
  // One matching line is enough, and the other lines the engine journaled in the meantime are
  // ignored.
  return std::any_of(lines.begin(), lines.end(), IsOneSampleRead);
}

// The change goes in by the engine's control export, as a connection of the machine would appear or end.
void UiDriver::RunConnectionStep(const std::u16string& step) {
  std::string error;
  const std::optional<ConnectionChange> change = ParseConnectionStep(step, error);
  std::function<uint32_t(ControlExport)> call;
  if (change) {
    // As with the sample, `change` is held by reference, so this function must not be kept beyond
    // the call.
    call = [&change](ControlExport apply) {
      return reinterpret_cast<enginesim::ChangeConnectionsFunction>(apply)(change->change.c_str(),
                                                                           change->description.c_str());
    };
  }
  RunEngineControlStep(step, error, enginesim::kChangeConnectionsExport, call,
                       "the program did not poll the connections after step ", Stage::kWaitingForPoll);
}

bool UiDriver::ConnectionsPolled() {
  const std::vector<std::string> lines = sampleJournal_->NewLines();
  return std::any_of(lines.begin(), lines.end(), IsConnectionPoll);
}

void UiDriver::RunTrayStep(const std::u16string& step) {
  std::string error;
  const std::optional<TrayStep> tray = ParseTrayStep(step, error);
  const TrayTarget target = tray ? TargetOf(*tray, program_.tray.GetSafeHwnd()) : TrayTarget{};
  const HWND window = target.window;
  if (!tray || window == nullptr) {
    Say("step " + Quoted(step) + " not run: " + (tray ? std::string("the program shows no such tray icon") : error));
    NoteFailure("step " + Quoted(step) + " was not run");
    return;
  }
  effects_ = std::make_unique<CommandEffects>(*journal_);
  // The menus shown in earlier steps are forgotten first, so the list reported below holds what
  // this step's events opened.
  win32::ClearShownMenus();
  // Set before the events are handled, because a menu waits for its choice while it is open: set
  // afterwards, it would come too late. An id of 0 means that no item is chosen.
  win32::ScriptMenuChoice(tray->menuId);
  POINT at{};
  GetCursorPos(&at);
  for (const UINT event : tray->events) {
    shell::InjectTrayEvent(window, target.iconId, event, at);
  }
  // The icon's events are the tray window's own: they are handled now, so the menu they open can be told.
  MSG message{};
  // The filter takes this window's icon messages and nothing else, so the program's other messages
  // keep their place for its own pump. A menu that an event opens has been shown and closed when
  // its dispatch returns.
  while (PeekMessageW(&message, window, target.callbackMessage, target.callbackMessage, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
  Say("step " + Quoted(step) + " delivered to the tray icon");
  for (const win32::ShownMenu& menu : win32::ShownMenus()) {
    ReportMenu(menu.items, "  ");
  }
  expectedPage_.clear();
  if (tray->menuId != 0) {
    // The chosen item's command comes to the tray window posted: what it did is told once it has run.
    SetWaitingFor("the tray menu's command did not complete");
    stage_ = Stage::kWaitingForCommand;
    return;
  }
  CompleteCommand(false);
}

void UiDriver::ReportMenu(const std::vector<win32::MenuItemCopy>& items, const std::string& indent) {
  for (const win32::MenuItemCopy& item : items) {
    // A separator has no text or submenu to report, so it gets its plain line and nothing further.
    if ((item.state & MF_SEPARATOR) != 0) {
      Say(indent + "menu separator");
      continue;
    }
    std::string marks;
    // The marks are independent and keep this order. A greyed default item with id 7 and the text
    // Open reads: menu item 7 "Open" grey default.
    marks += (item.state & MF_GRAYED) != 0 ? " grey" : "";
    marks += (item.state & MF_CHECKED) != 0 ? " checked" : "";
    marks += (item.state & MF_DEFAULT) != 0 ? " default" : "";
    Say(indent + "menu item " + std::to_string(item.id) + " " + Quoted(item.text) + marks);
    // Submenus are told right after their own item, two spaces deeper for each level; an item
    // without one passes an empty list, and the recursion ends there.
    ReportMenu(item.submenu, indent + "  ");
  }
}

// By the first tick after its posting the command has run, and a frame that takes the page names it at once,
// so a page not named is never coming: waiting for it would only end in the run's time-out.
bool UiDriver::PageSwitched() {
  const std::optional<ContentsPage> contents = program_.contentsPage();
  // The name alone decides here, even while the page is still loading. Whether it is complete is
  // the question of the next stage.
  if (contents && contents->name == expectedPage_) {
    return true;
  }
  Say("page " + Quoted(expectedPage_) + " was not loaded: " +
      (contents ? "the main window stays on " + Quoted(contents->name) : "the main window has no contents frame"));
  NoteFailure("page " + Quoted(expectedPage_) + " was not loaded");
  // The command is completed here with what it did do, so the caller has only to return on false.
  CompleteCommand(false);
  return false;
}

bool UiDriver::ExpectedPageComplete() const {
  const std::optional<ContentsPage> contents = program_.contentsPage();
  // The name is tested again and not just the completeness: if the frame has moved on to another
  // page meanwhile, that page's end of loading must not pass for the expected one.
  return contents && contents->name == expectedPage_ && contents->complete;
}

void UiDriver::CompleteCommand(bool pageLoaded) {
  if (pageLoaded) {
    Say("page " + Quoted(expectedPage_) + " loaded");
  }
  // Read once, before the reset below, so the lines printed and the test for nothing seen work on
  // the same list.
  const std::vector<std::string> effects = effects_->Lines();
  for (const std::string& effect : effects) {
    Say(effect);
  }
  // A loaded page is a result by itself, so the line is left out then even when the list of
  // effects is empty.
  if (!pageLoaded && effects.empty()) {
    Say("nothing seen: no page loaded, no window opened or closed, no engine call, no file opened");
  }
  effects_.reset();
  const ZmToasterManager* toasters = program_.toasters();
  // With no toaster moving, the step settles within this call and is over when it returns.
  // Otherwise the stage holds the script back until a later tick finds the toasters at rest.
  if (toasters == nullptr || !ToastersMoving(*toasters)) {
    Settle();
    return;
  }
  SetWaitingFor("the toasters did not stop sliding");
  stage_ = Stage::kSettling;
}

void UiDriver::Settle() {
  // The embedded browsers first finish what they have to do now, so that their windows are pictured with the
  // pages they load rather than at some point of the loading, and the windows that host them have heard that
  // their pages are there.
  if (!webview::SettlePages(kPageSettlingBound)) {
    Say("web pages still loading after " + std::to_string(kPageSettlingBound.count()) + " s are pictured as they are");
  }
  // Handled before the web windows are reported and pictured, since it is these messages that tell
  // the host windows their pages are ready. Left in the queue, they would be handled only after
  // this tick, and the report would come a step late.
  HandleBrowserReadyMessages();
  if (const ZmToasterManager* toasters = program_.toasters()) {
    for (const std::string& line : ToasterLines(*toasters)) {
      Say(line);
    }
  }
  ReportReadyWebWindows();
  TakePictures();
  SetWaitingFor({});
  // Set last: the next tick may then take the next command, with the pictures of this one already
  // taken.
  stage_ = Stage::kRunningScript;
}

void UiDriver::ReportReadyWebWindows() {
  for (const ShownWindow& shown : VisibleWindows()) {
    ZmHtm_Base* page = IsOnThisThread(shown.handle) ? ZmHtm_Base::FromHwnd(shown.handle) : nullptr;
    if (page == nullptr) {
      continue;
    }
    for (const htmlayout::dom::element& web : page->GetRootElement().find_all(u"[type=Chromium][ready]")) {
      // An element without an id is reported under an empty name, so several such elements in one
      // window share a single entry.
      const char16_t* id = web.get_attribute("id");
      const std::u16string name = id != nullptr ? id : u"";
      // The insertion succeeds the first time a window and id come together, so a web window that
      // stays ready is told once and not again after each step.
      if (readyWebWindows_.insert({shown.handle, name}).second) {
        Say("web window " + Quoted(name) + " ready in " + Quoted(TitleOf(shown.handle)));
      }
    }
  }
}

void UiDriver::NoteFailure(const std::string& reason) { failures_.push_back(reason); }

void UiDriver::TakePictures() {
  // Set even when no window turns out to be visible, so Finish does not try a second time.
  picturesTaken_ = true;
  std::vector<WindowShot> shots;
  for (window::WindowPicture& picture : window::PictureAll()) {
    std::u16string name = TitleOf(picture.window);
    // A window without a title is named after the page it shows, as its picture would otherwise
    // have no name to go by.
    if (name.empty()) {
      name = program_.pageShownBy(picture.window);
    }
    shots.push_back({picture.window, ClassOf(picture.window), std::move(name), std::move(picture.png)});
  }
  if (shots.empty()) {
    Say("no window is visible: no picture written");
    return;
  }
  const std::vector<std::string> written = pictures_->Write(shots);
  // Different from the case above: windows are visible, but none has changed since it was last
  // pictured.
  if (written.empty()) {
    Say("every window looks as in its last picture: no picture written");
  }
  for (const std::string& path : written) {
    Say("picture " + path);
  }
}

void UiDriver::Finish() {
  // A script that is empty, or whose steps all failed before they could settle, still leaves one
  // set of pictures of the program as it stands.
  if (!picturesTaken_) {
    TakePictures();
  }
  if (failures_.empty()) {
    Exit();
    return;
  }
  // The stage is set and the timers are stopped before the program is told to end, so that a tick
  // arriving while it closes finds nothing left to do. Exit keeps the same order.
  stage_ = Stage::kDone;
  ticks_->Stop();
  const std::string reason = "the run failed: " + Joined(failures_);
  Say(reason + "; it ends with status " + std::to_string(kFailedCommandStatus));
  // A failed run does not take the tray's exit command: it ends through the program's own endRun,
  // which carries the status and the joined reasons out.
  program_.endRun(kFailedCommandStatus, reason);
}

void UiDriver::Exit() {
  stage_ = Stage::kDone;
  ticks_->Stop();
  Say("exit command given to the tray");
  // Posted, so the exit command runs from the program's own pump after this tick has returned, as
  // when it is chosen from the tray menu.
  PostMessageW(program_.tray.GetSafeHwnd(), WM_COMMAND, ID_TRAY_EXIT, 0);
}

void UiDriver::SetWaitingFor(std::string what) {
  // The watchdog asks for this text through WhatDidNotHappen while the steps keep changing it, so
  // reading and writing take the same lock.
  std::lock_guard guard(waitingForLock_);
  waitingFor_ = std::move(what);
}

// The reason the watchdog gives when the time limit is reached. All the stages between the start
// and the end share the text of SetWaitingFor; an empty text, as between two steps, gives the
// general sentence. After kDone the script is over, and what is missing is the program's own end.
std::string UiDriver::WhatDidNotHappen() const {
  switch (stage_) {
    case Stage::kWaitingForStart:
      return "the main window did not become visible";
    case Stage::kRunningScript:
    case Stage::kWaitingForCommand:
    case Stage::kWaitingForPage:
    case Stage::kWaitingForDialog:
    case Stage::kLocatingInDialog:
    case Stage::kWaitingForSampleRead:
    case Stage::kWaitingForPoll:
    case Stage::kRunningChildCommand:
    case Stage::kAwaitingElement:
    case Stage::kSettling: {
      std::lock_guard guard(waitingForLock_);
      return waitingFor_.empty() ? "the script's commands did not complete" : waitingFor_;
    }
    case Stage::kDone:
      break;
  }
  return "the program did not end after the exit command";
}

std::unique_ptr<UiDriver> StartUiDriverIfAsked(DrivenProgram program) {
  const char* scriptFile = std::getenv("ZM_DRIVER_SCRIPT");
  // A variable that is unset or empty means that no driver was asked for. The caller gets null,
  // and the settings below are left untouched.
  if (scriptFile == nullptr || *scriptFile == '\0') {
    return nullptr;
  }
  std::ifstream script(scriptFile);
  if (!script) {
    std::fprintf(stderr, "uidriver: cannot read the script %s\n", scriptFile);
    // _Exit does not flush the standard streams or run destructors, so what has been written so
    // far is flushed by hand first.
    std::fflush(nullptr);
    std::_Exit(kUnreadableScriptStatus);
  }
  const char* pictureFolder = std::getenv("ZM_DRIVER_OUT");
  // Both settings are made before the driver exists, so they hold from its first command on.
  shell::SetShellExecuteLaunches(false);  // the script's steps start programs only where it says so
  mfc::ShowFileDialogsOnDesktop(false);   // and answer the file dialogs
  return std::make_unique<UiDriver>(std::move(program), ReadDriverScript(script),
                                    pictureFolder != nullptr && *pictureFolder != '\0' ? pictureFolder : "out",
                                    std::cout);
}

}  // namespace uidriver
