/*
 * Serves two in-memory logs through numbered enumerations. Opening one seeds the logs if that has
 * not happened yet, copies the records that match the query, sorts the copy, cuts it to the
 * maximum and keeps it with the caller's field pointers under a new handle. Next writes one record
 * at a time through those pointers until the copy runs out, and Close forgets it. Deletions and
 * steps change the logs but not the copies of open enumerations. One mutex guards all of this
 * state, and SeedOnce relies on its caller to hold it.
 */
#include "FirewallLog.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "StoreLocation.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "outsidejson/OutsideJson.h"

namespace enginesim {
namespace {

template <typename Field, typename Value>
void Put(Field* field, const Value& value) {
  if (field != nullptr) {
    *field = value;
  }
}

// Cuts a text that does not fit, as the engine's own copies do, rather than writing past the buffer.
void PutText(const std::u16string& text, LPWSTR buffer, DWORD size) {
  // With a size of 0 there is no room even for the terminator, and size - 1 below would wrap round
  // to the largest DWORD.
  if (buffer == nullptr || size == 0) {
    return;
  }
  // One character is set aside for the terminator: a text of 10 characters in a buffer of 4 leaves
  // 3 and the null.
  const size_t length = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), length, buffer);
  buffer[length] = u'\0';
}

void PutTime(FILETIME* field, uint64_t time) {
  // The low 32 bits come first: 0x01D0000012345678 is stored as low 0x12345678 and high
  // 0x01D00000.
  Put(field, FILETIME{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)});
}

void Fill(const ActivityLogFields& fields, const ActivityLogRecord& record) {
  PutTime(fields.time, record.time);
  Put(fields.type, record.type);
  Put(fields.subtype, record.subtype);
  PutText(record.text, fields.text, fields.textSize);
}

void Fill(const ConnectionLogFields& fields, const ConnectionLogRecord& record) {
  PutTime(fields.time, record.time);
  Put(fields.addressA, record.addressA);
  Put(fields.portA, record.portA);
  Put(fields.addressB, record.addressB);
  Put(fields.portB, record.portB);
  Put(fields.protocol, record.protocol);
  PutText(record.path, fields.path, fields.pathSize);
  PutText(record.text, fields.text, fields.textSize);
  Put(fields.extra, record.extra);
  Put(fields.ruleId, record.ruleId);
  Put(fields.applicationId, record.applicationId);
}

std::optional<Json::Value> SeedDescriptions(const char* fileName) {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return std::nullopt;
  }
  std::ifstream file(*folder / fileName, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  std::optional<Json::Value> value = outsidejson::ParseOutsideJson(text.str());
  return value && value->isArray() ? value : std::nullopt;
}

// Descriptions that do not read are left out.
template <typename Record, typename Reader>
void AddSeed(std::vector<Record>& records, const char* fileName, Reader read, uint64_t now) {
  if (const std::optional<Json::Value> descriptions = SeedDescriptions(fileName)) {
    for (const Json::Value& description : *descriptions) {
      if (std::optional<Record> record = read(description, now)) {
        records.push_back(std::move(*record));
      }
    }
  }
}

// A description given alone or as the one element of an array (a scenario step's arguments).
std::optional<Json::Value> DescriptionOf(const std::string& text) {
  std::optional<Json::Value> value = outsidejson::ParseOutsideJson(text);
  // `[{...}]` and `{...}` give the same result. An array of any other length stays an array, which
  // the record readers refuse because it is no object.
  if (value && value->isArray() && value->size() == 1) {
    return (*value)[0];
  }
  return value;
}

template <typename Record>
std::vector<Record> Matching(const std::vector<Record>& records, const LogQuery& query, DWORD& count) {
  std::vector<Record> matching;
  std::copy_if(records.begin(), records.end(), std::back_inserter(matching),
               [&](const Record& record) { return record.time >= query.oldest; });
  // Counted before the caller cuts the list to its maximum, so the count covers every match.
  count = static_cast<DWORD>(matching.size());
  return matching;
}

template <typename Record>
size_t DeleteBefore(std::vector<Record>& records, uint64_t time) {
  // A record of exactly `time` stays, the same boundary that Matching draws for `oldest`.
  return std::erase_if(records, [time](const Record& record) { return record.time < time; });
}

template <typename Record>
DWORD Add(std::vector<Record>& records, std::optional<Record> record) {
  if (!record) {
    return ERROR_INVALID_PARAMETER;
  }
  records.push_back(std::move(*record));
  return ERROR_SUCCESS;
}

}  // namespace

void FirewallLog::SeedOnce() {
  if (seeded_) {
    return;
  }
  // Set before the files are read, so a missing or unreadable seed file is not tried again.
  seeded_ = true;
  // One clock reading serves both files, so equal ages in them give equal times.
  const uint64_t now = crt::CurrentClock().SystemFileTime();
  AddSeed(activity_, kActivityLogSeedFileName, ReadActivityLogRecord, now);
  AddSeed(connections_, kConnectionLogSeedFileName, ReadConnectionLogRecord, now);
}

