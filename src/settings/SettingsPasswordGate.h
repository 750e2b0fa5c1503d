#pragma once

// The settings-password gate: whether an area of the program is behind the password, and the prompt that
// opens it. Areas are the numbers of the UI strings naming them; the application keeps the unlock masks of
// the opened ones until the window they were opened for closes.

#include <cstdint>

#include "crt/WinTypes.h"

class ZmAppContext;

inline constexpr UINT kAreaProtectionSettings = 404;
inline constexpr UINT kAreaShieldSettings = 405;
inline constexpr UINT kAreaSettings = 406;
inline constexpr UINT kAreaUserInterface = 408;
inline constexpr UINT kAreaScan = 409;
inline constexpr UINT kAreaUpdate = 420;
inline constexpr UINT kAreaScanSettings = 421;
inline constexpr UINT kAreaChest = 422;
inline constexpr UINT kAreaImportExport = 623;
inline constexpr UINT kAreaFirewall = 61348;

// The mask of an area that is not listed, and of the user interface as a whole.
inline constexpr UINT kUnlockEverything = 0xFFFF;

// The status when the engine's core interface is not there.
inline constexpr DWORD kGateWithoutCore = 487;

// False without the engine, while its service is stopped, or with the password switched off.
bool IsPasswordProtected(ZmAppContext& application, UINT area);
UINT GetUnlockMask(UINT area);

// `result`: 1 when the operation may go on, 0 when the user said no or let the prompt run out, 2 after a
// wrong password. Callers start it at 0 and go on only for 1: without the engine's core the answer is 487
// and `result` is not written. `remember` keeps the area open after the right password (always for the
// settings and the user interface); `quiet` shows no message after a wrong one. The opened areas are kept in
// `application`.
DWORD AskSettingsPassword(ZmAppContext& application, int32_t* result, UINT area, bool remember, bool quiet);

// The prompt as the user's own operations ask it (remembered, a wrong password told): true only when the
// operation may go on.
bool PassSettingsPassword(ZmAppContext& application, UINT area);
