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
// The status record's flags, second flags and update flags (words 1-3) as decimal numbers; the service-stopped bit
// of the flags also comes from ServiceStopped.
inline constexpr const char* kStateStatusFlags = "StatusFlags";
inline constexpr const char* kStateStatusSecondFlags = "StatusSecondFlags";
inline constexpr const char* kStateStatusUpdateFlags = "StatusUpdateFlags";
// Nonzero while the engine's cloud connection stands.
inline constexpr const char* kStateCloudConnected = "CloudConnected";
// Nonzero when the program was up to date at the engine's last refresh.
inline constexpr const char* kStateUpToDate = "UpToDate";
// The property the password page binds: writing it sets the settings password, kept as suite::settings keeps it.
inline constexpr const char* kSettingsPasswordUrl = "zemrocfg://zemro5/Common/Password";
// The machine's name and the maker's other products on it, as the engine reports them.
inline constexpr const char* kStateComputerName = "ComputerName";
inline constexpr const char* kStateOtherProducts = "OtherProducts";
// The clean-up service's default scan interval in seconds (a week unless a test sets it).
inline constexpr const char* kStateDustRangerInterval = "DustRangerDefaultInterval";
// Nonzero while a scan at the next start of Windows is scheduled.
inline constexpr const char* kStateBootTimeScan = "BootTimeScanScheduled";
// The proxy settings: "Mode", "Authentication" and "Port" as decimal numbers, "Address", "User", "Password".
inline constexpr const char* kProxySection = "enginesim/Proxy";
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
// The sandbox configuration's options and lists. Its processes are "|"-separated items "<process id>:<path>" or
// "<process id>/<parent process id>:<path>": what the simulated sandbox runs besides the programs it started.
inline constexpr const char* kSandboxSection = "enginesim/SandboxConfig";
inline constexpr const char* kSandboxProcesses = "SandboxedProcesses";
// The sandbox's two delete flags GetSandboxDeleteState answers.
inline constexpr const char* kStateSandboxDeleteContents = "SandboxDeleteContents";
inline constexpr const char* kStateSandboxBrowsersDeletePending = "SandboxBrowsersDeletePending";
// The safe-browsing desktop's icon flag and hot key (enabled, Ctrl, Alt, Shift, Win, virtual key) in the sandbox
// configuration.
inline constexpr const char* kStateSandmoorDesktopIcon = "SandmoorDesktopIcon";
inline constexpr const char* kStateSandmoorHotkeyEnabled = "SandmoorHotkeyEnabled";
inline constexpr const char* kStateSandmoorHotkeyCtrl = "SandmoorHotkeyCtrl";
inline constexpr const char* kStateSandmoorHotkeyAlt = "SandmoorHotkeyAlt";
inline constexpr const char* kStateSandmoorHotkeyShift = "SandmoorHotkeyShift";
inline constexpr const char* kStateSandmoorHotkeyWin = "SandmoorHotkeyWin";
inline constexpr const char* kStateSandmoorHotkeyKey = "SandmoorHotkeyKey";
// The languages the engine offers, "id:name:installed" separated by ";" ("1033:English:1;1031:Deutsch:0"), and
// the installer's code InstallLanguages answers (0 unless a test sets it).
inline constexpr const char* kStateLanguages = "Languages";
inline constexpr const char* kStateInstallLanguagesResult = "InstallLanguagesResult";
// The firewall's filtering mode.
inline constexpr const char* kStateFirewallMode = "FirewallMode";
// Nonzero while the firewall filters; a fresh installation has it on.
inline constexpr const char* kStateFirewallEnabled = "FirewallEnabled";
// The firewall's state word when a test pins it; else 3 while it filters and 1 while it does not.
inline constexpr const char* kStateFirewallState = "FirewallState";
// The engine's named events as the user interface signalled them last, by id in hexadecimal.
inline constexpr const char* kSignalledEventsSection = "enginesim/SignalledEvents";
// The firewall's network profiles (their records as hexadecimal text, one after the other), the gateway address
// bytes of the current network (hexadecimal) and the trusted address ranges; a fresh installation knows three
// networks and no friends.
inline constexpr const char* kFirewallSection = "enginesim/Firewall";
inline constexpr const char* kFirewallProfiles = "Profiles";
inline constexpr const char* kFirewallCurrentGateway = "CurrentGateway";
inline constexpr const char* kFirewallFriends = "Friends";
// The packet rules by owner GUID in registry form.
inline constexpr const char* kFirewallRulesSection = "enginesim/FirewallPacketRules";
// What SendTestAlert answers (0 unless a test sets it) and, with 0x7FFF4011, the message it explains it with.
inline constexpr const char* kStateTestAlertResult = "TestAlertResult";
inline constexpr const char* kStateTestAlertMessage = "TestAlertMessage";
// The answer flags RecordItemAction gives (0x2 rescue disc, 0x1 boot-time scan; 0 unless a test sets it).
inline constexpr const char* kStateItemActionFlags = "ItemActionFlags";
// 1 while the engine is in silent mode.
inline constexpr const char* kStateSilentMode = "SilentMode";
// The home-network scan's session, "state;progress;reads", and how many reads of it a scan takes to finish (ten
// unless set).
inline constexpr const char* kStateHomeNetworkSession = "HomeNetworkSession";
inline constexpr const char* kStateHomeNetworkScanReads = "HomeNetworkScanReads";
// The clean-up service: the state GetDustRangerState gives (0: it can run), its status words "state;second;third"
// (0;0;0 unless set) and its five tasks' sessions, "status;counter" or "status;counter;stage" each (none when unset
// or empty).
inline constexpr const char* kStateDustRangerState = "DustRangerState";
inline constexpr const char* kStateDustRangerService = "DustRangerService";
inline constexpr const char* kStateDustRangerCleanSession = "DustRangerCleanSession";
inline constexpr const char* kStateDustRangerTweakSession = "DustRangerTweakSession";
inline constexpr const char* kStateDustRangerFirstSession = "DustRangerFirstSession";
inline constexpr const char* kStateDustRangerBootSession = "DustRangerBootSession";
inline constexpr const char* kStateDustRangerSecondSession = "DustRangerSecondSession";
// The clean-up service's latest run, "scan" or "clean" (ScenarioRun.h).
inline constexpr const char* kStateDustRangerRunTimeline = "DustRangerRunTimeline";
// The drives that can take the clean-up service's boot media, one drive a line with "|" between lines: burners as
// "name,device id", USB drives as "number,name,volume id,device id". Unset, the engine sees one burner and two USB
// drives, with a line of a third drive it cannot read.
inline constexpr const char* kStateSkipfastCdDrives = "SkipfastCdDrives";
inline constexpr const char* kStateSkipfastUsbDrives = "SkipfastUsbDrives";
// The rescue disc's task session, "state;stage;progress" (none when unset or empty).
inline constexpr const char* kStateRescueDiskSession = "RescueDiskSession";
// The rescue disc's latest creation (ScenarioRun.h).
inline constexpr const char* kStateRescueDiskTimeline = "RescueDiskTimeline";
// The last run of each scan task by GUID: 1 while it runs, 2 while it is paused, 0 once stopped; a task never
// started has none.
inline constexpr const char* kRunningTasksSection = "enginesim/RunningTasks";
// The earlier sessions of each scan task by GUID, oldest first: "id;state;percent;infected;current item", perhaps
// followed by ";start time;run time;files;folders;data" (seconds since 1970, seconds and counts), sessions
// separated by "|".
inline constexpr const char* kTaskSessionsSection = "enginesim/TaskSessions";
// When each scan task's last run started, as a tick count; a resumed run's start moves by the time it was paused.
inline constexpr const char* kTaskStartsSection = "enginesim/TaskStarts";
// The run of each scan task whose report was written, by the tick count it started at.
inline constexpr const char* kTaskReportsSection = "enginesim/TaskReports";
// When each paused run was paused, as a tick count.
inline constexpr const char* kTaskPausesSection = "enginesim/TaskPauses";
// What each session found, by session id in decimal (SessionItems.h gives the form).
inline constexpr const char* kSessionItemsSection = "enginesim/SessionItems";
// What the actions on an item answer, by the item's object name: "answer;result status", both decimal. An item
// without an entry is acted on, its result status the action's code (0x02000000 deleted, 0x03000000 repaired,
// 0x09000000 fixed, 0x06000000 moved to the chest).
inline constexpr const char* kItemResultsSection = "enginesim/ItemResults";

}  // namespace enginesim
