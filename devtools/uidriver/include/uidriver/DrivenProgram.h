#pragma once

// What the headless driver needs of the program it drives. The program gives its tray and whether it shows
// its main window; how the driver reads the main window's contents page and how it ends a failed run have
// the program's own answers by default, and tests give their own.

#include <functional>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

class CSystemTray;
class ZmToasterManager;

namespace uidriver {

struct ContentsPage {
  std::u16string name;
  // False while the page is still loading.
  bool complete = false;
};

// The contents page of the main window's frame; nothing when the main window is no frame.
std::optional<ContentsPage> MainWindowContents();
// The running application's toaster manager; null without an application.
ZmToasterManager* ApplicationToasters();
// The resource name of the page the top-level window shows; empty for a window that shows none.
std::u16string PageShownBy(HWND window);
// Writes the reason on standard error and ends the process at once with the status.
[[noreturn]] void EndRunAtOnce(int status, const std::string& reason);

struct DrivenProgram {
  CSystemTray& tray;
  // False when the program was started without its user interface: then no window is waited for.
  std::function<bool()> showsMainWindow;
  std::function<std::optional<ContentsPage>()> contentsPage = MainWindowContents;
  std::function<void(int status, const std::string& reason)> endRun = EndRunAtOnce;
  std::function<ZmToasterManager*()> toasters = ApplicationToasters;
  std::function<std::u16string(HWND)> pageShownBy = PageShownBy;
};

}  // namespace uidriver
