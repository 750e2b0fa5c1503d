#pragma once

#include "webview/CefCommandLine.h"
#include "webview/CefTypes.h"

// What tests see of the in-process runtime behind the layer.
namespace webview::fake {

// The next CefInitialize fails, as when the library cannot start.
void FailNextInitialize();
// Runs the UI loop work and waits for the other threads until nothing is left to do now (delayed tasks
// whose time has not come stay queued). Call on the thread that initialised the library.
void RunUntilIdle();
// The settings CefInitialize recorded, and the command line of the render process it launched.
const CefSettings& RecordedSettings();
CefRefPtr<CefCommandLine> RenderProcessCommandLine();

}  // namespace webview::fake
