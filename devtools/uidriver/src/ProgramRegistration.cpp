// The driver joins the program as one of its extensions: the program's main knows nothing of it, and a build
// that links the driver's library gets it through this registration.

#include <memory>

#include "app/object/ProgramExtensions.h"
#include "uidriver/UiDriver.h"

// The program's link asks for this symbol, so the linker keeps the registration.
extern "C" const bool zm_uidriver_registered =
    app::RegisterProgramExtension([](const app::ProgramFacts& facts) -> std::shared_ptr<void> {
      return uidriver::StartUiDriverIfAsked({facts.tray, facts.showsMainWindow});
    });
