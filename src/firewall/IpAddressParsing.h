#pragma once

// Addresses typed by the user or handed to a dialog. The suite's library is asked first; when it declines, the
// firewall's own parsers decide. They take only ASCII: a character above U+007F fails the text, so a look-alike
// such as "ı" (U+0131) never reads as the digit its low byte would be.

#include <cstdint>

#include "suite/ip/IpAddress.h"

// IPv4 first (family 2), then IPv6 (family 23); when neither takes the text the family is 0.
bool ParseIpAddress(const char16_t* text, ip::addr& address);
// A null text fails and leaves 255.255.255.255. A prefix form such as "10/8" is taken (10.0.0.0).
bool ParseIpv4Address(const char16_t* text, uint8_t (&bytes)[4]);
// A null text fails and leaves all zeros.
bool ParseIpv6Address(const char16_t* text, uint8_t (&bytes)[16]);
