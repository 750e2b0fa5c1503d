#pragma once

// What tests reach of the simulated data library beside its four engine exports: the journal of calls,
// failure injection, the settings password, the log's counts and the download server's table. Tests look
// these up by name in the loaded library (GetProcAddress or dlsym), so one loaded copy of the library is one
// simulated engine.

#include <cstdint>
#include <string>

namespace crt {
class Clock;
}

extern "C" {

// The journal as UTF-8 text, one call a line ("SetPropertyString(zemrocfg://zemro5/Common/X, 1) -> 0"),
// each line ended by "\n". Answers the bytes the text needs with its terminating zero and copies it only
// when `size` is at least that.
uint32_t enginesim_Journal(char* buffer, uint32_t size);
void enginesim_ClearJournal();
// The next call of the named operation ("GetPropertyString", "kdwGetFirewall") answers `status` and does
// nothing else. Injections for one operation queue up in order.
void enginesim_InjectFailure(const char* operation, uint32_t status);
// Sets the settings password the engine checks (kept as a salted hash only); null or empty removes it.
// Answers the status of writing the engine's store.
uint32_t enginesim_SetSettingsPassword(const char16_t* password);
// The log's counts for a period; a null or empty provider sets the counts of all providers together.
void enginesim_SetProviderCounts(const char16_t* provider, uint32_t period, uint32_t scanned, uint32_t detected);
void enginesim_SetCounter(const char16_t* name, uint32_t period, uint32_t value);
// DownloadFile of `url` copies the prefix file at the Windows path `file`; a null or empty `file` sends the
// address to the network again.
void enginesim_SetServedFile(const char16_t* url, const char16_t* file);
// Signals one of the engine's shared events (0x4002C user-interface refresh, 0x40058 language change), which
// the engine creates when it starts (the first call into the library). Answers 1 when the engine holds it.
uint32_t enginesim_SetSharedEvent(uint32_t id);
// Raises one slot of the program's registered notification sinks from a thread of the engine's own, with the
// arguments described as a JSON array in the slot's order (NotificationRaiser.h), and answers the handler's
// result; journaled as "Notify:<slot>(<arguments>) -> <result>". 87 for an unknown slot or a description that
// is no JSON array, 6 while the slot's sink is not registered.
uint32_t enginesim_RaiseNotification(const char* slot, const char* arguments);
// Appends a live statistics sample, "Provider;time;value1;...;value6" (at least one value), to the log and
// sets its change event; journaled as "AddStatisticsSample". 87 for a malformed line.
uint32_t enginesim_AddStatisticsSample(const char* line);
// Changes the firewall's connections: `step` "AddConnection", "ChangeConnection" or "RemoveConnection" with a JSON
// description {"key": 7, "path": "C:\\x.exe", "pid": 12, "protocol": 6, "state": 4, "remote": "1.2.3.4:443", ...}
// (enginesim/datalib/src/SimulatedConnection.h names the fields); the program's next poll hears of it.
// Journaled as "Connections:<step>"; 87 for what does not read, 183 for an added key already listed, 1168 for a
// changed or removed key not listed.
uint32_t enginesim_ChangeConnections(const char* step, const char* description);
// Changes the firewall's logs: `step` "AddActivityLogRecord" or "AddConnectionLogRecord" with a JSON description
// {"age": 60, "type": 1, "text": "..."} or {"age": 60, "a": "192.168.1.20", "portA": 50112, "b": "1.2.3.4",
// "portB": 443, "protocol": 6, ...} (enginesim/datalib/src/FirewallLogRecords.h names the fields; "age" is the
// record's age in seconds), or "AnnounceMoreLogRecords" with the number of records both logs' find-first
// operations announce beyond those they deliver. Journaled as "FirewallLog:<step>"; 87 for what does not read.
uint32_t enginesim_ChangeFirewallLog(const char* step, const char* description);
// Replaces one of the firewall's lists of applications: `step` "SetBlockedApplications",
// "SetAllowedApplications" or "SetCleanupApplications" with a JSON array of entries {"guid", "path", "icon",
// "pathType", "unreadable"} (enginesim/datalib/src/AppInfoLists.h), or null for a list the firewall cannot give;
// the program's next read gets it. Journaled as "ApplicationLists:<step>"; 87 for what does not read.
uint32_t enginesim_ChangeApplicationLists(const char* step, const char* description);
// The last request SendJsonRequest received, as UTF-8 text; answers and copies as enginesim_Journal does.
uint32_t enginesim_LastJsonRequest(char* buffer, uint32_t size);
// The task, session and item enumerations opened and not closed yet, and the scan-area texts handed out and not
// released yet.
uint32_t enginesim_OpenEnumerations();
uint32_t enginesim_UnreleasedAreaTexts();
// The engine's timelines and waits follow `clock` (a test's manual clock) until it is called again; null puts
// back the library's own real clock. The caller keeps `clock` alive until then.
void enginesim_UseClock(crt::Clock* clock);
}

