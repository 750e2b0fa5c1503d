/*
 * Finds the country of an address with the GeoIP library and writes it into a site. LookUpCountry
 * gets an id from the database of the address's family, turns it into code, name and continent,
 * and adds coordinates from the table of points. Each database is opened at its first use and kept
 * for the life of the process.
 */
#include "CountryDatabase.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "CountryPoints.h"
#include "GeoIpLibrary.h"
#include "crt/Utf.h"

namespace suite::util {
namespace {

constexpr const char* kIpv4Database = "/usr/share/GeoIP/GeoIP.dat";
constexpr const char* kIpv6Database = "/usr/share/GeoIP/GeoIPv6.dat";

// unique_ptr does not call this for a null database, so the library is loaded whenever close is
// reached.
struct CloseDatabase {
  void operator()(GeoIP* database) const { LoadedGeoIp()->close(database); }
};
using Database = std::unique_ptr<GeoIP, CloseDatabase>;

// Opened once and only read afterwards: the library's lookups in a memory-cached file are safe from any thread.
// Null when the library or the file is missing.
Database Open(const char* file) {
  const GeoIpLibrary* geoIp = LoadedGeoIp();
  return Database(geoIp == nullptr ? nullptr : geoIp->open(file, GEOIP_MEMORY_CACHE | GEOIP_SILENCE));
}

GeoIP* Ipv4Database() {
  // Initialised once, even with several threads calling. A failed open is kept as null and not
  // tried again.
  static const Database database = Open(kIpv4Database);
  return database.get();
}

GeoIP* Ipv6Database() {
  static const Database database = Open(kIpv6Database);
  return database.get();
}

int CountryId(const ip::addr& address) {
  if (address.family == kZfwFamilyIpv4) {
    GeoIP* database = Ipv4Database();
    const unsigned long number = (static_cast<unsigned long>(address.bytes[0]) << 24) | (address.bytes[1] << 16) |
                                 (address.bytes[2] << 8) | address.bytes[3];
    return database == nullptr ? 0 : LoadedGeoIp()->idByIpv4(database, number);
  }
  if (address.family == kZfwFamilyIpv6) {
    GeoIP* database = Ipv6Database();
    geoipv6_t number;
    std::memcpy(&number, address.bytes, sizeof number);
    return database == nullptr ? 0 : LoadedGeoIp()->idByIpv6(database, number);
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
  // A positive id means a database answered, so the library is loaded.
  const GeoIpLibrary* geoIp = LoadedGeoIp();
  const char* code = id > 0 ? geoIp->codeById(id) : nullptr;
  // The library's placeholder codes for no country start with "-". Returning before the first Put
  // keeps the site unchanged.
  if (code == nullptr || *code == '\0' || *code == '-') {
    return false;
  }
  Put(code, site.countryCode);
  Put(geoIp->nameById(id), site.countryName);
  Put(geoIp->continentById(id), site.continentCode);
  // A country missing from the table keeps the latitude and longitude the site already had.
  if (const std::optional<CountryPoint> point = FindCountryPoint(code)) {
    site.latitude = point->latitude;
    site.longitude = point->longitude;
  }
  return true;
}

}  // namespace suite::util
