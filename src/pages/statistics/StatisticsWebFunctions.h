#pragma once

// The script bridge of the statistics web window: the eight functions its page calls for chart data, each
// reading the engine afresh and answering in the result list by index. JSON texts are one compact object
// (Boost property_tree) whose members are all strings.

#include <functional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/IZemroLog.h"
#include "webview/CefValues.h"

struct StatisticsSources {
  IZemroLog* log = nullptr;
  IZemroCore* core = nullptr;
  IZemroFirewall* firewall = nullptr;
  // True when any of the ";"-separated components is installed.
  std::function<bool(const char16_t* components)> isAnyInstalled;
  // The named statistics counter of the period (0 when it cannot be read).
  std::function<DWORD(const char16_t* name, DWORD period)> counter;
  // Where the last-scanned history is kept (kShieldHistoryEntries entries of 560 bytes); zeroed and refilled by
  // every "GetLastScanned".
  BYTE* historyBuffer = nullptr;
};

// Counts a page asks for are bounded to the buffers: 1..499 samples, 0..8 history entries.
inline constexpr int kMostSamples = 499;

using StatisticsFunction = void (*)(const StatisticsSources& sources, const CefRefPtr<CefListValue>& arguments,
                                    const CefRefPtr<CefListValue>& results);

// The function of that name; null for a name outside the eight.
StatisticsFunction FindStatisticsFunction(const std::u16string& name);
// The eight names in their order.
std::vector<std::u16string> StatisticsFunctionNames();
