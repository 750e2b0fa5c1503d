#pragma once

// The location service's answer for addresses the simulated machine was not told about: the country from the
// packaged GeoIP country files, its point from the project's table. Nothing reaches the network.

#include "suite/ip/IpAddress.h"
#include "suite/util/CZemroUtil.h"

namespace suite::util {

// Fills the site's country code, country name, continent code and point; false, the site unchanged, when the
// database knows no country for the address (a private range, or no database installed).
bool LookUpCountry(const ip::addr& address, SSite& site);

}  // namespace suite::util
