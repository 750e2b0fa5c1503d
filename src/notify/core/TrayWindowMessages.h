#pragma once

// Private messages that the tray window answers for the rest of the program.

#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"

// The next step of a command sequence: wParam the window the step acts on, lParam the sequence id. The
// tray window answers it by starting that step and returns 1.
inline constexpr UINT WM_ZM_SEQUENCE_STEP = 0x8005;

// An application event (WM_APP): wParam its code (AppEvent), lParam its argument.
inline constexpr UINT WM_ZM_ENGINE_EVENT = 0x8000;

// Reloads the theme library with the reload flag (wParam and lParam 0); answers the inverse of its result.
inline constexpr UINT WM_ZM_RELOAD_THEME = 0x8009;
// Runs the oldest command queued on the tray window.
inline constexpr UINT WM_ZM_RUN_QUEUED_COMMAND = 0x800A;
// Starts the embedded browser (wParam and lParam 0), posted at start-up so it runs once the loop does.
inline constexpr UINT WM_ZM_START_BROWSER = 0x800B;
// Asks the engine to reload its language (wParam and lParam 0).
inline constexpr UINT WM_ZM_RELOAD_ENGINE_LANGUAGE = 0x83F2;
// Switches to the safe-browsing desktop: wParam a web address to open there (only from this process) or 0,
// lParam 1 when the desktop's own entry point asks.
inline constexpr UINT WM_ZM_SANDMOOR_BROWSER = 0x8409;
// Disconnects the account from the suite's portal (wParam and lParam 0).
inline constexpr UINT WM_ZM_UNPAIR_DEVICE = 0x8406;
// Requests that carry a record pointer from a thread of this process (a relayed one answers -1, or 0 for the
// dialog request): a message popup (lParam a ZmPopupMessageParams), any popup request (lParam a
// ZmPopupParams), a dialog by kind (lParam a TrayDialogRequest), a count-down dialog (posted, wParam a
// CountDownDialogRequest).
inline constexpr UINT WM_ZM_SHOW_MESSAGE_POPUP = 0x83E9;
inline constexpr UINT WM_ZM_SHOW_POPUP = 0x83EE;
inline constexpr UINT WM_ZM_RUN_DIALOG = 0x83F6;
inline constexpr UINT WM_ZM_RUN_COUNT_DOWN_DIALOG = 0x8400;
// The program's message box (sent; lParam the alert handlers' MessageBoxRequest): answers the box's answer, 0
// for a request that cannot be read.
inline constexpr UINT WM_ZM_SHOW_MESSAGE_BOX = 0x83F7;
// An explorer scan of a path list (sent; lParam the wide list): answers the engine's answer to the start, 0 for
// an empty list, -1 for a list that cannot be read.
inline constexpr UINT WM_ZM_EXPLORER_SCAN = 0x83F8;
// The screen-saver scan's progress toaster: wParam a number the toaster's page gets as its init parameter.
inline constexpr UINT WM_ZM_SCREEN_SAVER_SCAN = 0x83F0;
// A remote-content toaster: wParam the element id, lParam the remote kind.
inline constexpr UINT WM_ZM_SHOW_REMOTE_TOASTER = 0x8401;
// The browser clean-up settings dialog (wParam the requester's window).
inline constexpr UINT WM_ZM_BROWSER_CLEANUP_SETTINGS = 0x840B;
// Dialogs on records of this process (sent; lParam the record, -1 when it cannot be read): an alert dialog
// (TrayAlertDialogRequest), the firewall's question (TrayFirewallQuestionRequest) and a detected network
// (TrayNetworkDetectedRequest, whose result word gets the dialog's result).
inline constexpr UINT WM_ZM_RUN_ALERT_DIALOG = 0x83EA;
inline constexpr UINT WM_ZM_RUN_FIREWALL_QUESTION = 0x83EC;
inline constexpr UINT WM_ZM_RUN_NETWORK_DETECTED = 0x83ED;
// The screen-saver scan's settings (wParam the requester's window): 1 when the dialog ended with 1, else 0.
inline constexpr UINT WM_ZM_SCREEN_SAVER_SETTINGS = 0x83EF;
// An event of the engine's UI extensions (sent; wParam its record, lParam the poller as ZmPopupEventHandler).
inline constexpr UINT WM_ZM_UI_EXTENSION_EVENT = 0x83F4;
// Runs a command (sent; lParam the wide text): the command's result, 0 for an empty text.
inline constexpr UINT WM_ZM_RUN_COMMAND_TEXT = 0x83F9;
// Fixes what is unprotected (wParam and lParam 0).
inline constexpr UINT WM_ZM_FIX_UNPROTECTED = 0x83FA;
// Loads the language resources of the language id in lParam: 1 on success, else 0.
inline constexpr UINT WM_ZM_LOAD_LANGUAGE = 0x83FB;
// The settings-password gate (sent; lParam a TrayPasswordRequest): the gate's answer, 0 without an answer cell.
inline constexpr UINT WM_ZM_ASK_SETTINGS_PASSWORD = 0x83FC;
// The consent dialog on the secure desktop (sent; lParam the settings' ZmConsentRequest): the desktop call's
// answer.
inline constexpr UINT WM_ZM_ASK_CONSENT = 0x83FD;
// Starts the remote-assistance viewer (wParam and lParam 0): the library's answer, 0 without it.
inline constexpr UINT WM_ZM_START_ASSISTANCE_VIEWER = 0x840A;
// The explorer-scan window closed (wParam and lParam 0): the tray lets its object go.
inline constexpr UINT WM_ZM_EXPLORER_SCAN_CLOSED = 0x83EB;
// The WM_COPYDATA tag that starts the VPN.
inline constexpr ULONG_PTR kStartTunnelixCopyDataTag = 0x10203055;

