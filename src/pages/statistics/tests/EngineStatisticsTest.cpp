/*
 * Pins down the behaviour of the simulated engine that the other statistics tests build on: which
 * sample lines it accepts, how kept samples are laid out when read back, and which samples a
 * period's chart covers. Samples go in line by line through the control export or as a whole file,
 * and come out through the log interface.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StatisticsTesting.h"
#include "crt/ErrorCodes.h"
#include "enginesim/DataLibraryControl.h"
#include "modules/Modules.h"

namespace statistics::testing {
namespace {

// The simulated engine's live statistics as the pages read them.
class EngineStatisticsTest : public StatisticsTest {
 protected:
  // Returns the export's status, so that a test can expect a refusal; the fixture's AddSample
  // treats one as a failure.
  uint32_t Add(const char* line) const {
    return reinterpret_cast<enginesim::AddStatisticsSampleFunction>(
        GetProcAddress(control_, enginesim::kAddStatisticsSampleExport))(line);
  }
};

TEST_F(EngineStatisticsTest, MalformedSamplesAreRefusedAndKeepNothing) {
  for (const char* line :
       {"", "WebShield", "WebShield;1", "WebShield;x;1", "WebShield;1;-2", "WebShield;1;1;2;3;4;5;6;7"}) {
    EXPECT_EQ(Add(line), ERROR_INVALID_PARAMETER) << line;
  }
  // The 9s show that the call writes zeros itself instead of leaving the sample alone.
  ShieldStatisticsSample sample{9, 9};
  ASSERT_EQ(app_.log->GetWebShieldStatistics(&sample, 1), 0u);
  EXPECT_EQ(sample.first, 0u) << "nothing was kept";
  EXPECT_EQ(Add("WebShield;1;5;6"), 0u);
  ASSERT_EQ(app_.log->GetWebShieldStatistics(&sample, 1), 0u);
  EXPECT_EQ(sample.first, 5u);
  EXPECT_EQ(sample.second, 6u);
}

TEST_F(EngineStatisticsTest, SamplesComeNewestLastWithZerosAhead) {
  WriteSamples("Firewall;1;1;2;3;4;5;6\nFirewall;2;7\n");
  std::vector<FirewallStatisticsSample> samples(3);
  // Three samples are asked for and two exist, so the first is filled with zeros. Values that a
  // short line leaves out also read 0.
  ASSERT_EQ(app_.log->GetFirewallStatistics(samples.data(), 3), 0u);
  EXPECT_EQ(samples[0].values[0], 0u);
  EXPECT_EQ(samples[1].values[5], 6u);
  EXPECT_EQ(samples[2].values[0], 7u);
  EXPECT_EQ(samples[2].values[1], 0u);
  EXPECT_EQ(app_.log->GetFirewallStatistics(nullptr, 3), ERROR_INVALID_PARAMETER);
  DWORD event = 0;
  ASSERT_EQ(app_.log->GetChangeEvent(&event), 0u);
  EXPECT_NE(event, 0u);
}

TEST_F(EngineStatisticsTest, ChartsOfAPeriodEndWithTheirNewestSample) {
  // The day is counted back from the newest sample, not from the clock: 86600 - 86400 = 200, so
  // the sample at 100 is left out and the one at 86500 stays.
  WriteSamples("WebShield;100;1;0\nWebShield;86500;2;0\nWebShield;86600;3;0\n");
  const std::u16string path = u"C:\\Users\\user\\AppData\\Local\\Temp\\chart.dat";
  ASSERT_EQ(app_.log->ExportChartData(0, u"WebShield", path.c_str()), 0u);
  std::ifstream in(Host(path));
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "86500;0;2;0\n86600;0;3;0\n") << "a day before 86600";
  EXPECT_EQ(app_.log->ExportChartData(0, u"NoSuchChart", path.c_str()), ERROR_NOT_FOUND);
  EXPECT_EQ(app_.log->ExportChartData(4, u"WebShield", path.c_str()), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace statistics::testing
