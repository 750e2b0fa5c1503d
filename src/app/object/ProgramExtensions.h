#pragma once

// Developer tools linked into the program (the headless driver) hook in here instead of the program's main
// knowing them: each registers itself while the program loads, and main starts them once the application
// object exists, before the framework runs.

#include <functional>
#include <memory>
#include <vector>

class CSystemTray;

namespace app {

struct ProgramFacts {
  CSystemTray& tray;
  // False when the program was started without its user interface.
  std::function<bool()> showsMainWindow;
};

// What an extension answers lives until the process ends; null when it has nothing to do in this run.
using ProgramExtension = std::function<std::shared_ptr<void>(const ProgramFacts&)>;

// Answers true, so a registration can initialise a static.
bool RegisterProgramExtension(ProgramExtension extension);
std::vector<std::shared_ptr<void>> StartProgramExtensions(const ProgramFacts& facts);

}  // namespace app
