/*
 * Checks the parts of the update chart: reading the log's counts into entries, placing entries on
 * a grid of evenly spaced times, and the build that does both for a period word. The first two are
 * tested with given text and times. The build runs on a temporary file prefix and a manual clock
 * that starts at kNow, so the expected times can be worked out beforehand.
 */
#include "pages/statistics/StreamingUpdatesSeries.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "suite/log/StatisticsFile.h"

namespace {

// The manual clock's start, 1 January 2025, in seconds since 1970.
constexpr int64_t kNow = 1735689600;
// 86400 seconds are one day, so this is the first grid time of a day's series that ends at kNow.
constexpr int64_t kDayStart = kNow - 86400;

std::vector<std::string> Counts(const std::vector<StreamingUpdatePoint>& points) {
  std::vector<std::string> counts;
  for (const StreamingUpdatePoint& point : points) {
    counts.push_back(point.count);
  }
  return counts;
}

TEST(StreamingUpdatesSeriesTest, ADayHasTheLeadingZeroAndAPointEveryFiveMinutesBothEndsIncluded) {
  // 86400 / 300 = 288 steps have 289 ends, and the leading zero makes 290. That zero carries the
  // same time as the first grid point, so the grid begins at index 1.
  const std::vector<StreamingUpdatePoint> points = MakeStreamingUpdatesSeries({}, kNow, {1, 300});
  ASSERT_EQ(points.size(), 290u);
  EXPECT_EQ(points[0].time, std::to_string(kDayStart));
  EXPECT_EQ(points[0].count, "0");
  EXPECT_EQ(points[1].time, std::to_string(kDayStart));
  EXPECT_EQ(points[2].time, std::to_string(kDayStart + 300));
  EXPECT_EQ(points.back().time, std::to_string(kNow));
}

struct PlacementCase {
  const char* name;
  std::vector<StreamingUpdateEntry> entries;
  // Point index (after the leading one) and count expected there.
  std::vector<std::pair<size_t, std::string>> expected;
  // 290 for a day, and one more for each further entry that falls on a grid time already taken.
  size_t size;
};

// Entries older than the period gather at its start, and those after now are dropped. Entries at
// 10 and 20 seconds both move to 300, each with a point of its own, which gives 291. The time
// 4294967396 is 2^32 + 100: wrapped round it would be 100 and show up at the start, but held at
// 2147483647 it lies after now.
TEST(StreamingUpdatesSeriesTest, EntriesComeAtTheFirstGridTimeNotBeforeThem) {
  const PlacementCase cases[] = {
      {"older than the period", {{std::to_string(kDayStart - 5000), "7"}}, {{1, "7"}, {2, "0"}}, 290},
      {"two between grid times",
       {{std::to_string(kDayStart + 10), "3"}, {std::to_string(kDayStart + 20), "4"}},
       {{1, "0"}, {2, "3"}, {3, "4"}, {4, "0"}},
       291},
      {"after now", {{std::to_string(kNow + 1), "9"}}, {{289, "0"}}, 290},
      {"no time reads 0", {{"", "5"}}, {{1, "5"}}, 290},
      {"past 32 bits is held at the limit, after now", {{"4294967396", "9"}}, {{1, "0"}}, 290},
  };
  for (const PlacementCase& test : cases) {
    const std::vector<StreamingUpdatePoint> points = MakeStreamingUpdatesSeries(test.entries, kNow, {1, 300});
    ASSERT_EQ(points.size(), test.size) << test.name;
    for (const auto& [index, count] : test.expected) {
      EXPECT_EQ(points[index].count, count) << test.name << " at " << index;
    }
    const std::vector<std::string> counts = Counts(points);
    // The count "9" is given just to entries that must not appear.
    EXPECT_EQ(std::count(counts.begin(), counts.end(), "9"), 0) << test.name;
  }
  const std::vector<StreamingUpdatePoint> two = MakeStreamingUpdatesSeries(
      {{std::to_string(kDayStart + 10), "3"}, {std::to_string(kDayStart + 20), "4"}}, kNow, {1, 300});
  EXPECT_EQ(two[2].time, std::to_string(kDayStart + 300)) << "both at the later grid time";
  EXPECT_EQ(two[3].time, std::to_string(kDayStart + 300));
}

// The steps grow with the period, so each series stays at a few hundred points: 288 steps for a
// day, 336 for a week, 360 for a month and 365 for a year.
TEST(StreamingUpdatesSeriesTest, PeriodWordsGiveDaysAndSteps) {
  const std::pair<const char16_t*, StreamingUpdatesPeriod> cases[] = {{u"day", {1, 300}},
                                                                      {u"week", {7, 1800}},
                                                                      {u"month", {30, 7200}},
                                                                      {u"year", {365, 86400}},
                                                                      {u"Month", {30, 7200}}};
  for (const auto& [word, period] : cases) {
    EXPECT_EQ(StreamingUpdatesPeriodOf(word).days, period.days);
    EXPECT_EQ(StreamingUpdatesPeriodOf(word).stepSeconds, period.stepSeconds);
  }
}

TEST(StreamingUpdatesSeriesTest, EveryLineGivesAnEntry) {
  std::vector<StreamingUpdateEntry> entries;
  // An empty line counts as an entry with empty fields, and a missing count stays empty. Text
  // after a second comma is ignored, and the last line end does not begin a fifth entry.
  ParseStreamingUpdatesText("100,4,extra\n\n200\n300,5\r\n", entries);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].count, "4");
  EXPECT_EQ(entries[1].time, "");
  EXPECT_EQ(entries[2].time, "200");
  EXPECT_EQ(entries[2].count, "");
  EXPECT_EQ(entries[3].count, "5\r") << "a CR stays in the last field";
}

