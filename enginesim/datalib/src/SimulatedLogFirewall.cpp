// The firewall's activity and connections logs (FirewallLog.h), each call journaled with what it asked for.

#include <string>

#include "FirewallLog.h"
#include "SimulatedEngine.h"
#include "SimulatedLog.h"
#include "crt/ErrorCodes.h"

namespace enginesim {
namespace {

// A FILETIME counts in steps of 100 nanoseconds, which makes ten million to the second.
constexpr uint64_t kFileTimeUnitsPerSecond = 10'000'000;
// 1 January 1970 as a FILETIME, in seconds.
constexpr int64_t kUnixEpochSeconds = 11'644'473'600;

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined. A
// high half of 1 and a low half of 5 give 4294967301.
uint64_t FileTimeOf(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Times before 1601 delete nothing rather than wrap around.
uint64_t FileTimeOfSeconds(int64_t seconds) {
  // Second 0 becomes 116444736000000000, and -11644473600, the start of 1601, becomes 0. Anything
  // earlier would be negative before the cast and turn into a huge time that matches nearly every
  // record.
  return seconds < -kUnixEpochSeconds ? 0
                                      : static_cast<uint64_t>(seconds + kUnixEpochSeconds) * kFileTimeUnitsPerSecond;
}

// This runs before the callers check their pointers, so a null time has to be handled here and
// shows as "(null)".
std::string QueryText(const FILETIME* time, DWORD sortCode, DWORD maximum) {
  return (time != nullptr ? std::to_string(FileTimeOf(*time)) : std::string("(null)")) + ", " +
         std::to_string(sortCode) + ", " + std::to_string(maximum);
}

}  // namespace

// The time is both input and output: its value is copied into the query before OpenActivity runs,
// and the same pointer is then handed over among the output fields. The count is passed by
// reference for OpenActivity to fill.
DWORD SimulatedLog::FindFirstActivityLogRecord(FILETIME* time, DWORD, DWORD, int32_t* type, int32_t* subtype, int64_t*,
                                               LPWSTR text, DWORD textSize, LPWSTR, DWORD, HANDLE* find, DWORD sortCode,
                                               DWORD maximum, DWORD, DWORD* count) {
  return engine_.Call("FindFirstActivityLogRecord", QueryText(time, sortCode, maximum), [&]() -> DWORD {
    if (time == nullptr || find == nullptr || count == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    *find = firewallLog_.OpenActivity({FileTimeOf(*time), sortCode, maximum}, {time, type, subtype, text, textSize},
                                      *count);
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedLog::FindFirstConnectionLogRecord(FILETIME* time, ip::addr* addressA, uint16_t* portA,
                                                 ip::addr* addressB, uint16_t* portB, int32_t* protocol, LPWSTR path,
                                                 DWORD pathSize, LPWSTR text, DWORD textSize, int32_t*, uint32_t* extra,
                                                 GUID* ruleId, GUID* applicationId, HANDLE* find, DWORD sortCode,
                                                 DWORD maximum, DWORD, DWORD* count) {
  return engine_.Call("FindFirstConnectionLogRecord", QueryText(time, sortCode, maximum), [&]() -> DWORD {
    // These three are dereferenced below, so they must be present. The other outputs are passed on
    // unchecked.
    if (time == nullptr || find == nullptr || count == nullptr) {
      return ERROR_INVALID_PARAMETER;
    }
    // The fields are matched by position. Both addresses share a type, as do both ports, so
    // swapping A and B would still compile but mix up the two ends of the connection.
    const ConnectionLogFields fields{time,     addressA, portA,    addressB, portB,  protocol,     path,
                                     pathSize, text,     textSize, extra,    ruleId, applicationId};
    *find = firewallLog_.OpenConnections({FileTimeOf(*time), sortCode, maximum}, fields, *count);
    return ERROR_SUCCESS;
  });
}

// The limit is given in seconds since 1970 and converted to FILETIME units for the log. The call
// text keeps the seconds as the caller passed them.
DWORD SimulatedLog::DeleteActivityLogBefore(int64_t before) {
  return engine_.Call("DeleteActivityLogBefore", std::to_string(before), [&] {
    firewallLog_.DeleteActivityBefore(FileTimeOfSeconds(before));
    return DWORD{ERROR_SUCCESS};
  });
}

// Each log is trimmed by its own call; this one leaves the activity log alone.
DWORD SimulatedLog::DeleteConnectionLogBefore(int64_t before) {
  return engine_.Call("DeleteConnectionLogBefore", std::to_string(before), [&] {
    firewallLog_.DeleteConnectionsBefore(FileTimeOfSeconds(before));
    return DWORD{ERROR_SUCCESS};
  });
}

// The step is passed both in the call name and to Change, whose status is returned as it is.
DWORD SimulatedLog::ChangeFirewallLog(const std::string& step, const std::string& description) {
  return engine_.Call("FirewallLog:" + step, description, [&] { return firewallLog_.Change(step, description); });
}

}  // namespace enginesim
