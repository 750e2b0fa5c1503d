/*
 * Turns JSON descriptions into log records and sorts such records by numeric codes. The field
 * readers share one contract: an absent or null field succeeds and leaves the target at its
 * default, while a value of the wrong type or range fails the whole record. Times are given as
 * ages and subtracted from the caller's `now`. Both sorts are stable, so records with equal keys
 * keep the order they came in.
 */
#include "FirewallLogRecords.h"

#include <algorithm>
#include <compare>
#include <limits>
#include <string_view>
#include <tuple>

#include <arpa/inet.h>

#include <json/value.h>

#include "com/Guid.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

constexpr uint64_t kFileTimeUnitsPerSecond = 10'000'000;
constexpr DWORD kDescendingOffset = 10;
constexpr DWORD kActivityNewestFirst = 9;

template <typename Integer>
bool ReadInteger(const Json::Value& description, const char* name, Integer& into) {
  const Json::Value& value = description[name];
  if (value.isNull()) {
    return true;
  }
  // The range is checked in 64 bits before narrowing: for a uint16_t port 65535 passes, while
  // 65536 and -1 fail.
  if (!value.isInt64() || value.asInt64() < static_cast<int64_t>(std::numeric_limits<Integer>::min()) ||
      (value.asInt64() > 0 && value.asUInt64() > static_cast<uint64_t>(std::numeric_limits<Integer>::max()))) {
    return false;
  }
  into = static_cast<Integer>(value.asInt64());
  return true;
}

bool ReadText(const Json::Value& description, const char* name, std::u16string& into) {
  const Json::Value& value = description[name];
  if (value.isString()) {
    into = crt::Utf8ToUtf16(value.asString());
  }
  return value.isNull() || value.isString();
}

bool ReadAddress(const Json::Value& description, const char* name, ip::addr& into) {
  const Json::Value& value = description[name];
  if (value.isNull()) {
    return true;
  }
  if (!value.isString()) {
    return false;
  }
  // Reset first, so nothing from before remains beyond the four bytes an IPv4 address fills;
  // CompareAddresses looks at the whole array.
  into = {};
  if (inet_pton(AF_INET, value.asCString(), into.bytes) == 1) {
    into.family = kZfwFamilyIpv4;
    return true;
  }
  into.family = kZfwFamilyIpv6;
  return inet_pton(AF_INET6, value.asCString(), into.bytes) == 1;
}

bool ReadGuid(const Json::Value& description, const char* name, GUID& into) {
  const Json::Value& value = description[name];
  if (value.isNull()) {
    return true;
  }
  const auto guid = value.isString() ? com::ParseGuid(std::string_view(value.asString())) : std::nullopt;
  if (guid) {
    into = *guid;
  }
  return guid.has_value();
}

// "age" is required: a record without a time would sort and filter by chance.
std::optional<uint64_t> ReadTime(const Json::Value& description, uint64_t now) {
  uint32_t age = 0;
  // The product is 64 bits wide, so even the largest uint32_t age does not overflow. An age
  // reaching back past zero is refused, as the subtraction below would wrap. An age of 60 gives
  // now - 600,000,000.
  if (!description.isObject() || !description.isMember("age") || !ReadInteger(description, "age", age) ||
      age * kFileTimeUnitsPerSecond > now) {
    return std::nullopt;
  }
  return now - age * kFileTimeUnitsPerSecond;
}

std::strong_ordering CompareAddresses(const ip::addr& a, const ip::addr& b) {
  // The family decides first, so addresses of different families never compare by their bytes.
  if (const auto order = a.family <=> b.family; order != 0) {
    return order;
  }
  return std::lexicographical_compare_three_way(std::begin(a.bytes), std::end(a.bytes), std::begin(b.bytes),
                                                std::end(b.bytes));
}

std::strong_ordering CompareField(const ConnectionLogRecord& a, const ConnectionLogRecord& b, DWORD field) {
  switch (field) {
    case 1:
      return a.time <=> b.time;
    case 2:
      return CompareAddresses(a.addressA, b.addressA);
    case 3:
      return a.portA <=> b.portA;
    case 4:
      return CompareAddresses(a.addressB, b.addressB);
    case 5:
      return a.portB <=> b.portB;
    case 6:
      return a.protocol <=> b.protocol;
    case 7:
      return a.path <=> b.path;
    case 8:
      return a.text <=> b.text;
    default:
      return std::strong_ordering::equal;
  }
}

}  // namespace

std::optional<ActivityLogRecord> ReadActivityLogRecord(const Json::Value& description, uint64_t now) {
  const std::optional<uint64_t> time = ReadTime(description, now);
  ActivityLogRecord record;
  // The time is tested first because ReadTime refuses a description that is no object, and the
  // readers after it look up fields by name, which needs one.
  if (!time || !ReadInteger(description, "type", record.type) || !ReadInteger(description, "subtype", record.subtype) ||
      !ReadText(description, "text", record.text)) {
    return std::nullopt;
  }
  record.time = *time;
  return record;
}

std::optional<ConnectionLogRecord> ReadConnectionLogRecord(const Json::Value& description, uint64_t now) {
  const std::optional<uint64_t> time = ReadTime(description, now);
  ConnectionLogRecord record;
  // Eight-bit types make ReadInteger refuse values above 255, so neither can spill into the
  // other's bits in `extra`.
  uint8_t icmpType = 0;
  uint8_t direction = 0;
  if (!time || !ReadAddress(description, "a", record.addressA) || !ReadInteger(description, "portA", record.portA) ||
      !ReadAddress(description, "b", record.addressB) || !ReadInteger(description, "portB", record.portB) ||
      !ReadInteger(description, "protocol", record.protocol) || !ReadText(description, "path", record.path) ||
      !ReadText(description, "text", record.text) || !ReadInteger(description, "icmpType", icmpType) ||
      !ReadInteger(description, "direction", direction) || !ReadGuid(description, "rule", record.ruleId) ||
      !ReadGuid(description, "application", record.applicationId)) {
    return std::nullopt;
  }
  record.time = *time;
  // ICMP type 128 with direction 2 gives 0x00020080.
  record.extra = icmpType | (static_cast<uint32_t>(direction) << 16);
  return record;
}

void SortActivityLog(std::vector<ActivityLogRecord>& records, DWORD sortCode) {
  if (sortCode == 1 || sortCode == kActivityNewestFirst) {
    const bool newestFirst = sortCode == kActivityNewestFirst;
    std::stable_sort(records.begin(), records.end(), [newestFirst](const auto& a, const auto& b) {
      return newestFirst ? b.time < a.time : a.time < b.time;
    });
  }
}

void SortConnectionLog(std::vector<ConnectionLogRecord>& records, DWORD sortCode) {
  const DWORD field = sortCode % kDescendingOffset;
  // Code 17 is field 7 descending. This drops 0, 10 and 20 (field 0), 9 and 19 (field 9) and
  // everything from 21 up.
  if (field == 0 || field > 8 || sortCode > 2 * kDescendingOffset) {
    return;
  }
  const bool descending = sortCode > kDescendingOffset;
  std::stable_sort(records.begin(), records.end(), [field, descending](const auto& a, const auto& b) {
    // Descending swaps the operands instead of reversing the sorted list, so equal records still
    // keep their order.
    return descending ? CompareField(b, a, field) < 0 : CompareField(a, b, field) < 0;
  });
}

}  // namespace enginesim
