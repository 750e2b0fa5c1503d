#pragma once

// What one command of the script did that can be seen from outside the program: the windows it opened or
// closed, the desktop it moved the input to, the calls it made to the simulated engine and the steps the program
// only recorded, because their code comes with later parts of it.

#include <string>
#include <vector>

#include "EngineJournal.h"
#include "VisibleWindows.h"
#include "app/object/PendingSteps.h"

namespace uidriver {

class CommandEffects {
 public:
  // Notes what there is before the command: the windows shown and the steps recorded; calls journaled so
  // far are left unread.
  explicit CommandEffects(EngineJournal& journal);

  // What changed since, one line each: windows opened, windows closed, the input desktop, engine calls, recorded
  // steps.
  std::vector<std::string> Lines();

 private:
  EngineJournal& journal_;
  // The program keeps the steps it only records while someone is looking.
  app::PendingStepRecorder recorder_;
  std::vector<ShownWindow> windowsBefore_;
  std::u16string inputDesktopBefore_;
  size_t stepsBefore_ = 0;
};

}  // namespace uidriver
