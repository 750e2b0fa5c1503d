/*
 * Checks the statistics line format, the choice of the newest samples, and the two library calls
 * over files in a temporary prefix. The first two tests work on values in memory. The library
 * tests write their input to the same Windows paths the calls read, and a manual clock fixes the
 * present, so the edge of a period can be tested to the second.
 */
#include "suite/log/StatisticsFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace kdw::log {
namespace {

// 1 January 2025, the manual clock's start, in seconds since 1970.
constexpr int64_t kClockStart = 1735689600;

// `first` and `sixth` are the two ends of the value array, so a case shows both that values land
// in their slots and that missing ones stay 0. For a refused line the numbers are not looked at.
struct LineCase {
  const char* line;
  bool parsed;
  int64_t time;
  uint64_t first;
  uint64_t sixth;
};

TEST(StatisticsLineTest, ParsesWellFormedLinesOnly) {
  // The accepted lines have three to eight fields. The last Firewall line has nine, one value too
  // many, and "-7" fails because values are unsigned.
  const LineCase cases[] = {
      {"WebShield;100;7;3", true, 100, 7, 0},
      {"Firewall;5;1;2;3;4;5;6", true, 5, 1, 6},
      {"WebShield;100;7", true, 100, 7, 0},
      {"WebShield;100", false, 0, 0, 0},
      {";100;7;3", false, 0, 0, 0},
      {"WebShield;x;7;3", false, 0, 0, 0},
      {"WebShield;100;7x;3", false, 0, 0, 0},
      {"WebShield;100;-7;3", false, 0, 0, 0},
      {"Firewall;5;1;2;3;4;5;6;7", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const LineCase& test : cases) {
    const std::optional<StatisticsSample> sample = ParseStatisticsLine(test.line);
    ASSERT_EQ(sample.has_value(), test.parsed) << test.line;
    if (sample) {
      EXPECT_EQ(sample->time, test.time) << test.line;
      EXPECT_EQ(sample->values[0], test.first) << test.line;
      EXPECT_EQ(sample->values[5], test.sixth) << test.line;
      // The text may differ after a round trip, as "WebShield;100;7" comes back with five zeros
      // added, but the values must not.
      EXPECT_EQ(ParseStatisticsLine(FormatStatisticsLine(*sample))->values, sample->values) << test.line;
    }
  }
}

TEST(StatisticsLineTest, NewestSamplesAreTheProvidersLastOnesWithZerosAhead) {
  const std::vector<StatisticsSample> kept = {
      {"WebShield", 1, {1}}, {"Firewall", 2, {9}}, {"WebShield", 3, {2}}, {"WebShield", 4, {3}}};
  const std::vector<StatisticsSample> two = NewestSamples(kept, "WebShield", 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].values[0], 2u);
  EXPECT_EQ(two[1].values[0], 3u);
  // Five are asked for and three exist, so slots 0 and 1 are zeroed and slots 2 to 4 hold 1, 2 and
  // 3.
  const std::vector<StatisticsSample> five = NewestSamples(kept, "WebShield", 5);
  ASSERT_EQ(five.size(), 5u);
  EXPECT_EQ(five[0].values[0], 0u);
  EXPECT_EQ(five[1].values[0], 0u);
  EXPECT_EQ(five[2].values[0], 1u);
  EXPECT_EQ(five[4].values[0], 3u);
}

class StatisticsLibraryTest : public ::testing::Test {
 protected:
  // Makes the parent folder too, because opening a stream for writing creates the file but not its
  // folders.
  static std::filesystem::path Host(const char16_t* windowsPath) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), ERROR_SUCCESS);
    std::filesystem::create_directories(host.parent_path());
    return host;
  }
  static void Write(const char16_t* windowsPath, const std::string& text) {
    std::ofstream(Host(windowsPath), std::ios::binary) << text;
  }
  static std::string Read(const char16_t* windowsPath) {
    std::ifstream in(Host(windowsPath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock manual_;
  // Declared after manual_, which it refers to from its construction on.
  crt::ScopedClock clock_{manual_};
};

TEST_F(StatisticsLibraryTest, UpdateCountsOfThePeriodAreWritten) {
  EXPECT_EQ(UnixNow(), kClockStart);
  // One day back from the clock is kClockStart - 86400. The count a second older is left out, the
  // one on the edge is kept, "nonsense" has no comma, and the CR of the last line must not reach
  // the output.
  const std::string old = std::to_string(kClockStart - 86401);
  const std::string edge = std::to_string(kClockStart - 86400);
  const std::string recent = std::to_string(kClockStart - 10);
  Write(kUpdateCountsFilePath, old + ",4\n" + edge + ",5\nnonsense\n" + recent + ",6\r\n");
  constexpr char16_t kOut[] = u"C:\\Users\\user\\AppData\\Local\\Temp\\streaming_updates.dat";
  // Called only to make the output folder; without it logGetCounters could not open its target and
  // would answer ERROR_WRITE_FAULT.
  Host(kOut);
  ASSERT_EQ(logGetCounters(u"Updates", 1, kOut), ERROR_SUCCESS);
  EXPECT_EQ(Read(kOut), edge + ",5\n" + recent + ",6\n");
  EXPECT_EQ(logGetCounters(u"Scans", 1, kOut), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(logGetCounters(nullptr, 1, kOut), ERROR_INVALID_PARAMETER);
}

TEST_F(StatisticsLibraryTest, LiveStatisticsSumTheProvidersSampleBySample) {
  Write(kStatisticsFilePath,
        "WebShield;1;10;1\nNetworkShield;1;5;2\nWebShield;2;20;3\nFirewall;2;1;1;1;1;1;1\nbroken\n"
        "ScriptShield;3;7;0\n");
  // Starts from nines to show that the call overwrites the array rather than adding to it.
  LogProviderSample samples[3] = {{9, 9}, {9, 9}, {9, 9}};
  ASSERT_EQ(logGetLiveProviderStatistics(u"WebShield;NetworkShield;ScriptShield", samples, 3), ERROR_SUCCESS);
  EXPECT_EQ(samples[0].first, 0u + 0 + 0);
  EXPECT_EQ(samples[1].first, 10u + 0 + 0);
  // Each provider's newest sample falls into the last slot although their times are 2, 1 and 3.
  // The older WebShield sample stands alone in slot 1, and Firewall is not asked for.
  EXPECT_EQ(samples[2].first, 20u + 5 + 7);
  EXPECT_EQ(samples[2].second, 3u + 2 + 0);
  EXPECT_EQ(logGetLiveProviderStatistics(nullptr, samples, 3), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace kdw::log
