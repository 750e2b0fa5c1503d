/*
 * Checks that a newly built statistics window has a zeroed shield scan history.
 */
#include "pages/statistics/ZmChromiumStatisticsWnd.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "StatisticsTesting.h"

namespace statistics::testing {
namespace {

using ZmChromiumStatisticsWndTest = StatisticsTest;

TEST_F(ZmChromiumStatisticsWndTest, TheShieldHistoryStartsEmptyWhateverTheMemoryHeld) {
  alignas(ZmChromiumStatisticsWnd) unsigned char storage[sizeof(ZmChromiumStatisticsWnd)];
  // A nonzero fill makes a byte the constructor leaves unset show up in the check. Placement new
  // owns no memory, so the destructor is called by hand.
  std::memset(storage, 0xA5, sizeof storage);
  auto* window = new (storage) ZmChromiumStatisticsWnd(CefWindowParams{}, app_);
  for (const auto& entry : window->GetShieldScanHistory()) {
    EXPECT_TRUE(std::all_of(entry.begin(), entry.end(), [](BYTE value) { return value == 0; }));
  }
  window->~ZmChromiumStatisticsWnd();
}

}  // namespace
}  // namespace statistics::testing
