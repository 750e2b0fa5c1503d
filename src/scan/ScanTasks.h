#pragma once

// What the program knows of the engine's scan tasks: the built-in tasks' identifiers, a task's kind, the states
// of its sessions, the verdict of a session, the default scan and the queries built on the engine's task and log
// enumerations.

#include <cstdint>
#include <set>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"

// Identifiers are compared exactly: the built-in ones are mixed case, and one differing only in case is another
// task.
inline constexpr const char16_t* kQuickScanTaskId = u"{93876F24-B4F5-4dbc-97B9-762CD8066719}";
inline constexpr const char16_t* kScreenSaverScanTaskId = u"{CB6AE6F8-D9A8-4794-B2BF-53A84058C58F}";
inline constexpr const char16_t* kExplorerScanTaskId = u"{2243A056-84B3-4327-8E46-5FE41F72EE91}";
inline constexpr const char16_t* kFolderScanTaskId = u"{C6156735-F7A2-4387-94A7-0479004A7310}";
// Never listed as a task of its own: the scan page shows the pseudo-task "boottime" for it.
inline constexpr const char16_t* kBootTimeScanTaskId = u"{CC13CA7D-229B-4d0a-8D27-E26129CDDF10}";
// The default scan when none is stored.
inline constexpr const char16_t* kFirstDefaultScanTaskId = u"{EC4ECEDA-3E3B-4027-ABFE-29A5122D64D6}";
inline constexpr const char16_t* kSmartScanVirusTaskId = u"{D93EF81A-B92F-27FE-AF54-9278EA8BF910}";
inline constexpr DWORD kSmartScanVirusTaskStartFlags = 0x100000;
// Names no engine task: the boot-time schedule stands behind it.
inline constexpr const char16_t* kBootTimePseudoTaskId = u"boottime";

enum SpecialTaskKind : int32_t {
  kScreenSaverTaskKind = 0,
  kExplorerTaskKind = 1,
  kFolderTaskKind = 2,
  kBootTimeTaskKind = 3,
  kOtherTaskKind = 4,
};

// The state of a task's session; running, paused and suspended are its active states.
enum ScanTaskState : int32_t {
  kScanTaskReady = 0,
  kScanTaskRunning = 1,
  kScanTaskPaused = 2,
  kScanTaskSuspended = 3,
  kScanTaskCanceled = 4,
  kScanTaskComplete = 5,
};

enum SessionVerdict : int32_t {
  kSessionNothingFound = 0,
  kSessionDetectionsFound = 1,
  kSessionOnlyErrorsFound = 2,
};

bool IsQuickScanTask(LPCWSTR task);

// The tasks a task box saw running, paused or suspended in this process. The user-interface thread alone
// touches it.
std::set<std::u16string>& SeenActiveTasks();

// The stored default scan; empty when it cannot be read.
std::u16string GetDefaultScan(IZemroCore& core);

// By the fixed identifiers first, then by the task's image; a null image counts as an unknown one.
SpecialTaskKind GetSpecialTaskKind(LPCWSTR task, LPCWSTR image);

// Only errors also when the session's items cannot be listed: the session cannot be shown as clean.
SessionVerdict GetSessionVerdict(IZemroLog& log, int32_t session);

// The id of the task's newest session, 0 for none; `length` is the identifier's own length.
int32_t GetLastTaskSession(IZemroLog& log, LPCWSTR task, DWORD length);

// True when some session of the task is active. The id and state of the last session read are handed out
// either way; a failed query reads no session.
bool FindActiveTaskSession(IZemroLog& log, LPCWSTR task, int32_t& session, int32_t& state);

// Whether the scan page lists the task: "boottime" always; another task unless it is deleted, special,
// temporary, in edition 14 a task of that edition's own, or the boot-time task. A flag that cannot be read
// counts as 0.
bool IsTaskListedOnScanPage(IZemroCore& core, LPCWSTR task);
