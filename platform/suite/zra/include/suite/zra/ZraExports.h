#pragma once

// The entry points of the suite's remote-assistance library ("kdwZra.dll") as the program looks them up by
// name, and the control entries of the stand-in: the record of calls and the answers a test sets.

#include <cstdint>

#include "crt/WinTypes.h"
#include "suite/zra/ZrcSites.h"

extern "C" {

// The notifier and callback objects are the program's own interfaces; the library only keeps and calls them.
using ZraNotifier = void*;

// `flag` 1; `callbacks` the viewer skin's callback object; `logPath` UTF-8.
using ZraInit = int32_t (*)(int32_t flag, ZraNotifier callbacks, const char* logPath);
// 0 when the session started.
using ZraRequestRemoteAssistance = int32_t (*)(ZraNotifier notifier, int32_t flag, int32_t speed, int32_t reserved);
// `ticket` UTF-8, four characters, "-", four characters; 0 when the session started.
using ZraProvideRemoteAssistance = int32_t (*)(const char* ticket, ZraNotifier notifier, int32_t reserved);
// Ends the running session; nothing without one.
using ZraAbortCurrentSession = void (*)();
using ZraShutdown = void (*)();
// Writes the viewer's window command codes: full screen, file transfer, Ctrl+Alt+Del.
using ZraGetCmdCodes = void (*)(uint32_t* fullScreen, uint32_t* fileTransfer, uint32_t* ctrlAltDel);
// The program's component runner: 0 when the component ran, -1 when not.
using ZraExternalService = int32_t (*)(int32_t component);
using ZraRegisterExternalSrv = void (*)(ZraExternalService service);
using ZraStartZrcSession = int32_t (*)(ZraNotifier notifier, int32_t first, int32_t second);
using ZraStartZrcSession2 = int32_t (*)(ZraNotifier notifier, const char* first, const char* second, const char* third,
                                        int32_t reserved);
// Writes the stored form of `text` (`length` units) into `output` (`size` units, terminated): 0, 87 for bad
// arguments, 122 when the output is too small (nothing then is written).
using ZraTransformString = DWORD (*)(LPWSTR output, DWORD size, LPCWSTR text, DWORD length);
// The current list of the account's computers, owned by the library; valid until the next call.
using ZraUpdateWksItemsTableForCurrentSession = const ZrcSitesList* (*)();
using ZraSetZrcServer = void (*)(LPCWSTR address);
using ZraStartVncClientProc = void (*)(uint32_t startValue);

// Stand-in control. The record of calls (also appended to the file the environment's ZM_ZRA_JOURNAL names, when
// it names one), one line each, UTF-8, terminated; answers the size it needs with the
// terminator, writing only when `size` holds it. Secrets appear as "***".
using ZraJournal = uint32_t (*)(char* buffer, uint32_t size);
using ZraClearJournal = void (*)();
// The answer the named entry gives from now on (0 until set); unknown names change nothing.
using ZraSetResult = void (*)(const char* exportName, int32_t result);
// The codes `ZRADllGetCmdCodes` answers from now on.
using ZraSetCmdCodes = void (*)(uint32_t fullScreen, uint32_t fileTransfer, uint32_t ctrlAltDel);
// The runner `RegisterExternalSrv` was last given; null before.
using ZraRegisteredExternalSrv = ZraExternalService (*)();
// The script every session started from now on runs (empty: the file ZM_ZRA_SCRIPT names, if any): lines of an
// operation's number in the notifier's table and its arguments, or "await_abort"; separated by new lines or ";".
using ZraSetScript = void (*)(const char* script);
// The window `ZRADllStartVNCClientProc` hands to the skin as its viewer (null: none).
using ZraSetViewerWindow = void (*)(HWND viewer);
// Waits until the running session's script has ended.
using ZraWaitForScript = void (*)();
// The script every remote-control session started from now on runs (empty: the file ZM_ZRC_SCRIPT names, if any),
// as `ZRADllStartZRCSession` runs it before it returns. Lines are separated by new lines or ";": "site" and a
// computer's name, type, identifier, online value, flag and state separated by "|" adds it to the library's
// list; any other line is an operation's number in the remote-control notifier's table and its arguments.
using ZraSetZrcScript = void (*)(const char* script);
// The account's computers from now on, as the script's "site" lines give them, separated by ";".
using ZraSetSites = void (*)(const char* sites);

}  // extern "C"

namespace zra {

inline constexpr const char* kInitExport = "ZRADllInit";
inline constexpr const char* kRequestRemoteAssistanceExport = "ZRADllRequestRemoteAssistance";
inline constexpr const char* kProvideRemoteAssistanceExport = "ZRADllProvideRemoteAssistance";
inline constexpr const char* kAbortCurrentSessionExport = "ZRADllAbortCurrentSession";
inline constexpr const char* kShutdownExport = "ZRADllShutdown";
inline constexpr const char* kGetCmdCodesExport = "ZRADllGetCmdCodes";
inline constexpr const char* kRegisterExternalSrvExport = "RegisterExternalSrv";
inline constexpr const char* kStartZrcSessionExport = "ZRADllStartZRCSession";
inline constexpr const char* kStartZrcSession2Export = "ZRADllStartZRCSession2";
inline constexpr const char* kTransformStringExport = "ZRADllTransformString";
inline constexpr const char* kUpdateWksItemsTableExport = "ZRADllUpdateWksItemsTableForCurrentSession";
inline constexpr const char* kSetZrcServerExport = "ZRADllSetZRCServerW";
inline constexpr const char* kStartVncClientProcExport = "ZRADllStartVNCClientProc";

inline constexpr const char* kJournalExport = "ZRADllJournal";
inline constexpr const char* kClearJournalExport = "ZRADllClearJournal";
inline constexpr const char* kSetResultExport = "ZRADllSetResult";
inline constexpr const char* kSetCmdCodesExport = "ZRADllSetCmdCodes";
inline constexpr const char* kRegisteredExternalSrvExport = "ZRADllRegisteredExternalSrv";
inline constexpr const char* kSetScriptExport = "ZRADllSetScript";
inline constexpr const char* kSetViewerWindowExport = "ZRADllSetViewerWindow";
inline constexpr const char* kWaitForScriptExport = "ZRADllWaitForScript";
inline constexpr const char* kSetZrcScriptExport = "ZRADllSetZrcScript";
inline constexpr const char* kSetSitesExport = "ZRADllSetSites";

}  // namespace zra
