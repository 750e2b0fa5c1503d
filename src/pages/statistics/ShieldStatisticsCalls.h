#pragma once

// The engine log's live statistics operation of each shield, by the provider name pages give in
// "zm_provider" (exact, case-sensitive). "Firewall" has its own operation with samples of six values.

#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroLog.h"

inline constexpr char16_t kFirewallProvider[] = u"Firewall";

using ShieldStatisticsCall = DWORD (IZemroLog::*)(ShieldStatisticsSample* samples, DWORD count);

// Null for a name outside the table (also "Firewall").
ShieldStatisticsCall ShieldStatisticsCallOf(const std::u16string& provider);
