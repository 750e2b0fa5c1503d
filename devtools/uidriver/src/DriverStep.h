#pragma once

// The driver's own steps in a script: a line starting with "driver:" is never a page command.
// "driver:toaster(type=3,template=IDR_HTM_TASKBAR_POPUP,title=…,text=…,life=5)" is a toaster request for the
// application's toaster manager. Every name is optional (type -1, the plain template, no texts, life 5); values
// run to the next comma or the closing parenthesis. "driver:dialog:<verb>" waits for a modal dialog's complete
// page, takes its picture and ends it with the verb, "ok" or "cancel". "driver:click:<element id>" waits until the
// newest modal dialog shows the element (in its frames too) and clicks it as the mouse would.
// "driver:press:<element id>" clicks as the mouse would the first element with that id that a shown window shows,
// topmost window first: an item of the main window's menu bar, an entry of the sub-menu it opened, a page's button.
// When the element's command ("cmd" or "zm_command") loads a page, the step waits for it.
// "driver:tray:<event>[:<menu id>]" delivers an event of the program's tray icon ("click", "dblclick", "rclick",
// "popupopen", "popupclose") and picks the menu id (decimal or 0x hexadecimal) in the menu it opens, if any;
// "driver:tray@<icon id>:<event>[:<menu id>]" addresses another icon of the program, such as the VPN's (1214).
// "driver:counter:<name>" says what a statistics counter reads (CounterStep.h).
// "driver:locate:<element id>" says where the middle of the element lies in its top-level window, so that a test
// can point at it from outside the program: while a modal dialog is open it waits until the newest one shows the
// element (in its frames too), otherwise it looks in the main window.
// "driver:selectall:<element id>" gives the window of a shown page's windowed control (a "widget" element) the
// focus and presses Ctrl+A there, as the user selects every row of a list.
// "driver:file:<path>" has the next file dialog the program opens answer with the path, as the user picks a file
// there: the step itself only says so, and a later step opens the dialog, such as a click on a browse button.
// "driver:keys:<key>+<key>..." presses the keys together as the user does, in order, and lets them go in the
// reverse order, such as a hot key ("driver:keys:Alt+Shift+End"); the keys are "Alt", "Shift", "Ctrl", "End" and
// the letters and digits.
// "driver:await:<selector>" waits until a shown page, its frames included, holds an element the selector matches,
// such as a page's root once a task the engine runs on its own time has reached a stage; the pictures follow.
// A "child_window:<control type>:<command>" line is run from the shown page that holds such a control, as the
// page's own button would run it, and the driver waits until the command has returned: a picture is taken of the
// first window it opens meanwhile, such as its progress dialog.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"
#include "notify/core/ZmPopupMessageParams.h"

namespace uidriver {

bool IsDriverStep(std::u16string_view line);

// The request the step asks for; nothing, with `error` saying why, for any other step or a malformed one.
std::optional<ZmPopupMessageParams> ParseToasterStep(std::u16string_view line, std::string& error);
bool IsDialogStep(std::u16string_view line);
// The command word the step hands its dialog: "ok", "cancel" or the dialog's own (1 to 32 ASCII letters, digits or
// "_"); nothing, with `error` saying why, for any other step or word.
std::optional<std::u16string> ParseDialogStep(std::u16string_view line, std::string& error);
bool IsClickStep(std::u16string_view line);
// The id of the element the step clicks: ASCII letters, digits, "_" and "-", so that it can name the element in a
// selector. Nothing, with `error` saying why, for any other step or id.
std::optional<std::u16string> ParseClickStep(std::u16string_view line, std::string& error);
bool IsPressStep(std::u16string_view line);
// The id of the element the step clicks, as for a click.
std::optional<std::u16string> ParsePressStep(std::u16string_view line, std::string& error);
bool IsLocateStep(std::u16string_view line);
// The id of the element the step locates, as for a click.
std::optional<std::u16string> ParseLocateStep(std::u16string_view line, std::string& error);
bool IsSelectAllStep(std::u16string_view line);
// The id of the control's element, as for a click.
std::optional<std::u16string> ParseSelectAllStep(std::u16string_view line, std::string& error);
bool IsFileStep(std::u16string_view line);
// The path the step picks: any text without control characters; nothing, with `error` saying why, for an empty one.
std::optional<std::u16string> ParseFileStep(std::u16string_view line, std::string& error);
bool IsKeysStep(std::u16string_view line);
// The virtual keys the step presses, in order; nothing, with `error` saying why, for any other step or an unknown
// key.
std::optional<std::vector<BYTE>> ParseKeysStep(std::u16string_view line, std::string& error);
bool IsAwaitStep(std::u16string_view line);
// The selector the step waits for: any text without control characters; nothing, with `error` saying why, for an
// empty one.
std::optional<std::u16string> ParseAwaitStep(std::u16string_view line, std::string& error);
// The control type a "child_window" command addresses; nothing for any other line.
std::optional<std::u16string> ChildWindowTypeOf(std::u16string_view line);

struct TrayStep {
  // The icon's events in order: a click is the button going down and up.
  std::vector<UINT> events;
  // The menu item to pick; 0 dismisses the menu.
  UINT menuId = 0;
  // 0: the program's own icon.
  UINT iconId = 0;
};
bool IsTrayStep(std::u16string_view line);
std::optional<TrayStep> ParseTrayStep(std::u16string_view line, std::string& error);

}  // namespace uidriver
