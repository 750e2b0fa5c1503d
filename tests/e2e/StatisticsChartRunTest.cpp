// The statistics page while the engine's live statistics change: the traffic chart takes the new sample.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PictureInk.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;
using e2e::ProgramRunTest;

// page_statistics.html frames its traffic chart in this colour.
constexpr uint32_t kChartFrame = 0x8FA3B8;
// Far above the seeded day's firewall traffic (at most 80 KiB a sample), so the chart must draw it.
constexpr const char* kSampleStep = "driver:statistics_sample:Firewall;2000000000;409600;0;0;0;0;0";

TEST_F(ProgramRunTest, ASampleTheEngineAddsWhileTheStatisticsPageIsShownMovesItsChart) {
  const ProgramRun run = Start({}, std::string("load_page:page_statistics\n") + kSampleStep + "\n");

  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.Printed("uidriver: page \"page_statistics\" loaded"));
  ASSERT_TRUE(run.Printed(std::string("uidriver: step \"") + kSampleStep + "\" answered 0"));
  EXPECT_EQ(JournalCount("AddStatisticsSample(Firewall;2000000000;409600;0;0;0;0;0) -> 0"), 1u);
  EXPECT_GE(JournalCount("GetFirewallStatistics(1) -> 0"), 1u) << "the chart read the one new sample";
  // One picture after the page loaded, one after the program read the sample.
  const std::vector<std::string> pictures = run.MainWindowPictures();
  ASSERT_EQ(pictures.size(), 2u);
  const e2e::PictureInk before(pictures[0]);
  const e2e::PictureInk after(pictures[1]);
  ASSERT_FALSE(before.Empty());
  ASSERT_FALSE(after.Empty());
  const std::optional<e2e::PictureBox> frame = before.ColourBox(kChartFrame);
  ASSERT_TRUE(frame.has_value());
  EXPECT_GT(after.DifferingPixels(before, *frame), 0u) << "the chart drew the new sample";
  ExpectEngineSawOneWholeRun();
}

}  // namespace
