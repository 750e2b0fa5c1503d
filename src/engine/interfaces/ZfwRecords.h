#pragma once

// The records the firewall exchanges with its settings pages: network profiles as the firewall's own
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
inline constexpr size_t kProfileAddressOffset = 3252;
inline constexpr size_t kProfileAddressSize = 8;
inline constexpr size_t kProfileAddressCountOffset = 3260;
inline constexpr size_t kProfileModeOffset = 5868;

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
