#pragma once

// Records of the engine's live statistics, exchanged with the engine library: the samples its log keeps per
// provider and the shields' history of scanned objects.

#include <cstddef>
#include <cstdint>

#include "crt/WinTypes.h"

// A shield's sample: the scanned count and a second count.
struct ShieldStatisticsSample {
  uint64_t first;
  uint64_t second;
};
static_assert(sizeof(ShieldStatisticsSample) == 16);

// The totals since installation.
struct OnDemandScanTotals {
  uint64_t filesScanned;
  uint64_t filesInfected;
  uint64_t bytesScanned;
  uint64_t scans;
};
struct ShieldScanTotals {
  uint64_t objectsScanned;
  uint64_t objectsInfected;
};

// The firewall's sample: values 0..2 count incoming traffic, 3..5 outgoing.
struct FirewallStatisticsSample {
  uint64_t values[6];
};
static_assert(sizeof(FirewallStatisticsSample) == 48);

inline constexpr size_t kShieldHistoryEntries = 8;

// One scanned object of the shields' history; both texts end with a zero inside their arrays.
struct ShieldScanHistoryEntry {
  WCHAR path[260];
  WCHAR provider[20];
};
static_assert(sizeof(ShieldScanHistoryEntry) == 560);
