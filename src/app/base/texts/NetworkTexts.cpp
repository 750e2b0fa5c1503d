/*
 * Turns addresses and ports into text for display. Host and port lookups try a name first and fall
 * back to the number when there is none. IPv4 formatting does no lookup.
 */
#include "app/base/texts/NetworkTexts.h"

#include <arpa/inet.h>

#include <netdb.h>

#include "crt/Format.h"
#include "crt/Utf.h"
#include "firewall/IpAddressToString.h"

namespace {

constexpr DWORD kHostNameSize = 512;
// Room enough for the aliases of any line of the services database.
constexpr size_t kServiceBufferSize = 4096;

bool FindServiceName(uint16_t port, const char* protocol, std::u16string& name) {
  servent entry{};
  servent* found = nullptr;
  char buffer[kServiceBufferSize];
  // The call takes the port in network byte order. It can return 0 with `found` null when no
  // service matches, so both are tested.
  if (getservbyport_r(htons(port), protocol, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
    return false;
  }
  // The name found points into `buffer`, so it must be copied before returning.
  name = crt::Utf8ToUtf16(found->s_name);
  return true;
}

}  // namespace

void ResolveHostName(CZemroUtil& util, const ip::addr& address, std::u16string& name) {
  name.clear();
  if (address.family == 0) {
    return;
  }
  char16_t buffer[kHostNameSize] = {};
  if (util.zfwDnsGetHostByAddr(address, buffer, kHostNameSize) == FALSE) {
    name = IpAddressToString(address);
    return;
  }
  name = buffer;
}

void FormatPortName(uint32_t protocol, std::u16string& name, uint16_t port, bool useServiceNames) {
  if (useServiceNames && FindServiceName(port, protocol == kProtocolUdp ? "udp" : "tcp", name)) {
    return;
  }
  name = crt::FormatW(u"%u", static_cast<uint32_t>(port));
}

std::u16string Ipv4ToString(uint32_t address) {
  // Bytes are read in memory order, so the result is the same on any machine.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
  return crt::FormatW(u"%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
}
