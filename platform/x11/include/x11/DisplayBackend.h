#pragma once

// The one place the program's window system is chosen: ZM_BACKEND=x11 shows the windows on the X display that
// DISPLAY names; unset or "headless" keeps them off screen.

#include <memory>
#include <string>

namespace x11 {

class Backend;

// The backend asked for by the environment, started on the calling (UI) thread: null when headless was asked
// for. A display that cannot be opened or an unknown backend name ends the program with a message saying why.
std::shared_ptr<Backend> StartBackendFromEnvironment();

// Opens the display (null for DISPLAY) and starts showing the calling thread's windows on it; null with
// `error` set when it cannot be opened. One backend at a time.
std::shared_ptr<Backend> StartBackend(const char* display, std::string& error);

}  // namespace x11
