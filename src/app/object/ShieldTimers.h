#pragma once

// The tray window's timers of the shields and the reboot question: each shield's restart after a timed stop,
// named by the shield's code (the Exchange and SharePoint shields, which have none, by ids of their own), the
// reminder of a postponed reboot and the silent mode's timer.

#include <string_view>

#include "crt/WinTypes.h"

inline constexpr UINT_PTR kExchangeRestartTimer = 10061;
inline constexpr UINT_PTR kSharepointRestartTimer = 10062;
inline constexpr UINT_PTR kRebootReminderTimer = 10044;
inline constexpr UINT_PTR kSilentModeTimer = 10018;

// The restart timer of the named shield; 0 for a name the shield table lacks.
UINT_PTR ShieldRestartTimer(std::u16string_view name);
// The shield whose restart timer that is; empty for any other id.
std::u16string_view ShieldOfRestartTimer(UINT_PTR id);

// Timer procedures for the tray window. The restart starts the shield again, once; the reminder asks the
// reboot question again for the callers that postponed it.
void RestartShieldTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void RebootReminderTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
