#include "GeoIpLibrary.h"

#include <utility>

#include <dlfcn.h>

#include "crt/LibraryEntries.h"

namespace suite::util {
namespace {

// The soname of the library the build takes its header from (Debian's libgeoip1).
constexpr const char* kGeoIpSoname = "libGeoIP.so.1";

// The library stays loaded for the rest of the process: the opened databases live until its end.
const GeoIpLibrary* Load() {
  void* library = dlopen(kGeoIpSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static GeoIpLibrary geoIp{};
  if (!crt::ResolveEach(library, std::pair("GeoIP_open", &geoIp.open), std::pair("GeoIP_delete", &geoIp.close),
                        std::pair("GeoIP_id_by_ipnum", &geoIp.idByIpv4),
                        std::pair("GeoIP_id_by_ipnum_v6", &geoIp.idByIpv6),
                        std::pair("GeoIP_code_by_id", &geoIp.codeById), std::pair("GeoIP_name_by_id", &geoIp.nameById),
                        std::pair("GeoIP_continent_by_id", &geoIp.continentById))) {
    dlclose(library);
    return nullptr;
  }
  return &geoIp;
}

}  // namespace

const GeoIpLibrary* LoadedGeoIp() {
  static const GeoIpLibrary* const loaded = Load();
  return loaded;
}

}  // namespace suite::util
