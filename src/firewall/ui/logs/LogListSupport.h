#pragma once

// What the firewall log lists share apart from their rows: the walk over the engine's log, the time range from now, the
// columns and the page's filter fields, and how a failed read reaches the user.

#include <cstdint>
#include <span>

#include "behaviors/controls/CSkinListCtrl.h"
#include "crt/WinTypes.h"
#include "firewall/ui/logs/LogRecordTexts.h"

class IZemroLog;

namespace fw_log {

struct LogColumn {
  UINT title;
  int width;
};

// The engine's FindNext and FindClose of an enumeration: true while a record was read.
bool NextRecord(IZemroLog& log, HANDLE find);
void CloseRecords(IZemroLog& log, HANDLE find);
uint64_t OldestLogTimeFromNow(int timeUnit, int32_t timeAmount);
inline FILETIME FileTimeFrom(uint64_t value) { return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)}; }
// Left-aligned columns with their language titles, each as wide as the header saved it or else its default.
void InsertLogColumns(CSkinListCtrl& list, std::span<const LogColumn> columns);
// Makes each of the page's fields "filter1" ... as wide as its column, less 8 pixels.
void SyncFilterWidths(CSkinListCtrl& list, int columns);
// The engine's text for the status, with the error icon.
void ShowLoadError(CSkinListCtrl& list, DWORD status);

}  // namespace fw_log