class StreamingUpdatesBuildTest : public ::testing::Test {
 protected:
  // Also makes the parent folder, so that a test can open the returned path for writing at once.
  static std::filesystem::path Host(const std::u16string& path) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    return host;
  }

  machine::TemporaryPrefix prefix_;
  // The clock is declared before the scope that uses it, so it is built first and destroyed last.
  crt::ManualClock clock_;
  crt::ScopedClock scoped_{clock_};
};

TEST_F(StreamingUpdatesBuildTest, TheLogsCountsOfThePeriodArePlacedOnTheGrid) {
  // Called just to make the Temp folder; the path it returns is not needed.
  Host(u"C:\\Users\\user\\AppData\\Local\\Temp\\x");
  // The first count lies 90000 - 86400 = 3600 seconds before the day begins. Had it reached the
  // grid, it would stand at index 1, as in the placement cases. The second lies one second after
  // the start and so moves to the next grid time, index 2.
  std::ofstream(Host(kdw::log::kUpdateCountsFilePath)) << (kNow - 90000) << ",1\n" << (kDayStart + 1) << ",2\n";
  std::vector<StreamingUpdatePoint> points;
  ASSERT_TRUE(BuildStreamingUpdatesSeries(u"day", points));
  ASSERT_EQ(points.size(), 290u);
  EXPECT_EQ(points[1].count, "0") << "the log leaves out counts before the period";
  EXPECT_EQ(points[2].count, "2");
  EXPECT_EQ(points[2].time, std::to_string(kDayStart + 300));
}

TEST_F(StreamingUpdatesBuildTest, WhenTheLogCannotWriteTheCountsThereIsNoSeries) {
  std::filesystem::create_directories(Host(u"C:\\Users\\user\\AppData\\Local\\Temp\\streaming_updates.dat\\x"));
  std::vector<StreamingUpdatePoint> points;
  EXPECT_FALSE(BuildStreamingUpdatesSeries(u"day", points)) << "the file's name is taken by a folder";
  EXPECT_TRUE(points.empty());
}

}  // namespace
