#pragma once

// The records of the firewall's two logs as the simulated engine keeps them, read from JSON descriptions (the
// prefix's seed files and the steps of tests and scenarios), and the orders the log's sort codes ask for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "suite/ip/IpAddress.h"

namespace Json {
class Value;
}

namespace enginesim {

struct ActivityLogRecord {
  uint64_t time = 0;  // UTC FILETIME
  int32_t type = 0;
  int32_t subtype = 0;
  std::u16string text;
};

struct ConnectionLogRecord {
  uint64_t time = 0;  // UTC FILETIME
  ip::addr addressA;
  uint16_t portA = 0;
  ip::addr addressB;
  uint16_t portB = 0;
  int32_t protocol = 0;
  std::u16string path;
  std::u16string text;
  uint32_t extra = 0;  // the ICMP type in bits 0-7, the direction in bits 16-23
  GUID ruleId;
  GUID applicationId;
};

// {"age": <seconds before `now`>, "type": 1, "subtype": 0, "text": "..."}; every field but "age" may be left out.
std::optional<ActivityLogRecord> ReadActivityLogRecord(const Json::Value& description, uint64_t now);
// {"age": <seconds>, "a": "192.168.1.20", "portA": 50112, "b": "2001:db8::7", "portB": 443, "protocol": 6,
//  "path": "C:\\x.exe", "text": "...", "icmpType": 128, "direction": 2, "rule": "<GUID>", "application": "<GUID>"};
// every field but "age" may be left out.
std::optional<ConnectionLogRecord> ReadConnectionLogRecord(const Json::Value& description, uint64_t now);

// Activity codes: 1 oldest first, 9 newest first. Connections codes: the field (1 time, 2 address A, 3 port A,
// 4 address B, 5 port B, 6 protocol, 7 path, 8 text) ascending, or 10 more for descending. Any other code keeps
// the order the records were added in.
void SortActivityLog(std::vector<ActivityLogRecord>& records, DWORD sortCode);
void SortConnectionLog(std::vector<ConnectionLogRecord>& records, DWORD sortCode);

}  // namespace enginesim
