#pragma once

// The network answers a machine prefix was made with (mkprefix --network-answers): "util-network.json" in the
// prefix's root, so that every process of the machine, the program run by `make run` among them, sees them.
// What tests set through UtilControl.h comes first; an address neither names is answered as no answer at all.
//
//   {"sites": {"8.8.8.8": {"countryCode": "US", "regionName": "", "countryName": "United States",
//                          "provider": "", "cityName": "", "areaCode": "", "continentCode": "NA",
//                          "latitude": 37.4, "longitude": -122.1}},
//    "geoIpFailures": {"203.0.113.9": 1460},
//    "pingTimes": {"8.8.8.8": 23},
//    "traceroutes": {"8.8.8.8": [{"address": "192.168.0.1", "roundTripMs": 1}]},
//    "tracerouteFailures": {"8.8.4.4": 1231}}

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "suite/util/UtilControl.h"

namespace suite::util {

inline constexpr const char* kNetworkAnswersFile = "util-network.json";

// Each table by the address key of UtilMachine.h.
struct NetworkAnswers {
  std::map<std::string, SiteAnswer> sites;
  std::map<std::string, DWORD> geoIpFailures;
  std::map<std::string, uint32_t> pingTimes;
  std::map<std::string, std::vector<TracerouteHop>> traceroutes;
  std::map<std::string, DWORD> tracerouteFailures;
};

// Empty tables without the file or for a file that is no such JSON; entries whose address does not parse or
// whose values have the wrong kind are left out.
NetworkAnswers ReadPrefixNetworkAnswers();

}  // namespace suite::util
