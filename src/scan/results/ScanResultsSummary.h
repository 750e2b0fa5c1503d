#pragma once

// What one results page keeps of its session's actions. The engine gets it by pointer with every recorded action
// and may set offer bits in its first word, so the three words stay in this order.

#include "crt/WinTypes.h"

struct ScanResultsSummary {
  // 0x1 offer a boot-time scan, 0x2 offer a rescue disc.
  DWORD offerFlags = 0;
  // Rows whose action is not "nothing" and that still wait to be applied.
  DWORD pendingActions = 0;
  // 1 once a rootkit was acted on.
  DWORD rebootNeeded = 0;
};

inline constexpr DWORD kOfferBootTimeScan = 0x1;
inline constexpr DWORD kOfferRescueDisc = 0x2;
