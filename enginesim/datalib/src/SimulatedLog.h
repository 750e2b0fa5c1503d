#pragma once

// The simulated engine log: the sessions of the scan tasks (their earlier sessions and their last run, from the
// engine's store) with what each found, and the counts tests set.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FirewallLog.h"
#include "SessionItems.h"
#include "TaskSessions.h"
#include "engine/interfaces/IZemroLog.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedLog final : public IZemroLog {
 public:
  explicit SimulatedLog(SimulatedEngine& engine) : engine_(engine) {}

  DWORD FindNext(HANDLE find) override;
  DWORD FindClose(HANDLE find) override;
  DWORD FindFirstTaskSessionEx(int32_t* sessionId, int32_t* reserved1, LPCWSTR taskGuid, DWORD length, int64_t* files,
                               int64_t* folders, int64_t* data, int64_t* infected, int64_t* startTime, int32_t* runTime,
                               int32_t* state, int32_t* reserved2, int32_t* percent, LPWSTR text, DWORD textSize,
                               DWORD reserved3, HANDLE* find, DWORD reserved4, DWORD reserved5, DWORD reserved6,
                               DWORD reserved7) override;
  DWORD FindFirstTaskSession(int32_t* sessionId, int32_t* reserved1, LPCWSTR taskGuid, DWORD length, int64_t* files,
                             int64_t* folders, int64_t* data, int64_t* infected, int64_t* startTime, int32_t* runTime,
                             int32_t* state, int32_t* reserved2, int32_t* percent, LPWSTR text, DWORD textSize,
                             DWORD reserved3, HANDLE* find, DWORD reserved4, DWORD reserved5, DWORD reserved6,
                             DWORD reserved7) override;
  int32_t GetLastSessionId(DWORD reserved) override;
  DWORD FindFirstSessionItem(int32_t sessionId, DWORD reserved1, LPWSTR objectName, DWORD objectSize,
                             LPWSTR detectionName, DWORD detectionSize, int32_t* kind, int32_t* errorCode,
                             int32_t* status, int64_t* value, HANDLE* find, DWORD reserved2, DWORD reserved3,
                             DWORD reserved4, DWORD reserved5) override;
  // The session, item and firewall log enumerations not closed yet.
  size_t OpenEnumerations() { return sessions_.OpenCount() + items_.OpenCount() + firewallLog_.OpenCount(); }
  DWORD GetProviderCounts(LPCWSTR provider, DWORD period, DWORD* scanned, DWORD* detected) override;
  DWORD GetCounter(LPCWSTR name, DWORD period, DWORD* value) override;
  DWORD AddToCounter(LPCWSTR name, DWORD amount) override;
  // The detected count of the provider counts below.
  DWORD GetDetectionCount(LPCWSTR provider, DWORD period, DWORD* count) override;
  // From the engine's store: "ScanTotal0" to "ScanTotal9" are the ten numbers in the order of the records, 0 where
  // the store holds nothing.
  DWORD GetScanTotals(OnDemandScanTotals* onDemand, ShieldScanTotals* fileShield, ShieldScanTotals* mailShield,
                      ShieldScanTotals* webShield) override;

  // An empty provider name sets the counts of every provider together, which are 0 until set; a single provider
  // without counts is not found.
  void SetProviderCounts(const std::u16string& provider, DWORD period, DWORD scanned, DWORD detected);
  void SetCounter(const std::u16string& name, DWORD period, DWORD value);

  // Statistics (SimulatedLogStatistics.cpp): the samples live in the prefix's statistics file.
  DWORD GetFileSystemShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetWebShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetEmailShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetImShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetP2PShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetNetworkShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetScriptShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetBehaviorShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetAntiSpamShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetExchangeShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetSharepointShieldStatistics(ShieldStatisticsSample* samples, DWORD count) override;
  DWORD GetFirewallStatistics(FirewallStatisticsSample* samples, DWORD count) override;
  DWORD GetChangeEvent(DWORD* sharedEventId) override;
  DWORD ExportChartData(DWORD period, LPCWSTR chart, LPCWSTR path) override;
  DWORD ExportFirewallChartData(DWORD period, LPCWSTR path) override;
  // The shields' pages (SimulatedShieldPages.cpp).
  DWORD GetProviderSessionId(LPCWSTR provider, int32_t* sessionId) override;
  // System maintenance (SimulatedLogMaintenance.cpp).
  DWORD DeleteAllSessions(DWORD flags) override;
  // A session's items and the session itself (SimulatedLogSessions.cpp).
  DWORD UpdateSessionItem(int32_t sessionId, LPCWSTR object, LPCWSTR detectionName, int32_t kind, DWORD result,
                          DWORD status, DWORD value1, DWORD value2) override;
  DWORD DeleteSession(int32_t sessionId) override;
  // The firewall's logs (SimulatedLogFirewall.cpp).
  DWORD FindFirstActivityLogRecord(FILETIME* time, DWORD reserved1, DWORD reserved2, int32_t* type, int32_t* subtype,
                                   int64_t* reserved3, LPWSTR text, DWORD textSize, LPWSTR reserved4,
                                   DWORD reserved4Size, HANDLE* find, DWORD sortCode, DWORD maximum, DWORD reserved5,
                                   DWORD* count) override;
  DWORD FindFirstConnectionLogRecord(FILETIME* time, ip::addr* addressA, uint16_t* portA, ip::addr* addressB,
                                     uint16_t* portB, int32_t* protocol, LPWSTR path, DWORD pathSize, LPWSTR text,
                                     DWORD textSize, int32_t* reserved1, uint32_t* extra, GUID* ruleId,
                                     GUID* applicationId, HANDLE* find, DWORD sortCode, DWORD maximum, DWORD reserved2,
                                     DWORD* count) override;
  DWORD DeleteActivityLogBefore(int64_t before) override;
  DWORD DeleteConnectionLogBefore(int64_t before) override;
  // A step of FirewallLog.h's (kAddActivityLogRecordStep, ...) from a test or scenario; journaled as
  // "FirewallLog:<step>".
  DWORD ChangeFirewallLog(const std::string& step, const std::string& description);
  // Appends a sample line ("Provider;time;value1;...") to the statistics and sets the change event;
  // ERROR_INVALID_PARAMETER for a malformed line.
  DWORD AddStatisticsSample(const std::string& line);

 private:
  using Key = std::tuple<std::u16string, DWORD>;
  struct ProviderCounts {
    DWORD scanned = 0;
    DWORD detected = 0;
  };

  // What a session found, none when the store has nothing for it. The last run of a scan task (its session is
  // numbered after the task's place in the list) has found the store's items only once it completed: until then,
  // or when it was stopped, it found nothing; so its count of threats and its items never disagree.
  std::optional<std::vector<SessionItem>> SessionFindings(int32_t sessionId);
  // ERROR_FILE_NOT_FOUND for an unknown task.
  DWORD ReadTaskSessions(const std::string& taskGuid, std::vector<TaskSession>& sessions);
  // Both forms of the session query answer alike; `call` names the one the journal shows.
  DWORD OpenTaskSessions(const char* call, LPCWSTR taskGuid, DWORD length, const SessionFields& fields, HANDLE* find);
  DWORD ShieldStatistics(const char* call, const char* provider, ShieldStatisticsSample* samples, DWORD count);
  DWORD ExportChart(const char* call, DWORD period, const std::string& chart, LPCWSTR path);

  SimulatedEngine& engine_;
  TaskSessions sessions_;
  SessionItems items_;
  FirewallLog firewallLog_;
  // Set by tests on their thread, read by the engine's callers on theirs.
  std::mutex lock_;
  std::map<Key, ProviderCounts> providerCounts_;
  std::map<Key, DWORD> counters_;
};

}  // namespace enginesim
