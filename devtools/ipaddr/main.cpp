// Prints the firewall's answers for addresses given on the command line, one line each:
//   ipaddr parse <text>...     the family (2, 23, or 0 when refused) and the canonical text
//   ipaddr format <hex>...     the text of 8 (IPv4) or 32 (IPv6) hexadecimal digits of address bytes
//   ipaddr private <text>...   "private" or "public" ("refused" for a text that is no address)

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "crt/Utf.h"
#include "firewall/IpAddress.h"
#include "firewall/IpAddressParsing.h"
#include "firewall/IpAddressToString.h"

namespace {

std::optional<ip::addr> FromHex(const std::string& hex) {
  ip::addr address;
  if (hex.size() != 8 && hex.size() != 32) {
    return std::nullopt;
  }
  address.family = hex.size() == 8 ? kZfwFamilyIpv4 : kZfwFamilyIpv6;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned byte = 0;
    if (std::sscanf(hex.c_str() + i, "%2x", &byte) != 1) {
      return std::nullopt;
    }
    address.bytes[i / 2] = static_cast<uint8_t>(byte);
  }
  return address;
}

std::string Answer(const std::string& verb, const std::string& argument) {
  if (verb == "format") {
    const std::optional<ip::addr> address = FromHex(argument);
    return address ? crt::Utf16ToUtf8(IpAddressToString(*address)) : "refused";
  }
  ip::addr address;
  const bool parsed = ParseIpAddress(crt::Utf8ToUtf16(argument).c_str(), address);
  if (verb == "private") {
    return !parsed ? "refused" : IsPrivateAddress(address) ? "private" : "public";
  }
  return std::to_string(address.family) + " " + crt::Utf16ToUtf8(IpAddressToString(address));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb != "parse" && verb != "format" && verb != "private") {
    std::fprintf(stderr, "usage: ipaddr parse|format|private <address>...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    std::printf("%s\t%s\n", argv[i], Answer(verb, argv[i]).c_str());
  }
  return 0;
}
