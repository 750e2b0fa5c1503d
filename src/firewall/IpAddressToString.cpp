#include "firewall/IpAddressToString.h"

#include <arpa/inet.h>

#include "crt/Utf.h"

std::u16string IpAddressToString(const ZfwIpAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  const int family = address.family == kZfwFamilyIpv4 ? AF_INET : address.family == kZfwFamilyIpv6 ? AF_INET6 : 0;
  if (family == 0 || inet_ntop(family, address.bytes, text, sizeof text) == nullptr) {
    return {};
  }
  return crt::Utf8ToUtf16(text);
}
