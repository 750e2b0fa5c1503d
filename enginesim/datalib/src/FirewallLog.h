#pragma once

// The firewall's activity and connections logs: seeded from the prefix's files when first asked for, changed by
// the steps of tests and scenarios, read through enumerations that copy the matching records when they begin.
// Safe to use from the control export's thread while the program reads.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "FirewallLogRecords.h"
#include "crt/WinTypes.h"

namespace enginesim {

inline constexpr const char* kActivityLogSeedFileName = "activity-log.json";
inline constexpr const char* kConnectionLogSeedFileName = "connection-log.json";
// Steps of tests and scenarios: a record description (FirewallLogRecords.h), alone or as the one element of an
// array; the announce step takes a number of records the log announces beyond those it has, so that readers
// meet an engine that delivers fewer records than it said.
inline constexpr const char* kAddActivityLogRecordStep = "AddActivityLogRecord";
inline constexpr const char* kAddConnectionLogRecordStep = "AddConnectionLogRecord";
inline constexpr const char* kAnnounceLogRecordsStep = "AnnounceMoreLogRecords";

// The caller's out fields; any may be null. Sizes are in characters.
struct ActivityLogFields {
  FILETIME* time = nullptr;
  int32_t* type = nullptr;
  int32_t* subtype = nullptr;
  LPWSTR text = nullptr;
  DWORD textSize = 0;
};

struct ConnectionLogFields {
  FILETIME* time = nullptr;
  ip::addr* addressA = nullptr;
  uint16_t* portA = nullptr;
  ip::addr* addressB = nullptr;
  uint16_t* portB = nullptr;
  int32_t* protocol = nullptr;
  LPWSTR path = nullptr;
  DWORD pathSize = 0;
  LPWSTR text = nullptr;
  DWORD textSize = 0;
  uint32_t* extra = nullptr;
  GUID* ruleId = nullptr;
  GUID* applicationId = nullptr;
};

// What a find-first asks: records from `oldest` (UTC FILETIME) on, in the order of `sortCode`, at most `maximum`.
struct LogQuery {
  uint64_t oldest = 0;
  DWORD sortCode = 0;
  DWORD maximum = 0;
};

class FirewallLog {
 public:
  // Open an enumeration and answer the announced count: the matching records and the extra ones announced.
  HANDLE OpenActivity(const LogQuery& query, const ActivityLogFields& fields, DWORD& count);
  HANDLE OpenConnections(const LogQuery& query, const ConnectionLogFields& fields, DWORD& count);
  bool Owns(HANDLE find) const;
  // ERROR_SUCCESS with the fields filled, ERROR_NO_MORE_ITEMS at the end, ERROR_INVALID_HANDLE for an unknown
  // handle.
  DWORD Next(HANDLE find);
  DWORD Close(HANDLE find);
  size_t OpenCount();

  // Both answer the number of records removed.
  size_t DeleteActivityBefore(uint64_t time);
  size_t DeleteConnectionsBefore(uint64_t time);

  // ERROR_INVALID_PARAMETER for an unknown step or a description that does not read.
  DWORD Change(const std::string& step, const std::string& description);

 private:
  using Records = std::variant<std::vector<ActivityLogRecord>, std::vector<ConnectionLogRecord>>;
  using Fields = std::variant<ActivityLogFields, ConnectionLogFields>;
  struct Enumeration {
    Records records;
    Fields fields;
    size_t next = 0;
  };

  void SeedOnce();
  HANDLE Open(Records records, Fields fields);

  std::mutex mutex_;
  bool seeded_ = false;
  std::vector<ActivityLogRecord> activity_;
  std::vector<ConnectionLogRecord> connections_;
  DWORD announcedExtra_ = 0;
  std::map<uintptr_t, Enumeration> open_;
  uintptr_t lastHandle_ = kFirstHandle;
  // Apart from the session and item enumerations, so that the log's FindNext and FindClose can tell them apart.
  static constexpr uintptr_t kFirstHandle = 0x20000000;
  static constexpr uintptr_t kLastHandle = 0x3FFFFFFF;
};

}  // namespace enginesim
