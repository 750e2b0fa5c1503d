/*
 * Runs the clock behaviour in a real page under a manual clock and compares the shown texts with
 * the current time in the same format. Time moves only when a test advances it, and a refresh
 * arrives only when the pending messages are dispatched. The tests therefore control both steps
 * and can tell the posted first refresh from a later tick.
 */
#include "pages/home/ZmBehav_Clock.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HomePageTesting.h"
#include "hlengine/ElementApi.h"
#include "sandbox/securedesktop/FormatNowDateTime.h"
#include "win32/testing/MessagePump.h"

namespace home::testing {
namespace {

// The three blocks differ in where the element with the id clock sits: beside the time, around it,
// or nowhere. The ids repeat on purpose, since each behaviour has to find the one in its own
// block.
constexpr char kClocks[] =
    "<style>.ticking { behavior: ZmBehav_Clock }</style>"
    "<div id='first' class='ticking'><span id='clock'/><p id='time1' class='time'>-</p>"
    "<p id='date1' class='date'>-</p></div>"
    "<div id='second' class='ticking'><div id='clock'><p id='time2' class='time'>-</p></div></div>"
    "<div id='silent' class='ticking'><p id='time3' class='time'>-</p><p id='date3' class='date'>-</p></div>";

class ZmBehav_ClockTest : public HomePageTest {
 protected:
  ZmBehav_ClockTest() {
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_Clock>());
    SYSTEMTIME start{};
    start.wYear = 2025;
    start.wMonth = 6;
    start.wDay = 2;
    start.wHour = 9;
    clock_.SetSystemTime(start);
  }
  std::u16string Shown(const char* selector) const {
    const json::value value = Find(selector).get_value();
    return value.is_string() ? value.get_string() : Find(selector).text();
  }
  static std::u16string Now(DWORD flags) {
    std::u16string text;
    FormatNowDateTime(flags, text);
    return text;
  }
  // Messages are dispatched after each step, so every tick is handled before the clock moves on.
  void RunSeconds(int seconds) {
    for (int second = 0; second < seconds; ++second) {
      clock_.Advance(ZmBehav_Clock::kTickMilliseconds);
      win32::testing::DispatchPending();
    }
  }
};

TEST_F(ZmBehav_ClockTest, TheAttachRefreshesAndEachSecondTicks) {
  Show(kClocks);
  EXPECT_EQ(Shown("#time1"), u"-") << "the first refresh is posted";
  win32::testing::DispatchPending();
  const std::u16string attachedAt = Now(kFormatNowTime);
  EXPECT_EQ(Shown("#time1"), attachedAt);
  EXPECT_EQ(Shown("#date1"), Now(kFormatNowShortDate));
  EXPECT_EQ(Shown("#time2"), attachedAt) << "the clock element may hold the id";
  // Sixty seconds lead from 9:00 to 9:01, so the text changes even in a format without seconds.
  RunSeconds(60);
  EXPECT_NE(Now(kFormatNowTime), attachedAt);
  EXPECT_EQ(Shown("#time1"), Now(kFormatNowTime));
  EXPECT_EQ(Shown("#time2"), Now(kFormatNowTime));
}

TEST_F(ZmBehav_ClockTest, WithoutAClockElementNothingChanges) {
  Show(kClocks);
  RunSeconds(2);
  EXPECT_EQ(Shown("#time3"), u"-");
  EXPECT_EQ(Shown("#date3"), u"-");
}

TEST_F(ZmBehav_ClockTest, DetachingOneClockLeavesTheOtherTicking) {
  Show(kClocks);
  win32::testing::DispatchPending();
  const std::u16string attachedAt = Shown("#time1");
  // Without the class the style rule no longer applies, which detaches the behaviour from this
  // block alone.
  HTMLayoutSetAttributeByName(Find("#first"), "class", u"");
  RunSeconds(60);
  EXPECT_EQ(Shown("#time1"), attachedAt) << "the detached clock stops";
  EXPECT_EQ(Shown("#time2"), Now(kFormatNowTime)) << "its neighbour goes on";
  HTMLayoutSetAttributeByName(Find("#first"), "class", u"ticking");
  // The clock is not advanced here, so the new text can come only from the refresh on attach, not
  // from a tick.
  win32::testing::DispatchPending();
  EXPECT_EQ(Shown("#time1"), Now(kFormatNowTime)) << "attached again, it refreshes at once";
}

}  // namespace
}  // namespace home::testing
