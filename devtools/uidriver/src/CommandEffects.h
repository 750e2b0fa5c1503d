#pragma once

// What one command of the script did that can be seen from outside the program: the windows it opened or
// closed, the desktop it moved the input to, the calls it made to the simulated engine and the files it asked the
// shell to open.

#include <string>
#include <vector>

#include "EngineJournal.h"
#include "VisibleWindows.h"

namespace uidriver {

class CommandEffects {
 public:
  // Notes what there is before the command: the windows shown and the shell's openings so far; calls journaled
  // so far are left unread.
  explicit CommandEffects(EngineJournal& journal);

  // What changed since, one line each: windows opened, windows closed, the input desktop, engine calls, shell
  // openings.
  std::vector<std::string> Lines();

 private:
  EngineJournal& journal_;
  std::vector<ShownWindow> windowsBefore_;
  std::u16string inputDesktopBefore_;
  size_t shellOpensBefore_ = 0;
};

}  // namespace uidriver
