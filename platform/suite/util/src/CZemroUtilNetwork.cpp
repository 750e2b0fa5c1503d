// The utility object's network lookups, answered by the simulated machine and the packaged country database;
// none of them reaches the network.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CountryDatabase.h"
#include "PrefixNetworkAnswers.h"
#include "UtilMachine.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "suite/util/CZemroUtil.h"

namespace {

using suite::util::UtilMachine;

// What a ping or a hop that never answers gives (IP_REQ_TIMED_OUT).
constexpr DWORD kTimedOut = 11010;
// Offsets of the address inside the socket address: IPv4 follows family and port, IPv6 also
// follows the flow information.
constexpr size_t kIpv4Offset = 4;
constexpr size_t kIpv6Offset = 8;

template <size_t Size>
void Put(const std::u16string& text, char16_t (&field)[Size]) {
  // Size is deduced from the array, so each field gets its own limit: areaCode with 10 places
  // takes at most 9 characters and the terminator.
  const size_t length = std::min(text.size(), Size - 1);
  std::copy_n(text.begin(), length, field);
  field[length] = u'\0';
}

// Overwrites all fields but the address, which is the caller's input. Texts missing from the
// answer empty their fields.
void Fill(const suite::util::SiteAnswer& answer, SSite& site) {
  Put(answer.countryCode, site.countryCode);
  Put(answer.regionName, site.regionName);
  Put(answer.countryName, site.countryName);
  Put(answer.provider, site.provider);
  Put(answer.cityName, site.cityName);
  Put(answer.areaCode, site.areaCode);
  Put(answer.continentCode, site.continentCode);
  site.latitude = answer.latitude;
  site.longitude = answer.longitude;
}

template <typename Value>
std::optional<Value> Find(const std::map<std::string, Value>& table, const std::string& key) {
  // The value is returned as a copy, so it stays valid after the caller releases the lock that
  // guards the table.
  const auto found = table.find(key);
  return found == table.end() ? std::nullopt : std::optional<Value>(found->second);
}

// What tests set, else what the machine's prefix was made with.
template <typename Value>
std::optional<Value> Answer(std::map<std::string, Value> UtilMachine::*set,
                            const std::map<std::string, Value>& prefixTable, const std::string& key) {
  // Only the machine's own table needs the mutex; the prefix table belongs to the caller and is
  // read after the lock is gone. A value set in the machine hides the prefix's value for the same
  // key.
  UtilMachine& machine = UtilMachine::Instance();
  {
    std::lock_guard lock(machine.mutex);
    if (std::optional<Value> answer = Find(machine.*set, key)) {
      return answer;
    }
  }
  return Find(prefixTable, key);
}

// 0, or the failure code the machine holds for the site's address.
DWORD LocateSite(SSite& site, const suite::util::NetworkAnswers& prefix) {
  const std::optional<ip::addr> address =
      suite::util::ParseAddress(std::u16string(site.address, crt::WideLength(site.address)));
  if (!address) {
    return ERROR_INVALID_PARAMETER;
  }
  // The key comes from the parsed address and not from the caller's text.
  const std::string key = suite::util::AddressKey(*address);
  // Failures are looked up before sites, so an address that has both fails and its record stays as
  // it was.
  if (const std::optional<DWORD> failure = Answer(&UtilMachine::geoIpFailures, prefix.geoIpFailures, key)) {
    return *failure;
  }
  if (const std::optional<suite::util::SiteAnswer> answer = Answer(&UtilMachine::sites, prefix.sites, key)) {
    Fill(*answer, site);
  } else {
    // The result is not used: an address without a known country still counts as success, with the
    // site's other fields left as the caller passed them.
    suite::util::LookUpCountry(*address, site);
  }
  return ERROR_SUCCESS;
}

// Writes just the family and the address bytes, so callers clear the record first to have zeros in
// the port and the rest. An address of any family but IPv4 takes the second branch, whose 16 bytes
// end at 24 of the 28.
void PutSocketAddress(const ip::addr& address, SIpAddressInfo& info) {
  std::memcpy(info.socketAddress, &address.family, sizeof address.family);
  if (address.family == kZfwFamilyIpv4) {
    std::copy_n(address.bytes, 4, info.socketAddress + kIpv4Offset);
  } else {
    std::copy_n(address.bytes, 16, info.socketAddress + kIpv6Offset);
  }
}

}  // namespace

