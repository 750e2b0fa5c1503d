#pragma once

// Whether the program is on its way out: set when the Windows session ends and by the tray's exit command,
// before the quit message is posted. Until then the hidden windows refuse to close and a stray WM_QUIT does
// not end the message loop.

namespace notify {

bool IsShuttingDown();
void SetShuttingDown(bool shuttingDown);

}  // namespace notify
