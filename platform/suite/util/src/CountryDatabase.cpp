#include "CountryDatabase.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include <GeoIP.h>

#include "CountryPoints.h"
#include "crt/Utf.h"

namespace suite::util {
namespace {

constexpr const char* kIpv4Database = "/usr/share/GeoIP/GeoIP.dat";
constexpr const char* kIpv6Database = "/usr/share/GeoIP/GeoIPv6.dat";

struct CloseDatabase {
  void operator()(GeoIP* database) const { GeoIP_delete(database); }
};
using Database = std::unique_ptr<GeoIP, CloseDatabase>;

// Each file is opened once and only read afterwards: the library's lookups in a memory-cached file are safe
// from any thread.
GeoIP* Ipv4Database() {
  static const Database database(GeoIP_open(kIpv4Database, GEOIP_MEMORY_CACHE | GEOIP_SILENCE));
  return database.get();
}

GeoIP* Ipv6Database() {
  static const Database database(GeoIP_open(kIpv6Database, GEOIP_MEMORY_CACHE | GEOIP_SILENCE));
  return database.get();
}

int CountryId(const ip::addr& address) {
  if (address.family == kZfwFamilyIpv4) {
    GeoIP* database = Ipv4Database();
    const unsigned long number = (static_cast<unsigned long>(address.bytes[0]) << 24) | (address.bytes[1] << 16) |
                                 (address.bytes[2] << 8) | address.bytes[3];
    return database == nullptr ? 0 : GeoIP_id_by_ipnum(database, number);
  }
  if (address.family == kZfwFamilyIpv6) {
    GeoIP* database = Ipv6Database();
    geoipv6_t number;
    std::memcpy(&number, address.bytes, sizeof number);
    return database == nullptr ? 0 : GeoIP_id_by_ipnum_v6(database, number);
  }
  return 0;
}

template <size_t Size>
void Put(const char* text, char16_t (&field)[Size]) {
  const std::u16string wide = crt::Utf8ToUtf16(text == nullptr ? "" : text);
  const size_t length = std::min(wide.size(), Size - 1);
  std::copy_n(wide.begin(), length, field);
  field[length] = u'\0';
}

}  // namespace

bool LookUpCountry(const ip::addr& address, SSite& site) {
  const int id = CountryId(address);
  const char* code = id > 0 ? GeoIP_code_by_id(id) : nullptr;
  if (code == nullptr || *code == '\0' || *code == '-') {
    return false;
  }
  Put(code, site.countryCode);
  Put(GeoIP_name_by_id(id), site.countryName);
  Put(GeoIP_continent_by_id(id), site.continentCode);
  if (const std::optional<CountryPoint> point = FindCountryPoint(code)) {
    site.latitude = point->latitude;
    site.longitude = point->longitude;
  }
  return true;
}

}  // namespace suite::util
