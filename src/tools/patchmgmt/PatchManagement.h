#pragma once

// How the application and the tray window reach the software updater's one page behaviour: by its name in the
// application's list of behaviours, to connect it to the software-health service.

#include <memory>

#include "crt/WinTypes.h"

namespace patchmgmt {

class PatchMgmtHost;
class ZmBehav_PagePatchMgmt;

// The tray window's timer that connects the page behaviour again after a lost or failed connection.
inline constexpr UINT_PTR kReconnectTimerId = 10033;

// The one page behaviour, not yet connected; the application keeps it in its list of behaviours.
std::unique_ptr<ZmBehav_PagePatchMgmt> CreatePagePatchMgmt(PatchMgmtHost& host);
// Connects the page behaviour, retrying while the service cannot be reached; nothing without the behaviour.
void RescanPagePatchMgmt();
// The reconnect timer's procedure: kills the timer, then connects as RescanPagePatchMgmt does.
void ReconnectTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);

}  // namespace patchmgmt
