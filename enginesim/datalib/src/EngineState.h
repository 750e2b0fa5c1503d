#pragma once

// Where the engine keeps its own state in its settings store, seeded with a fresh installation by mkprefix
// and changed by tests through the store, so a test and a running program see the same engine.

namespace enginesim {

inline constexpr const char* kStateSection = "enginesim/State";
inline constexpr const char* kStateEdition = "Edition";
// The program version word as a decimal number (major << 24 | minor << 16 | build).
inline constexpr const char* kStateVersionWord = "VersionWord";
// The overall protection state, word 0 of the status record (0 green, 2 red, 3 grey, else yellow).
inline constexpr const char* kStateOverall = "OverallState";
// The status record's word at kStatusStateKnownOffset; 0 there means the engine could not tell its state. Nonzero
// unless a test sets it.
inline constexpr const char* kStateKnown = "StateKnown";
// The tick count of the engine's last change of state.
inline constexpr const char* kStateChangeTick = "StateChangeTick";
// Nonzero while the engine service is stopped.
inline constexpr const char* kStateServiceStopped = "ServiceStopped";
// Nonzero when the program was up to date at the engine's last refresh.
inline constexpr const char* kStateUpToDate = "UpToDate";
// The settings password's salt and salted hash, both hexadecimal.
inline constexpr const char* kStatePasswordSalt = "PasswordSalt";
inline constexpr const char* kStatePasswordHash = "PasswordHash";
// The scan tasks' GUIDs, separated by ";".
inline constexpr const char* kStateScanTasks = "ScanTasks";
// Installed components by installer id, each with its extra value as a decimal number.
inline constexpr const char* kComponentsSection = "enginesim/Components";
// The shields' providers by name, each with its state as a decimal number.
inline constexpr const char* kProvidersSection = "enginesim/Providers";
// The providers' lists by "<provider>/<list number>".
inline constexpr const char* kProviderListsSection = "enginesim/ProviderLists";
// The VPN's connection state and the word at kTunnelixWordOffset of its status record.
inline constexpr const char* kStateTunnelixConnection = "TunnelixConnection";
inline constexpr const char* kStateTunnelixWord = "TunnelixWord1160";
// Nonzero while the optional sound pack is installed; DeleteSoundPack clears it.
inline constexpr const char* kStateSoundInstalled = "SoundInstalled";
// The sandbox's size on disk in megabytes, as GetSandboxSize answers it.
inline constexpr const char* kStateSandboxSize = "SandboxSize";
// Nonzero while the sandbox's configuration can be opened.
inline constexpr const char* kStateSandboxLoaded = "SandboxLoaded";
// The sandbox's two delete flags GetSandboxDeleteState answers.
inline constexpr const char* kStateSandboxDeleteContents = "SandboxDeleteContents";
inline constexpr const char* kStateSandboxBrowsersDeletePending = "SandboxBrowsersDeletePending";
// The firewall's filtering mode.
inline constexpr const char* kStateFirewallMode = "FirewallMode";
// The last run of each scan task by GUID: 1 while it runs, 0 once stopped; a task never started has none.
inline constexpr const char* kRunningTasksSection = "enginesim/RunningTasks";

}  // namespace enginesim