// The program's icon in the notification area and the message its events come as.
inline constexpr UINT kTrayIconId = 376;
inline constexpr UINT WM_ZM_TRAY_ICON_CALLBACK = 0x83E8;
// Animates the icon while the engine is busy.
inline constexpr UINT_PTR kTrayAnimationTimer = 10009;
inline constexpr UINT kTrayAnimationPeriod = 100;
// Adds the icon again while an add failed.
inline constexpr UINT_PTR kTrayRetryTimer = 10010;
inline constexpr UINT kTrayRetryPeriod = 500;
// Reads the engine's protection state again.
inline constexpr UINT_PTR kTrayStateTimer = 10042;
inline constexpr UINT kTrayStatePeriod = 300000;
// Tells the engine when the user last gave input and whether a full-screen program runs.
inline constexpr UINT_PTR kTrayIdleTimer = 10045;
inline constexpr UINT kTrayIdlePeriod = 30000;

// Ends the remote-assistance session.
inline constexpr int kRemoteAssistanceHotKeyId = 7255681;
// The safe-browsing desktop's hot keys on the tray window: the key, and for a digit the keypad's same digit.
inline constexpr int kSandmoorHotKeyId = 7255682;
inline constexpr int kSandmoorKeypadHotKeyId = 7255683;

// The tray menu's commands (WM_COMMAND ids) that the program itself sends.
inline constexpr UINT ID_TRAY_OPEN = 0x8003;
inline constexpr UINT ID_TRAY_EXIT = 0x8018;
// The tray menu's other commands that the tray adjusts before showing the menu.
inline constexpr UINT ID_TRAY_SHIELDS_ON = 0x8004;
inline constexpr UINT ID_TRAY_SANDMOOR = 0x8008;
inline constexpr UINT ID_TRAY_INTERNET_LOCK = 0x8009;
inline constexpr UINT ID_TRAY_UPDATE_DEFINITIONS = 0x800A;
inline constexpr UINT ID_TRAY_UPDATE_PROGRAM = 0x800B;
inline constexpr UINT ID_TRAY_SILENT_MODE = 0x8010;
inline constexpr UINT ID_TRAY_SHOW_LAST_POPUP = 0x8019;
inline constexpr UINT ID_TRAY_ABOUT = 0x800F;
inline constexpr UINT ID_TRAY_AUTHORIZATION = 0x8011;
// The ways the menu switches the shields off.
inline constexpr UINT ID_TRAY_SHIELDS_OFF_HOUR = 0x8005;
inline constexpr UINT ID_TRAY_SHIELDS_OFF_PERMANENTLY = 0x8007;
inline constexpr UINT ID_TRAY_SHIELDS_OFF_TEN_MINUTES = 0x8012;
inline constexpr UINT ID_TRAY_SHIELDS_OFF_UNTIL_RESTART = 0x8013;

// The tray window's class, published so a second start of the program finds it, and its title.
inline constexpr const char16_t* kTrayWindowClass = u"kdw_zm_tray_icon_wndclass";
inline constexpr const char16_t* kTrayWindowTitle = u"CZemroTrayIcon";

// The suite's shared event that the first instance holds and a later start signals.
inline constexpr DWORD kSingleInstanceEventId = 0x40031;
