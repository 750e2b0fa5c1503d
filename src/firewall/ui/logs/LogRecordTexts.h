#pragma once

// What the firewall log lists read off the engine's records: the rows' texts, the time range and sort order
// they ask for, and how many records they take.

#include <cstdint>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "firewall/ui/logs/LogListItems.h"
#include "suite/ip/IpAddress.h"

namespace fw_log {

// The most records a list reads; an engine announcing more is taken at this.
inline constexpr DWORD kMaxLogRecords = 50000;
// Buffers the engine fills, in characters.
inline constexpr DWORD kLogTextSize = 1024;
inline constexpr DWORD kLogPathSize = 260;

// The fields a connections record binds, as the engine fills them.
struct ConnectionLogRecord {
  FILETIME time;
  ip::addr addressA;
  uint16_t portA = 0;
  ip::addr addressB;
  uint16_t portB = 0;
  int32_t protocol = 0;
  char16_t path[kLogPathSize] = {};
  char16_t text[kLogTextSize] = {};
  int32_t unused = 0;
  uint32_t extra = 0;
  GUID ruleId;
  GUID applicationId;
};

// The fields an activity record binds.
struct ActivityLogRecord {
  FILETIME time;
  int32_t type = 0;
  int32_t subtype = 0;
  int64_t unused = 0;
  char16_t text[kLogTextSize] = {};
  char16_t unusedText[kLogTextSize] = {};
};

// `timeUnit` 0 minutes, 1 hours, 2 days, 3 weeks, 4 months (30 days), 5 years (365 days), in 100-ns units
// before `now` (a UTC FILETIME); any other unit asks from `now`, an amount that is not positive counts as 1,
// and a range reaching before 1601 starts at 1601.
uint64_t OldestLogTime(int timeUnit, int32_t timeAmount, uint64_t now);
// The engine's order for the sort column; `flag` is the header's sort flag.
DWORD ActivitySortCode(int column, bool flag);
DWORD ConnectionSortCode(int column, bool flag);
DWORD CappedRecordCount(DWORD announced);

// The local date and time; empty when the time cannot be converted or formatted.
std::u16string LogTimeText(const FILETIME& utc);
std::u16string ActivityDescription(int32_t type, int32_t subtype, std::u16string_view text);
// A reason code "*<n>" as the language's text; any other text as it is.
std::u16string ReasonText(std::u16string_view text);

CListItem<2> ActivityItem(const ActivityLogRecord& record);
fw_log_connections::ConLogItem ConnectionItem(const ConnectionLogRecord& record);

}  // namespace fw_log
