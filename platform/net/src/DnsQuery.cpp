/*
 * Answers DNS address queries from a table in memory. A ScopedResolverTable fills the table,
 * DnsQuery_W logs the query, looks the name up and builds a linked list of records, and DnsFree
 * takes that list apart. The table is one per process and guarded by its mutex; the scoped object
 * holds no data itself, so making a second one while the first lives empties the table for both.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "net/WinDns.h"

namespace {

struct ResolverTable {
  // Guards both members below; Table() does not lock, so its callers must.
  std::mutex mutex;
  // Keys are lower-cased on insertion, lookup and removal, which is what makes names match
  // ignoring case. A name with an empty list is known but has no records.
  std::map<std::u16string, std::vector<IP4_ADDRESS>> addresses;
  std::vector<net::DnsQueryRecord> queries;
};

ResolverTable& Table() {
  static ResolverTable table;
  return table;
}

// Dotted quads only: four decimal numbers of at most 255.
std::optional<IP4_ADDRESS> ParseDottedQuad(std::string_view text) {
  IP4_ADDRESS address = 0;
  // The fourth part takes the whole remaining text, so 1.2.3.4.5 leaves "4.5", which the digit
  // check refuses.
  for (int index = 0; index < 4; ++index) {
    const size_t end = index < 3 ? text.find('.') : text.size();
    const std::string_view part = text.substr(0, end);
    if (end == std::string_view::npos || part.empty() || part.size() > 3 ||
        part.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    // One to three digits are certain here, so stoul cannot throw.
    const uint32_t value = static_cast<uint32_t>(std::stoul(std::string(part)));
    if (value > 255) {
      return std::nullopt;
    }
    address |= value << (8 * index);
    text.remove_prefix(index < 3 ? end + 1 : end);
  }
  return address;
}

// The caller owns the array and must release it with delete[], as DnsFree does.
LPWSTR CopyName(const std::u16string& name) {
  auto copy = std::make_unique<char16_t[]>(name.size() + 1);
  std::copy(name.begin(), name.end(), copy.get());
  return copy.release();
}

DNS_RECORDW* MakeRecordList(const std::u16string& name, const std::vector<IP4_ADDRESS>& addresses) {
  DNS_RECORDW* head = nullptr;
  // Records are put in front of the list, so walking backwards leaves them in the table's order.
  for (auto address = addresses.rbegin(); address != addresses.rend(); ++address) {
    auto record = std::make_unique<DNS_RECORDW>();
    record->pNext = head;
    // Each record gets its own copy because DnsFree deletes the name of each record.
    record->pName = CopyName(name);
    record->wType = DNS_TYPE_A;
    record->wDataLength = sizeof(DNS_A_DATA);
    record->dwTtl = 300;
    record->Data.A.IpAddress = *address;
    head = record.release();
  }
  return head;
}

}  // namespace

DNS_STATUS DnsQuery_W(LPCWSTR name, WORD type, DWORD options, void*, DNS_RECORDW** results, void**) {
  if (name == nullptr || results == nullptr) {
    return static_cast<DNS_STATUS>(ERROR_INVALID_PARAMETER);
  }
  *results = nullptr;
  ResolverTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Logged before the lookup, so failed queries show up too, with the name spelled as the caller
  // gave it.
  table.queries.push_back({name, type, options});
  const auto found = table.addresses.find(crt::AsciiToLower(std::u16string_view(name)));
  if (found == table.addresses.end()) {
    return DNS_ERROR_RCODE_NAME_ERROR;
  }
  if (type != DNS_TYPE_A || found->second.empty()) {
    return DNS_INFO_NO_RECORDS;
  }
  *results = MakeRecordList(name, found->second);
  return 0;
}

void DnsFree(void* data, DNS_FREE_TYPE) {
  auto* record = static_cast<DNS_RECORDW*>(data);
  while (record != nullptr) {
    // Read the link before the record that holds it is deleted. A null list simply skips the loop.
    DNS_RECORDW* next = record->pNext;
    delete[] record->pName;
    delete record;
    record = next;
  }
}

namespace net {

ScopedResolverTable::ScopedResolverTable() {
  std::lock_guard lock(Table().mutex);
  Table().addresses.clear();
  Table().queries.clear();
}

ScopedResolverTable::~ScopedResolverTable() {
  std::lock_guard lock(Table().mutex);
  Table().addresses.clear();
  Table().queries.clear();
}

void ScopedResolverTable::SetAddresses(const std::u16string& name, const std::vector<std::string>& addresses) {
  // Parsing finishes before the lock and the assignment, so a bad address throws with the table
  // unchanged. Success replaces the name's former addresses.
  std::vector<IP4_ADDRESS> parsed;
  for (const std::string& address : addresses) {
    const std::optional<IP4_ADDRESS> value = ParseDottedQuad(address);
    if (!value) {
      throw std::invalid_argument("not a dotted quad: " + address);
    }
    parsed.push_back(*value);
  }
  std::lock_guard lock(Table().mutex);
  Table().addresses[crt::AsciiToLower(std::u16string_view(name))] = std::move(parsed);
}

void ScopedResolverTable::Remove(const std::u16string& name) {
  std::lock_guard lock(Table().mutex);
  Table().addresses.erase(crt::AsciiToLower(std::u16string_view(name)));
}

std::vector<DnsQueryRecord> ScopedResolverTable::Queries() const {
  // The copy is made under the lock, so the caller can read it while other threads go on asking.
  std::lock_guard lock(Table().mutex);
  return Table().queries;
}

}  // namespace net
