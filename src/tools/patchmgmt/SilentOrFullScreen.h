#pragma once

// Whether the software updater keeps its toasters back: the engine's silent mode, or a full-screen application
// while the user asked for quiet over full-screen applications.

namespace patchmgmt {

class PatchMgmtHost;

// False without the engine.
bool IsSilentOrFullScreen(PatchMgmtHost& host);

}  // namespace patchmgmt