DWORD CZemroUtil::GeoIP(SSite* sites, DWORD count) {
  // Read once for the whole call, so all sites are answered from the same tables.
  const suite::util::NetworkAnswers prefix = suite::util::ReadPrefixNetworkAnswers();
  DWORD result = sites == nullptr && count > 0 ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // Stops at the first failure: if the second of three sites fails, the first is filled and the
  // third is untouched. A null array with count 0 succeeds.
  for (DWORD i = 0; result == ERROR_SUCCESS && i < count; ++i) {
    result = LocateSite(sites[i], prefix);
  }
  UtilMachine::Instance().Record("GeoIP", std::to_string(count), result);
  return result;
}

DWORD CZemroUtil::Ping(const ip::addr& address, SIpAddressInfo* info, DWORD count) {
  const std::optional<uint32_t> time = Answer(
      &UtilMachine::pingTimes, suite::util::ReadPrefixNetworkAnswers().pingTimes, suite::util::AddressKey(address));
  // Bad arguments take precedence over a time-out. Success implies that a time was found, which is
  // what allows *time to be read below. However large count is, only the first record is written.
  DWORD result = info == nullptr || count == 0 ? ERROR_INVALID_PARAMETER : time ? ERROR_SUCCESS : kTimedOut;
  if (result == ERROR_SUCCESS) {
    *info = {};
    PutSocketAddress(address, *info);
    info->roundTripMs = *time;
  }
  UtilMachine::Instance().Record("Ping", std::to_string(address.family) + ", " + std::to_string(count), result);
  return result;
}

DWORD CZemroUtil::Traceroute(const ip::addr& address, SIpAddressInfo* hops, unsigned long* count,
                             TracerouteCallback callback, void* context) {
  const std::string key = suite::util::AddressKey(address);
  const suite::util::NetworkAnswers prefix = suite::util::ReadPrefixNetworkAnswers();
  const std::optional<DWORD> failure = Answer(&UtilMachine::tracerouteFailures, prefix.tracerouteFailures, key);
  const std::optional<std::vector<suite::util::TracerouteHop>> way =
      Answer(&UtilMachine::traceroutes, prefix.traceroutes, key);
  const unsigned long room = count == nullptr ? 0 : *count;
  // The order decides: missing pointers first, then a failure held for the address, then a known
  // way, and a time-out when there is neither.
  DWORD result = hops == nullptr || count == nullptr ? ERROR_INVALID_PARAMETER
                 : failure                           ? *failure
                 : way                               ? ERROR_SUCCESS
                                                     : kTimedOut;
  unsigned long done = 0;
  // Ends at the shorter of room and way: a way of 3 hops with room for 30 fills 3 records, with
  // room for 2 it fills 2.
  for (; result == ERROR_SUCCESS && done < room && done < way->size(); ++done) {
    const std::optional<ip::addr> hop = suite::util::ParseAddress((*way)[done].address);
    hops[done] = {};
    PutSocketAddress(hop.value_or(ip::addr{}), hops[done]);
    hops[done].roundTripMs = (*way)[done].roundTripMs;
    // The record is complete before the callback runs, and done + 1 turns the index into a hop
    // number from 1. A hop whose text is no address is passed as a default address.
    if (callback != nullptr && callback(done + 1, hop.value_or(ip::addr{}), context) != 0) {
      // break skips the loop's own increment, so the hop just stored is counted here: stopping at
      // hop 2 returns a count of 2.
      ++done;
      break;
    }
  }
  // On failure the caller's count keeps the room it was given.
  if (count != nullptr && result == ERROR_SUCCESS) {
    *count = done;
  }
  UtilMachine::Instance().Record("Traceroute", std::to_string(address.family) + ", " + std::to_string(room), result);
  return result;
}
