// The window system joins the program as one of its extensions, started on the UI thread before the framework
// runs: headless unless the environment asks for a display (x11/DisplayBackend.h keeps that choice).

#include <memory>

#include "app/object/ProgramExtensions.h"
#include "x11/DisplayBackend.h"

namespace {

const bool g_registered = app::RegisterProgramExtension(
    [](const app::ProgramFacts&) -> std::shared_ptr<void> { return x11::StartBackendFromEnvironment(); });

}  // namespace
