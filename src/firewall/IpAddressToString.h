#pragma once

// The canonical text of an address, as the firewall's lists show a typed address again.

#include <string>

#include "suite/util/CZemroUtil.h"

// Dotted decimal for IPv4, the shortest IPv6 form for IPv6, empty for any other family.
std::u16string IpAddressToString(const ZfwIpAddress& address);
