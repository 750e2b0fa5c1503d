#pragma once

// Which stages a new smart scan runs, from the user's smart-scan switches, the products' own switches and the
// installed components, and how much of the overall progress each stage is worth.

#include <cstdint>

class IZemroCore;
class ProductState;

struct SmartScanSelection {
  bool viruses = false;
  bool updates = false;
  bool browsers = false;
  bool homeDevices = false;
  bool cleanup = false;
  // The share of each selected virus, home-device and clean-up stage; 0 when none of them is selected.
  int32_t sharedWeight = 0;
};

// The updates and browsers stages are quick and weigh this much each.
inline constexpr int32_t kQuickStageWeight = 6;

SmartScanSelection SelectSmartScanStages(IZemroCore& core, ProductState& product);
