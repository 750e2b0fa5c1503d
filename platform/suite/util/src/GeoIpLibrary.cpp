#include "GeoIpLibrary.h"

#include <type_traits>

#include <dlfcn.h>

namespace suite::util {
namespace {

// The soname of the library the build takes its header from (Debian's libgeoip1).
constexpr const char* kGeoIpSoname = "libGeoIP.so.1";

template <class Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The library stays loaded for the rest of the process: the opened databases live until its end.
const GeoIpLibrary* Load() {
  void* library = dlopen(kGeoIpSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static GeoIpLibrary geoIp{};
  if (!Resolve(library, "GeoIP_open", geoIp.open) || !Resolve(library, "GeoIP_delete", geoIp.close) ||
      !Resolve(library, "GeoIP_id_by_ipnum", geoIp.idByIpv4) ||
      !Resolve(library, "GeoIP_id_by_ipnum_v6", geoIp.idByIpv6) ||
      !Resolve(library, "GeoIP_code_by_id", geoIp.codeById) || !Resolve(library, "GeoIP_name_by_id", geoIp.nameById) ||
      !Resolve(library, "GeoIP_continent_by_id", geoIp.continentById)) {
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
