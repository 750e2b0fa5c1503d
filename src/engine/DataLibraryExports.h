#pragma once

// The four functions the engine data library exports, by name and type. Each answers a 32-bit status and
// takes a reserved first argument that is always 0.

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/IZemroLog.h"

namespace engine {

using KdwGetZemroFunction = DWORD (*)(DWORD reserved, IZemroCore** core);
using KdwGetLogFunction = DWORD (*)(DWORD reserved, IZemroLog** log);
using KdwGetFirewallFunction = DWORD (*)(DWORD reserved, IZemroFirewall** firewall);
using KdwFreeZemroFunction = DWORD (*)(DWORD reserved);

inline constexpr const char* kGetZemroExport = "kdwGetZemro";
inline constexpr const char* kGetLogExport = "kdwGetLog";
inline constexpr const char* kGetFirewallExport = "kdwGetFirewall";
inline constexpr const char* kFreeZemroExport = "kdwFreeZemro";

// The library's file in the program folder.
inline constexpr const char16_t* kDataLibraryFileName = u"kdwData.dll";

}  // namespace engine