namespace enginesim {

using JournalFunction = uint32_t (*)(char* buffer, uint32_t size);
using ClearJournalFunction = void (*)();
using InjectFailureFunction = void (*)(const char* operation, uint32_t status);
using SetSettingsPasswordFunction = uint32_t (*)(const char16_t* password);
using SetProviderCountsFunction = void (*)(const char16_t* provider, uint32_t period, uint32_t scanned,
                                           uint32_t detected);
using SetCounterFunction = void (*)(const char16_t* name, uint32_t period, uint32_t value);
using SetServedFileFunction = void (*)(const char16_t* url, const char16_t* file);
using SetSharedEventFunction = uint32_t (*)(uint32_t id);
using RaiseNotificationFunction = uint32_t (*)(const char* slot, const char* arguments);
using AddStatisticsSampleFunction = uint32_t (*)(const char* line);
using ChangeConnectionsFunction = uint32_t (*)(const char* step, const char* description);
using ChangeFirewallLogFunction = uint32_t (*)(const char* step, const char* description);
using ChangeApplicationListsFunction = uint32_t (*)(const char* step, const char* description);
using CountFunction = uint32_t (*)();
using UseClockFunction = void (*)(crt::Clock* clock);

// The journal's text through its export. Engine threads of the program under test may add lines between
// asking for the size and copying, which copies nothing; so it asks again until the text fits.
inline std::string ReadJournal(JournalFunction journal) {
  std::string text;
  for (;;) {
    text.assign(journal(nullptr, 0), '\0');
    const uint32_t needed = journal(text.data(), static_cast<uint32_t>(text.size()));
    if (needed <= text.size()) {
      text.resize(needed - 1);
      return text;
    }
  }
}

inline constexpr const char* kJournalExport = "enginesim_Journal";
inline constexpr const char* kClearJournalExport = "enginesim_ClearJournal";
inline constexpr const char* kInjectFailureExport = "enginesim_InjectFailure";
inline constexpr const char* kSetSettingsPasswordExport = "enginesim_SetSettingsPassword";
inline constexpr const char* kSetProviderCountsExport = "enginesim_SetProviderCounts";
inline constexpr const char* kSetCounterExport = "enginesim_SetCounter";
inline constexpr const char* kSetServedFileExport = "enginesim_SetServedFile";
inline constexpr const char* kSetSharedEventExport = "enginesim_SetSharedEvent";
inline constexpr const char* kRaiseNotificationExport = "enginesim_RaiseNotification";
inline constexpr const char* kAddStatisticsSampleExport = "enginesim_AddStatisticsSample";
inline constexpr const char* kChangeConnectionsExport = "enginesim_ChangeConnections";
inline constexpr const char* kChangeFirewallLogExport = "enginesim_ChangeFirewallLog";
inline constexpr const char* kChangeApplicationListsExport = "enginesim_ChangeApplicationLists";
inline constexpr const char* kLastJsonRequestExport = "enginesim_LastJsonRequest";
inline constexpr const char* kOpenEnumerationsExport = "enginesim_OpenEnumerations";
inline constexpr const char* kUnreleasedAreaTextsExport = "enginesim_UnreleasedAreaTexts";
inline constexpr const char* kUseClockExport = "enginesim_UseClock";

}  // namespace enginesim
