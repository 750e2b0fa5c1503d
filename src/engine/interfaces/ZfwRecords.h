#pragma once

// The records the firewall exchanges with its settings pages and dialogs: network profiles as the firewall's own
// fixed-size block, of which the user interface reads and writes a few fields and passes the rest back, and
// packet rules in the firewall's field order with native text pointers.

#include <cstddef>
#include <cstdint>

#include "crt/WinTypes.h"

namespace zfw {

inline constexpr size_t kProfileSize = 5872;
inline constexpr size_t kProfileNameOffset = 0;
// Characters, with the terminator.
inline constexpr size_t kProfileNameLength = 260;
inline constexpr size_t kProfileAddressFamilyOffset = 536;
inline constexpr size_t kProfileAddressOffset = 540;
inline constexpr size_t kProfileAdapterOffset = 1120;
inline constexpr size_t kProfileDomainOffset = 1384;
inline constexpr size_t kProfileProviderOffset = 2304;
inline constexpr size_t kProfileHardwareAddressOffset = 3252;
inline constexpr size_t kProfileHardwareAddressSize = 8;
inline constexpr size_t kProfileHardwareAddressLengthOffset = 3260;
inline constexpr size_t kProfileManufacturerOffset = 3284;
inline constexpr size_t kProfileValueOffset = 5868;

inline constexpr DWORD kModeHome = 1;
inline constexpr DWORD kModeWork = 2;
inline constexpr DWORD kModeAirport = 3;

inline constexpr uint16_t kAnyIcmpType = 0xFFFF;

enum class RuleAction : int32_t { None = 0, Block = 1, Allow = 2, Ask = 3, AutoDecide = 4 };

struct PacketRule {
  uint8_t enabled;
  uint8_t byteA;
  uint8_t byteB;
  uint8_t byteC;
  LPWSTR textA;
  LPWSTR name;
  LPWSTR textB;
  LPWSTR textC;
  LPWSTR textD;
  LPWSTR textE;
  int32_t numberA;
  uint16_t protocol;
  uint16_t icmpType;
  uint16_t numberB;
  uint8_t byteD;
  uint8_t unused;
  int32_t action;
  LPWSTR textF;
};

}  // namespace zfw

// One network as the firewall stores it. Texts end with a terminator inside their field when the firewall wrote
// them; readers still stop at the field's end. Bytes between the fields are the firewall's and go back unchanged.
struct ZfwNetworkProfile {
  char16_t name[zfw::kProfileNameLength];
  BYTE reserved1[zfw::kProfileAddressFamilyOffset - zfw::kProfileNameLength * sizeof(char16_t)];
  // 2 IPv4, 23 IPv6, 0 none.
  uint16_t addressFamily;
  BYTE reserved2[2];
  // 4 bytes for IPv4, 16 for IPv6.
  BYTE address[16];
  BYTE reserved3[zfw::kProfileAdapterOffset - zfw::kProfileAddressOffset - 16];
  char16_t adapterName[(zfw::kProfileDomainOffset - zfw::kProfileAdapterOffset) / sizeof(char16_t)];
  // Tried as an IP address by whoever shows it.
  char16_t domainText[(zfw::kProfileProviderOffset - zfw::kProfileDomainOffset) / sizeof(char16_t)];
  char16_t providerName[(zfw::kProfileHardwareAddressOffset - zfw::kProfileProviderOffset) / sizeof(char16_t)];
  // First byte first.
  BYTE hardwareAddress[zfw::kProfileHardwareAddressSize];
  uint32_t hardwareAddressLength;
  BYTE reserved4[zfw::kProfileManufacturerOffset - zfw::kProfileHardwareAddressLengthOffset - sizeof(uint32_t)];
  char16_t manufacturerName[(zfw::kProfileValueOffset - zfw::kProfileManufacturerOffset) / sizeof(char16_t)];
  // zfw::kModeHome, kModeWork or kModeAirport; SetMode takes the same number.
  int32_t profile;
};
static_assert(sizeof(ZfwNetworkProfile) == zfw::kProfileSize);
static_assert(offsetof(ZfwNetworkProfile, name) == zfw::kProfileNameOffset);
static_assert(offsetof(ZfwNetworkProfile, addressFamily) == zfw::kProfileAddressFamilyOffset);
static_assert(offsetof(ZfwNetworkProfile, address) == zfw::kProfileAddressOffset);
static_assert(offsetof(ZfwNetworkProfile, adapterName) == zfw::kProfileAdapterOffset);
static_assert(offsetof(ZfwNetworkProfile, domainText) == zfw::kProfileDomainOffset);
static_assert(offsetof(ZfwNetworkProfile, providerName) == zfw::kProfileProviderOffset);
static_assert(offsetof(ZfwNetworkProfile, hardwareAddress) == zfw::kProfileHardwareAddressOffset);
static_assert(offsetof(ZfwNetworkProfile, hardwareAddressLength) == zfw::kProfileHardwareAddressLengthOffset);
static_assert(offsetof(ZfwNetworkProfile, manufacturerName) == zfw::kProfileManufacturerOffset);
static_assert(offsetof(ZfwNetworkProfile, profile) == zfw::kProfileValueOffset);
