#pragma once

// The application's event codes: what the broadcast posts (WM_APP, the code, a value) to every open HTML window
// and to the tray window, what the program's own threads post to one of them the same way, and the groups page
// elements subscribe to. Pages that subscribe through their HTML give these numbers; they never change. Here,
// below the window framework, because the tray window answers some of them too.

#include "crt/WinTypes.h"

enum class AppEvent : WPARAM {
  // The shields' list listens for it beside the status, protection and firewall codes.
  kShieldsChanged = 0,
  // The engine's task list changed; the tray also applies its icon settings anew.
  kTasksChanged = 1,
  // The engine's state, its components or the network lock changed: pages and the tray read the status anew.
  kStatusChanged = 2,
  // The engine log's traffic statistics changed.
  kStatisticsChanged = 3,
  // A file's version or signature lookup finished, to the window that asked.
  kFileVersionReady = 4,
  kFileSignatureReady = 5,
  // A protection setting changed, or a request to change one was refused: switches show the setting anew.
  kProtectionChanged = 7,
  // The firewall's rules changed, and the firewall's own state.
  kFirewallChanged = 8,
  kFirewallStateChanged = 9,
  // The firewall clean-up's list: fetch it anew, and the fetched list is ready (from the worker that fetched it).
  kFirewallCleanupFetch = 10,
  kFirewallCleanupReady = 11,
  // A traffic LED blinks once.
  kTrafficBlink = 13,
  // The user-interface language changed: windows reload their pages, the tray its protection state.
  kLanguageChanged = 14,
  // A scan's progress for its toaster (value: the percentage).
  kScanProgress = 15,
  // The multimedia timer's tick to the windows that animate.
  kTimerTick = 16,
  // The secure desktop's shell events, to its taskbar window (value: the window concerned), whose page
  // elements subscribe to all of them but the activation and the desktop shown.
  kTaskbarWindowCreated = 18,
  kTaskbarWindowDestroyed = 19,
  kTaskbarWindowActivated = 20,
  kTaskbarMinimizeRect = 21,
  kTaskbarRedraw = 22,
  kTaskbarDesktopShown = 23,
  kCustomLogoChanged = 24,
  // The sandbox scan's progress for its toaster.
  kSandboxScanProgress = 25,
  // The engine reported the end of remote assistance: the page ends its session.
  kRemoteAssistanceEnded = 26,
  // A remote-assistance session's state (value: its flag and state, or the end of the session).
  kRemoteAssistance = 27,
  kShredderProgress = 28,
  // The software updater's product list was rebuilt, its products' states changed, and the software-health
  // service's state or a software-updater setting changed.
  kProductsRebuilt = 29,
  kProductStatesChanged = 30,
  kSoftwareHealthChanged = 31,
  // The browser clean-up's scanner changed.
  kBrowserCleanupChanged = 32,
  // The VPN's connection status (to its tray window, value: the connection state), a change of its state and
  // its error; status and error also come as queued messages of that type, which reach the elements subscribed
  // to the same code.
  kTunnelixStatus = 34,
  // The VPN server in use, queued to the main window.
  kTunnelixServer = 36,
  kTunnelixStateChanged = 37,
  kTunnelixError = 38,
  kHomeNetworkScan = 41,
  // An apply of scan-result actions ended: every results page lists its items anew.
  kItemActionsDone = 42,
  // The rescue scan's clean-up started, the rescue system was made ready to boot, and the boot clean-up is
  // offered.
  kSkipfastCleaning = 44,
  kSkipfastBooted = 45,
  kBootCleanOffer = 46,
  // The remote-content banner element changed.
  kRemoteContentChanged = 48,
};

// The code as a message's wParam carries it.
constexpr WPARAM EventCode(AppEvent event) { return static_cast<WPARAM>(event); }
