// Statistics counters for the pages, alone or in the page's sentence.

#include "browser/bridge/CounterFunctions.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTesting.h"

namespace bridgetest {
namespace {

struct PeriodCase {
  const char16_t* text;
  DWORD period;
};

class CounterPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

// Each case is a test of its own, so one wrong period does not hide the others.
TEST_P(CounterPeriodTest, EverAndTextsWithoutNumberAreTheWholeTimeNumbersTheirPeriod) {
  EXPECT_EQ(CounterPeriod(GetParam().text), GetParam().period);
}

// Leading blanks and text after the number are ignored, so "  3 days" is 3. "Ever" gives 0 like
// "abc", as a text without a number, and "-1" wraps to the largest DWORD.
INSTANTIATE_TEST_SUITE_P(Cases, CounterPeriodTest,
                         ::testing::Values(PeriodCase{u"ever", 0}, PeriodCase{u"0", 0}, PeriodCase{u"abc", 0},
                                           PeriodCase{u"", 0}, PeriodCase{u"2", 2}, PeriodCase{u"  3 days", 3},
                                           PeriodCase{u"+1", 1}, PeriodCase{u"Ever", 0},
                                           PeriodCase{u"-1", 0xFFFFFFFF}));

class CounterFunctionsTest : public BridgeTest {
 protected:
  std::u16string Counter(std::initializer_list<const char16_t*> arguments) {
    const CefRefPtr<CefListValue> results = Call(u"GetSimpleCounter", arguments);
    return results->GetSize() == 1 ? results->GetString(0).ToString16() : u"<none>";
  }
};

TEST_F(CounterFunctionsTest, EverZeroAndAWordAskTheSamePeriod) {
  host_.counters[{u"VirusesBlocked", 0}] = 12;
  EXPECT_EQ(Counter({u"VirusesBlocked", u"ever"}), u"{\"message\":\"12\"}\n");
  EXPECT_EQ(Counter({u"VirusesBlocked", u"0"}), u"{\"message\":\"12\"}\n");
  EXPECT_EQ(Counter({u"VirusesBlocked", u"abc"}), u"{\"message\":\"12\"}\n");
  // The same pair three times shows that "ever", "0" and "abc" all reached the host as period 0,
  // not merely that the answers look alike.
  const std::pair<std::u16string, DWORD> asked{u"VirusesBlocked", 0};
  EXPECT_EQ(host_.counterReads, (std::vector<std::pair<std::u16string, DWORD>>(3, asked)));
}

TEST_F(CounterFunctionsTest, ASentenceWithTheNumbersPlaceGetsTheNumberAndAnyOtherIsIgnored) {
  host_.counters[{u"Spams", 2}] = 5;
  EXPECT_EQ(Counter({u"Spams", u"2", u"You blocked %d"}), u"{\"message\":\"You blocked 5\"}\n");
  // A sentence without "%d" is dropped as a whole, and the page gets the bare number, just as with
  // an empty sentence.
  EXPECT_EQ(Counter({u"Spams", u"2", u"You blocked some"}), u"{\"message\":\"5\"}\n");
  EXPECT_EQ(Counter({u"Spams", u"2", u""}), u"{\"message\":\"5\"}\n");
}

TEST_F(CounterFunctionsTest, ABrowserCleanUpNeverCountedButUsedSaysSo) {
  // The extra key needs both a count of 0 and a UI value of 1. The steps below change one of them
  // at a time and use the number of UI value reads to show when the value is consulted.
  host_.uiValues[u"browserCleanupUsed"] = 1;
  EXPECT_EQ(Counter({u"PluginsCleaned", u"ever"}), u"{\"message\":\"0\",\"browserCleanupUsed\":\"true\"}\n");
  EXPECT_EQ(host_.uiValueReads, std::vector<std::u16string>{u"browserCleanupUsed"});
  host_.counters[{u"PluginsCleaned", 0}] = 3;
  EXPECT_EQ(Counter({u"PluginsCleaned", u"ever"}), u"{\"message\":\"3\"}\n");
  EXPECT_EQ(host_.uiValueReads.size(), 1u) << "a counted clean-up does not read the UI value";
  host_.uiValues[u"browserCleanupUsed"] = 0;
  // Removes the count of 3, so the counter reads 0 again and the UI value, now 0, is read a second
  // time.
  host_.counters.clear();
  EXPECT_EQ(Counter({u"PluginsCleaned", u"ever"}), u"{\"message\":\"0\"}\n");
  // Another counter at 0 leaves the number of reads at 2, so a zero count alone does not cause the
  // read.
  EXPECT_EQ(Counter({u"ItemsInChest", u"ever"}), u"{\"message\":\"0\"}\n");
  EXPECT_EQ(host_.uiValueReads.size(), 2u) << "only for the browser clean-up";
}

TEST_F(CounterFunctionsTest, ACallWithoutAPeriodReadsNothing) {
  // One argument is too few: there is no result, and the empty log shows that the host was not
  // asked either.
  EXPECT_EQ(Counter({u"Spams"}), u"<none>");
  EXPECT_TRUE(host_.counterReads.empty());
}

}  // namespace
}  // namespace bridgetest