HANDLE FirewallLog::OpenActivity(const LogQuery& query, const ActivityLogFields& fields, DWORD& count) {
  std::unique_lock lock(mutex_);
  SeedOnce();
  std::vector<ActivityLogRecord> records = Matching(activity_, query, count);
  SortActivityLog(records, query.sortCode);
  // Cut after the sort, so the maximum keeps the first records of the requested order. The minimum
  // stops resize from adding empty records.
  records.resize(std::min<size_t>(records.size(), query.maximum));
  // With 5 matches, a maximum of 3 and 2 extra records announced, the count is 7 while Next
  // delivers 3.
  count += announcedExtra_;
  // Open takes the same mutex, which is not recursive, so calling it with the lock held would
  // deadlock. The records are already a private copy.
  lock.unlock();
  return Open(std::move(records), fields);
}

HANDLE FirewallLog::OpenConnections(const LogQuery& query, const ConnectionLogFields& fields, DWORD& count) {
  std::unique_lock lock(mutex_);
  SeedOnce();
  std::vector<ConnectionLogRecord> records = Matching(connections_, query, count);
  SortConnectionLog(records, query.sortCode);
  records.resize(std::min<size_t>(records.size(), query.maximum));
  count += announcedExtra_;
  lock.unlock();
  return Open(std::move(records), fields);
}

HANDLE FirewallLog::Open(Records records, Fields fields) {
  std::lock_guard lock(mutex_);
  // Incremented first, so the first handle is 0x20000001, just inside the range Owns accepts.
  // Counting on without reuse keeps a closed handle from reaching a later enumeration.
  const uintptr_t handle = ++lastHandle_;
  open_[handle] = Enumeration{std::move(records), fields, 0};
  return reinterpret_cast<HANDLE>(handle);
}

bool FirewallLog::Owns(HANDLE find) const {
  const auto handle = reinterpret_cast<uintptr_t>(find);
  // Tests the range only: a closed handle still belongs here, and Next then answers
  // ERROR_INVALID_HANDLE for it.
  return handle > kFirstHandle && handle <= kLastHandle;
}

DWORD FirewallLog::Next(HANDLE find) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(reinterpret_cast<uintptr_t>(find));
  if (found == open_.end()) {
    return ERROR_INVALID_HANDLE;
  }
  Enumeration& enumeration = found->second;
  return std::visit(
      [&enumeration](const auto& records) -> DWORD {
        // The position stays at the end, so further calls repeat this answer until the handle is
        // closed.
        if (enumeration.next >= records.size()) {
          return ERROR_NO_MORE_ITEMS;
        }
        const auto& record = records[enumeration.next++];
        std::visit(
            [&record](const auto& fields) {
              // The nested visits are compiled for every pairing of record and field types. The
              // mixed pairings have no Fill and become empty; they do not come up at run time, as
              // each open method stores matching types.
              if constexpr (requires { Fill(fields, record); }) {
                Fill(fields, record);
              }
            },
            enumeration.fields);
        return ERROR_SUCCESS;
      },
      enumeration.records);
}

DWORD FirewallLog::Close(HANDLE find) {
  std::lock_guard lock(mutex_);
  return open_.erase(reinterpret_cast<uintptr_t>(find)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

size_t FirewallLog::OpenCount() {
  std::lock_guard lock(mutex_);
  return open_.size();
}

size_t FirewallLog::DeleteActivityBefore(uint64_t time) {
  std::lock_guard lock(mutex_);
  // Without seeding first, a later read would load the files and bring back records older than
  // `time`.
  SeedOnce();
  return DeleteBefore(activity_, time);
}

size_t FirewallLog::DeleteConnectionsBefore(uint64_t time) {
  std::lock_guard lock(mutex_);
  SeedOnce();
  return DeleteBefore(connections_, time);
}

DWORD FirewallLog::Change(const std::string& step, const std::string& description) {
  // Parsed before the lock and the seeding, so a text that does not read changes nothing.
  const std::optional<Json::Value> value = DescriptionOf(description);
  if (!value) {
    return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard lock(mutex_);
  SeedOnce();
  const uint64_t now = crt::CurrentClock().SystemFileTime();
  if (step == kAddActivityLogRecordStep) {
    return Add(activity_, ReadActivityLogRecord(*value, now));
  }
  if (step == kAddConnectionLogRecordStep) {
    return Add(connections_, ReadConnectionLogRecord(*value, now));
  }
  if (step == kAnnounceLogRecordsStep && value->isUInt()) {
    // Replaces the earlier number instead of adding to it, so 0 ends the extra announcement. It
    // applies to both logs.
    announcedExtra_ = value->asUInt();
    return ERROR_SUCCESS;
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace enginesim
