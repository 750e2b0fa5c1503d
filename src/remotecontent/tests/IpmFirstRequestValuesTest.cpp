/*
 * Checks that the values taken for the first request are read from the source once, even when two
 * threads ask together. The source counts its calls, and both threads must end up with the same
 * stored object.
 */
#include "remotecontent/requests/IpmFirstRequestValues.h"

#include <atomic>
#include <latch>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "remotecontent/requests/IpmRequestSource.h"

namespace {

class CountingSource final : public remotecontent::IpmRequestSource {
 public:
  bool IsEngineConnected() const override { return true; }
  std::u16string GetIpmBaseUrl() const override { return {}; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {}; }
  std::u16string GetMachineIdText() const override {
    ++machineIdCalls;
    return u"00FF";
  }
  bool ShouldShowChromeOffer() const override {
    ++chromeOfferCalls;
    return true;
  }

  // Mutable because the overrides that count are const, and atomic because either thread may make
  // the call.
  mutable std::atomic<int> machineIdCalls{0};
  mutable std::atomic<int> chromeOfferCalls{0};
};

TEST(IpmFirstRequestValues, TwoFirstRequestsAtOnceTakeTheValuesOnce) {
  const machine::TemporaryPrefix prefix;
  const CountingSource source;
  remotecontent::IpmFirstRequestValues values;
  // Neither thread goes on until both have arrived, which brings the two Get calls as close
  // together as possible.
  std::latch start(2);
  const remotecontent::IpmFirstValues* seen[2] = {};
  auto request = [&](int slot) {
    start.arrive_and_wait();
    // Keeps the address, not a copy, so that the test can tell one shared object from two equal
    // ones. Each thread writes its own slot, and the joins come before the slots are read.
    seen[slot] = &values.Get(source);
  };
  std::thread first(request, 0);
  std::thread second(request, 1);
  first.join();
  second.join();
  EXPECT_EQ(source.machineIdCalls, 1);
  EXPECT_EQ(source.chromeOfferCalls, 1);
  ASSERT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0]->machineId, u"00FF");
  EXPECT_TRUE(seen[0]->chromeOffer);
  EXPECT_EQ(values.Get(source).ieVersion, 0) << "no browser recorded on this machine";
  EXPECT_EQ(source.machineIdCalls, 1);
}

}  // namespace
