#pragma once

// The engine's log as the data library hands it out (kdwGetLog), never deleted by the caller.
// Enumerations: a find-first operation binds the caller's output fields and gives a handle; FindNext
// fills them with the next record and answers ERROR_NO_MORE_ITEMS (259) at the end; FindClose ends the
// enumeration on every path.
// Counts are kept per period: 0 day, 1 week, 2 month, 3 year.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/StatisticsRecords.h"

namespace ip {
struct addr;
}

class IZemroLog {
 public:
  virtual DWORD FindNext(HANDLE find) = 0;
  virtual DWORD FindClose(HANDLE find) = 0;
  // A task's sessions (runs): binds the out fields given, any of them null, to the handle; each FindNext fills
  // them with the next session, `sessionId` with its id. `length` is the GUID buffer's size in characters; the
  // reserved arguments are 0.
  virtual DWORD FindFirstTaskSessionEx(int32_t* sessionId, int32_t* reserved1, LPCWSTR taskGuid, DWORD length,
                                       int64_t* files, int64_t* folders, int64_t* data, int64_t* infected,
                                       int64_t* startTime, int32_t* runTime, int32_t* state, int32_t* reserved2,
                                       int32_t* percent, LPWSTR text, DWORD textSize, DWORD reserved3, HANDLE* find,
                                       DWORD reserved4, DWORD reserved5, DWORD reserved6, DWORD reserved7) = 0;
  // As FindFirstTaskSessionEx; `sessionId` is also read: 0 or a session the caller remembers.
  virtual DWORD FindFirstTaskSession(int32_t* sessionId, int32_t* reserved1, LPCWSTR taskGuid, DWORD length,
                                     int64_t* files, int64_t* folders, int64_t* data, int64_t* infected,
                                     int64_t* startTime, int32_t* runTime, int32_t* state, int32_t* reserved2,
                                     int32_t* percent, LPWSTR text, DWORD textSize, DWORD reserved3, HANDLE* find,
                                     DWORD reserved4, DWORD reserved5, DWORD reserved6, DWORD reserved7) = 0;
  // The id of the newest session of any task (`reserved` 0); 0 when the log has none.
  virtual int32_t GetLastSessionId(DWORD reserved) = 0;
  // A session's items: binds the buffers (sizes in characters) and out fields, any of them null, to the handle;
  // each FindNext fills them with the next item. Kind 3 is an error entry, every other kind a detection.
  virtual DWORD FindFirstSessionItem(int32_t sessionId, DWORD reserved1, LPWSTR objectName, DWORD objectSize,
                                     LPWSTR detectionName, DWORD detectionSize, int32_t* kind, int32_t* errorCode,
                                     int32_t* status, int64_t* value, HANDLE* find, DWORD reserved2, DWORD reserved3,
                                     DWORD reserved4, DWORD reserved5) = 0;
  // A null provider counts every provider; either out-field may be null when its count is not wanted.
  virtual DWORD GetProviderCounts(LPCWSTR provider, DWORD period, DWORD* scanned, DWORD* detected) = 0;
  // Answers ERROR_NOT_FOUND for a counter the log does not keep.
  virtual DWORD GetCounter(LPCWSTR name, DWORD period, DWORD* value) = 0;
  // The detections of one provider, or with a null provider of all, in the period.
  virtual DWORD GetDetectionCount(LPCWSTR provider, DWORD period, DWORD* count) = 0;
  // What the on-demand scans and the file, mail and web shields went through since installation.
  virtual DWORD GetScanTotals(OnDemandScanTotals* onDemand, ShieldScanTotals* fileShield, ShieldScanTotals* mailShield,
                              ShieldScanTotals* webShield) = 0;

  // Explorer scans: adds `amount` to the named counter of every period.
  virtual DWORD AddToCounter(LPCWSTR name, DWORD amount) = 0;

  // Live statistics: the provider's newest `count` samples, oldest first; slots older than the log's first
  // sample are zeroed.
  virtual DWORD GetFileSystemShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetWebShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetEmailShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetImShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetP2PShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetNetworkShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetScriptShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetBehaviorShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetAntiSpamShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetExchangeShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetSharepointShieldStatistics(ShieldStatisticsSample* samples, DWORD count) = 0;
  virtual DWORD GetFirewallStatistics(FirewallStatisticsSample* samples, DWORD count) = 0;
  // The id of the suite's shared event (secOpenSharedEvent) the log sets whenever it adds a sample: the engine
  // library's own handles mean nothing to the program.
  virtual DWORD GetChangeEvent(DWORD* sharedEventId) = 0;
  // Writes a period's chart (period as above) to the file at the Windows path, one sample a line,
  // "time;0;first;second"; the firewall's chart sums the incoming and the outgoing values.
  virtual DWORD ExportChartData(DWORD period, LPCWSTR chart, LPCWSTR path) = 0;
  virtual DWORD ExportFirewallChartData(DWORD period, LPCWSTR path) = 0;

  // The shields' pages.
  // The session of the shield's current scan record; 0 when it has one.
  virtual DWORD GetProviderSessionId(LPCWSTR provider, int32_t* sessionId) = 0;

  // System maintenance: forgets every finished scan session (`flags` 0: of every task).
  virtual DWORD DeleteAllSessions(DWORD flags) = 0;

  // Scan results and history: writes an item's state after an action (the item found by its object, detection
  // and kind), and forgets one finished session with its items.
  virtual DWORD UpdateSessionItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, int32_t kind, DWORD result,
                                  DWORD status, DWORD value1, DWORD value2) = 0;
  virtual DWORD DeleteSession(int32_t sessionId) = 0;

  // The firewall's logs. `time` is read as the oldest record wanted (UTC) and then bound like the other out
  // fields; `sortCode` picks the field the records are ordered by (0 the engine's own order) and `maximum` caps
  // `count`, the number of records announced (which FindNext may deliver fewer of). Reserved arguments are 0.
  // Activity: one line of text per event, with its type and subtype.
  virtual DWORD FindFirstActivityLogRecord(FILETIME* time, DWORD reserved1, DWORD reserved2, int32_t* type,
                                           int32_t* subtype, int64_t* reserved3, LPWSTR text, DWORD textSize,
                                           LPWSTR reserved4, DWORD reserved4Size, HANDLE* find, DWORD sortCode,
                                           DWORD maximum, DWORD reserved5, DWORD* count) = 0;
  // Connections: one record per connection the firewall decided on. `extra` holds the ICMP type in bits 0-7 and
  // the direction in bits 16-23.
  virtual DWORD FindFirstConnectionLogRecord(FILETIME* time, ip::addr* addressA, uint16_t* portA, ip::addr* addressB,
                                             uint16_t* portB, int32_t* protocol, LPWSTR path, DWORD pathSize,
                                             LPWSTR text, DWORD textSize, int32_t* reserved1, uint32_t* extra,
                                             GUID* ruleId, GUID* applicationId, HANDLE* find, DWORD sortCode,
                                             DWORD maximum, DWORD reserved2, DWORD* count) = 0;
  // Forget the records older than `before`, in seconds since 1970 (UTC).
  virtual DWORD DeleteActivityLogBefore(int64_t before) = 0;
  virtual DWORD DeleteConnectionLogBefore(int64_t before) = 0;

 protected:
  virtual ~IZemroLog() = default;
};
