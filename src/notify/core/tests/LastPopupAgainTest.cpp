/*
 * Checks that asking for the last popup again gets past the rule that would hold it back. The
 * fixture sets a manual clock, the time of the last input and a silent host before it hands the
 * host to the manager. A test then stores a last popup, or none, and counts what is open and what
 * is queued.
 */
#include "notify/core/LastPopupAgain.h"

#include <memory>

#include <gtest/gtest.h>

#include "FakePopupHost.h"
#include "FakeToaster.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "win32/Input.h"

namespace {

class FakeToasters : public ZmToasterFactory {
 public:
  std::unique_ptr<ZmToaster> Create() override { return std::make_unique<FakeToaster>(); }
};

class LastPopupAgainTest : public ::testing::Test {
 protected:
  LastPopupAgainTest() {
    // Counted in milliseconds this is nearly 28 hours, which puts the last popup time of 0 far in
    // the past.
    clock_.Advance(100000000);
    // Every rule of a deferrable popup would hold but silent mode.
    manager_.SetLastPopupTime(0);
    win32::SetLastInputTime(static_cast<DWORD>(clock_.TickCount() - 1000));
    host_.silent = true;
    manager_.SetHost(&host_);
  }

  machine::TemporaryPrefix prefix_;
  // scopedClock_ works on clock_ and manager_ is given host_, so both pairs must keep this order:
  // what is used is built first and destroyed last.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  FakePopupHost host_;
  ZmPopupManager manager_{std::make_shared<FakeToasters>()};
};

TEST_F(LastPopupAgainTest, TheLastPopupShowsAtOnceInSilentModeAsShownAgain) {
  ZmPopupMessageParams last;
  last.deferrable = 1;
  last.messageType = kNoPopupMessageType;
  last.text = u"Definitions updated";
  manager_.SetLastShown(&last, nullptr);
  notify::ShowLastPopupAgain(manager_);
  ASSERT_EQ(manager_.PopupCount(), 1u) << "neither dropped for silent mode nor queued";
  EXPECT_EQ(manager_.QueuedCount(), 0u);
  // The cast holds because the fixture's factory makes nothing but FakeToaster objects.
  const auto* toaster = static_cast<const FakeToaster*>(manager_.OpenPopups().front());
  EXPECT_TRUE(toaster->reshown);
}

TEST_F(LastPopupAgainTest, NothingShowsBeforeAPopupWasShown) {
  notify::ShowLastPopupAgain(manager_);
  EXPECT_EQ(manager_.PopupCount(), 0u);
  EXPECT_EQ(manager_.QueuedCount(), 0u);
}

}  // namespace
