#pragma once

// Private messages that the tray window answers for the rest of the program.

#include "crt/WinTypes.h"

// The next step of a command sequence: wParam the window the step acts on, lParam the sequence id. The
// tray window answers it by starting that step and returns 1.
inline constexpr UINT WM_ZM_SEQUENCE_STEP = 0x8005;

// Reloads the theme library with the reload flag (wParam and lParam 0); answers the inverse of its result.
inline constexpr UINT WM_ZM_RELOAD_THEME = 0x8009;
// Runs the oldest command queued on the tray window.
inline constexpr UINT WM_ZM_RUN_QUEUED_COMMAND = 0x800A;
// Switches to the safe-browsing desktop: wParam a web address to open there (only from this process) or 0,
// lParam 1 when the desktop's own entry point asks.
inline constexpr UINT WM_ZM_SANDMOOR_BROWSER = 0x8409;
// Disconnects the account from the suite's portal (wParam and lParam 0).
inline constexpr UINT WM_ZM_UNPAIR_DEVICE = 0x8406;
// The WM_COPYDATA tag that starts the VPN.
inline constexpr ULONG_PTR kStartTunnelixCopyDataTag = 0x10203055;

// The tray menu's commands (WM_COMMAND ids) that the program itself sends.
inline constexpr UINT ID_TRAY_OPEN = 0x8003;
inline constexpr UINT ID_TRAY_EXIT = 0x8018;

// The tray window's class, published so a second start of the program finds it, and its title.
inline constexpr const char16_t* kTrayWindowClass = u"kdw_zm_tray_icon_wndclass";
inline constexpr const char16_t* kTrayWindowTitle = u"CZemroTrayIcon";

// The suite's shared event that the first instance holds and a later start signals.
inline constexpr DWORD kSingleInstanceEventId = 0x40031;
