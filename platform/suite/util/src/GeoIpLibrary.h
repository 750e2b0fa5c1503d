#pragma once

#include <GeoIP.h>

namespace suite::util {

// The GeoIP entry points the country look-ups call. The library is loaded on the first look-up, not at the
// start: the program's first window places no address, and every library loaded at exec is mapped, relocated
// and initialised before the program's own first line runs.
struct GeoIpLibrary {
  decltype(&GeoIP_open) open;
  decltype(&GeoIP_delete) close;
  decltype(&GeoIP_id_by_ipnum) idByIpv4;
  decltype(&GeoIP_id_by_ipnum_v6) idByIpv6;
  decltype(&GeoIP_code_by_id) codeById;
  decltype(&GeoIP_name_by_id) nameById;
  decltype(&GeoIP_continent_by_id) continentById;
};

// GeoIP loaded once for the process; nullptr when it cannot be loaded (no address is then placed).
const GeoIpLibrary* LoadedGeoIp();

}  // namespace suite::util
