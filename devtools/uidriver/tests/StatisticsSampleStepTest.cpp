// The statistics sample step: the sample it hands to the engine, and the journal line that ends its wait.

#include "StatisticsSampleStep.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace uidriver {
namespace {

TEST(StatisticsSampleStepTest, AStepNamesTheSampleItHandsToTheEngine) {
  struct Row {
    const char16_t* line;
    std::optional<std::string> sample;
  };
  // The sample is passed on as it stands after the prefix, semicolons included. A prefix with
  // nothing after it is refused, and so is "statistics_samples", which differs from the step's
  // name by one letter.
  const Row rows[] = {
      {u"driver:statistics_sample:Firewall;100;900000;0;0;900000", "Firewall;100;900000;0;0;900000"},
      {u"driver:statistics_sample:WebShield;1;5", "WebShield;1;5"},
      {u"driver:statistics_sample:", std::nullopt},
      {u"driver:statistics_samples:WebShield;1;5", std::nullopt},
      {u"driver:engine:zemrocfg://a/b/c=1", std::nullopt},
  };
  for (const Row& row : rows) {
    std::string error;
    const std::optional<std::string> sample = ParseStatisticsSampleStep(row.line, error);
    EXPECT_EQ(sample, row.sample) << crt::Utf16ToUtf8(row.line);
    // The error must be filled exactly when no sample is returned, so a successful parse has to
    // leave it empty.
    EXPECT_EQ(error.empty(), row.sample.has_value()) << crt::Utf16ToUtf8(row.line);
  }
}

TEST(StatisticsSampleStepTest, OnlyAReadOfOneSampleEndsTheWait) {
  struct Row {
    const char* journalLine;
    bool read;
  };
  // The call's result does not matter, as the row ending in 5 shows, but its argument must be
  // exactly 1: 10 and 500 do not count. The GetPropertyInt row holds "Statistics(1) -> 0" inside
  // its argument, so searching for that text anywhere in the line would wrongly accept it.
  const Row rows[] = {
      {"GetFirewallStatistics(1) -> 0", true},
      {"GetWebShieldStatistics(1) -> 0", true},
      {"GetFirewallStatistics(1) -> 5", true},
      {"GetFirewallStatistics(500) -> 0", false},
      {"GetFirewallStatistics(10) -> 0", false},
      {"AddStatisticsSample(Firewall;100;1) -> 0", false},
      {"GetShieldStatisticsHistory(1) -> 0", false},
      {"GetPropertyInt(zemrocfg://a/Statistics(1) -> 0", false},
      {"", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsOneSampleRead(row.journalLine), row.read) << row.journalLine;
  }
}

}  // namespace
}  // namespace uidriver
