#pragma once

// kdhTask's scan of a set of areas, as a caller drives it: tskInitLibrary, tskAddArea into the scan-data
// record's area list, tskExecData with an item callback and a stop callback, tskFreeData, tskFreeLibrary.
// The scanner here walks the areas' files in name order and reports each file as an about-to-scan notice and
// then a result; tests script what a file holds (detections, inner objects) and how long each file takes.
//
// A program run takes its scripts from "task-scans.txt" in the machine prefix, read by tskInitLibrary: one line
// "delay <milliseconds>" and lines "detect <file name> <detection name>".
//
// The records keep the home layout's offsets, except that an address slot is pointer-sized and moves the
// members after it (the home offsets are given in the comments).

#include <string>
#include <vector>

#include "crt/WinTypes.h"

#pragma pack(push, 4)

// 848 bytes at home. The fixed values are the library's business; the caller sets them as it is told.
struct TSK_SCAN_DATA {
  DWORD kind;                  // 0x00
  DWORD flags;                 // 0x04; kTskStopRequested asks a running scan to stop
  void* context;               // 0x08: the caller's own
  BYTE reserved0[0x1C];        // 0x0C
  DWORD value28;               // 0x28
  DWORD value2C;               // 0x2C
  BYTE reserved1[0x08];        // 0x30
  DWORD value38;               // 0x38
  BYTE reserved2[0x0C];        // 0x3C
  DWORD value48;               // 0x48
  BYTE reserved3[0x08];        // 0x4C
  void* areas;                 // 0x54: filled by tskAddArea, freed by tskFreeData
  BYTE reserved4[0x04];        // 0x58
  DWORD value5C;               // 0x5C
  BYTE reserved5[0x38];        // 0x60
  DWORD* heapBlock;            // 0x98
  BYTE reserved6[0x14];        // 0x9C
  WCHAR* name;                 // 0xB0
  BYTE reserved7[848 - 0xB4];  // 0xB4
};

// What an item reports found; `name` is narrow text.
struct TSK_DETECTION {
  DWORD detected;  // 0x00: non-zero for a detection
  BYTE reserved[60];
  char name[64];  // 0x40
};

struct TSK_SCAN_ITEM {
  DWORD reserved0;           // 0x00
  TSK_SCAN_DATA* data;       // 0x04
  BYTE reserved1[0x08];      // 0x08
  TSK_DETECTION* detection;  // 0x10: null for a clean result and for an about-to-scan notice
  DWORD error;               // 0x14
};

#pragma pack(pop)

static_assert(sizeof(TSK_SCAN_DATA) == 848 + 4 * (sizeof(void*) - 4));
static_assert(sizeof(TSK_DETECTION) == 128);

inline constexpr DWORD kTskStopRequested = 0x80000000;

// Both answer 0. The item callback gets the about-to-scan byte (1 before a file or inner object is scanned, 0
// with its result) and the path; a 1 written into either stop byte ends the scan.
using TSK_ITEM_CALLBACK = DWORD (*)(TSK_SCAN_ITEM* item, BYTE aboutToScan, BYTE* stop, LPCWSTR path);
using TSK_STOP_CALLBACK = DWORD (*)(TSK_SCAN_ITEM* item, BYTE* stop);

DWORD tskInitLibrary(DWORD reserved0, DWORD reserved1);
// Adds a folder to the list `areas` points at (the record's area list).
DWORD tskAddArea(LPCWSTR folder, void** areas, DWORD reserved);
// 0 when the scan ran (also when it was stopped); ERROR_NOT_READY before tskInitLibrary.
DWORD tskExecData(TSK_SCAN_DATA* data, TSK_ITEM_CALLBACK onItem, DWORD reserved, TSK_STOP_CALLBACK shouldStop);
DWORD tskFreeData(TSK_SCAN_DATA* data);
DWORD tskFreeLibrary();

namespace suite::task {

// One result of a file: `innerObject` (empty for the file itself) is appended to the file's path as it stands,
// separator included ("|inner.exe"); an empty `detection` is a clean result.
struct ScriptedScanResult {
  std::u16string innerObject;
  std::string detection;
};

// The results of files of that name (without folder, compared without regard to case); a file without a
// script gives one clean result.
void ScriptFileScan(const std::u16string& fileName, const std::vector<ScriptedScanResult>& results);
// How long the scanner spends on each file, on the project clock, between its notice and its first result; it
// asks the stop callback whenever the clock moves meanwhile.
void SetPerFileScanDelay(DWORD milliseconds);
// The next tskExecData answers `status` without scanning.
void FailNextScan(DWORD status);
// Forgets scripts, delay, failure and the recorded calls.
void ClearScannerScripts();

// "tskInitLibrary(0, 0)", "tskAddArea(<folder>, 0)", "notice <path>", "result <path> <name or clean>",
// "tskExecData() -> <status>", "tskFreeData()", "tskFreeLibrary()", oldest first.
std::vector<std::u16string> RecordedScanCalls();

}  // namespace suite::task
