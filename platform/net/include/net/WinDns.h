#pragma once

// The system resolver's query for address records. Nothing here goes to the network: the names it knows are
// those a test put into the resolver table; every other name has no record.

#include <cstdint>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

using DNS_STATUS = LONG;
using IP4_ADDRESS = DWORD;

inline constexpr WORD DNS_TYPE_A = 0x0001;
inline constexpr DWORD DNS_QUERY_STANDARD = 0x0;
inline constexpr DWORD DNS_QUERY_NO_LOCAL_NAME = 0x20;
inline constexpr DWORD DNS_QUERY_NO_HOSTS_FILE = 0x40;
inline constexpr DNS_STATUS DNS_ERROR_RCODE_NAME_ERROR = 9003;
inline constexpr DNS_STATUS DNS_INFO_NO_RECORDS = 9501;

enum DNS_FREE_TYPE { DnsFreeFlat = 0, DnsFreeRecordList = 1 };

struct DNS_A_DATA {
  // In network order: the first byte of the address is the lowest byte of the number.
  IP4_ADDRESS IpAddress;
};

struct DNS_RECORDW {
  DNS_RECORDW* pNext;
  LPWSTR pName;
  WORD wType;
  WORD wDataLength;
  DWORD Flags;
  DWORD dwTtl;
  DWORD dwReserved;
  union {
    DNS_A_DATA A;
  } Data;
};

// 0 and a list to give back with DnsFree (DnsFreeRecordList), or DNS_ERROR_RCODE_NAME_ERROR for a name the
// table does not hold, DNS_INFO_NO_RECORDS for a name it holds without addresses or a type other than A,
// ERROR_INVALID_PARAMETER without name or result.
DNS_STATUS DnsQuery_W(LPCWSTR name, WORD type, DWORD options, void* extra, DNS_RECORDW** results, void** reserved);
void DnsFree(void* data, DNS_FREE_TYPE type);

namespace net {

struct DnsQueryRecord {
  std::u16string name;
  WORD type;
  DWORD options;
};

// The resolver table a test fills, for its lifetime; names match ignoring case. Addresses are dotted
// quads ("10.0.0.5"; anything else throws std::invalid_argument). Answers may change while other threads ask.
class ScopedResolverTable {
 public:
  ScopedResolverTable();
  ~ScopedResolverTable();
  ScopedResolverTable(const ScopedResolverTable&) = delete;
  ScopedResolverTable& operator=(const ScopedResolverTable&) = delete;

  void SetAddresses(const std::u16string& name, const std::vector<std::string>& addresses);
  void Remove(const std::u16string& name);
  // Every query since the table was made, oldest first.
  std::vector<DnsQueryRecord> Queries() const;
};

}  // namespace net
