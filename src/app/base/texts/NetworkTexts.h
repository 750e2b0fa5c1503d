#pragma once

// Host and service names of the addresses and ports the pages show.

#include <cstdint>
#include <string>

#include "suite/util/CZemroUtil.h"

inline constexpr uint32_t kProtocolUdp = 17;

// The host name the address is known by, else the address's own text; empty for an address of no family.
void ResolveHostName(CZemroUtil& util, const ip::addr& address, std::u16string& name);
// `port` in host byte order. With `useServiceNames` the system's name of the service on that port ("udp" for
// protocol 17, "tcp" for any other) when it has one, else the port's number.
void FormatPortName(uint32_t protocol, std::u16string& name, uint16_t port, bool useServiceNames);
// The address in network byte order as dotted decimal text, first byte first.
std::u16string Ipv4ToString(uint32_t address);
