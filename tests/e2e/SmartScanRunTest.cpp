// The smart scan as a user runs it: the page starts the virus stage's scan and shows it running, and once the
// engine's session has ended the page's tick brings the scan report with one row per stage and its verdict.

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

// page_smart_scan.html: a reached stage's marker, a clean stage's row mark and the verdict's bar of a clean run.
constexpr uint32_t kPassedMarker = 0x2F6FC1;
constexpr uint32_t kCleanRowMark = 0x3FA34D;
constexpr uint32_t kNoIssuesBar = 0x1E8A3A;

// Each driver step takes at least one of the driver's 50 ms ticks: sixty of them outlast the engine's scan and let
// the page's 500 ms tick see it end.
std::string TimeForThePagesTick() {
  std::string steps;
  for (int step = 0; step < 60; ++step) {
    steps += "driver:locate:page_smart_scan\n";
  }
  return steps;
}

// A started scan runs for a second at 35 % and then completes, with nothing found.
class SmartScanRunTest : public ProgramRunTest {
 protected:
  SmartScanRunTest() : ProgramRunTest({"ScanTaskTimeline=0:1;35;C:\\Windows\\notepad.exe|1000:5;100;"}) {}
};

TEST_F(SmartScanRunTest, TheSmartScanShowsItsVirusStageRunningAndThenTheScanReport) {
  const ProgramRun run =
      Start({}, "driver:engine:zemrocfg://zemro5/SmartScan/VirusesEnabled=1\nload_page:page_smart_scan\n" +
                    TimeForThePagesTick());

  ASSERT_TRUE(run.Printed("uidriver: page \"page_smart_scan\" loaded"));
  EXPECT_EQ(JournalCount("StartTask({D93EF81A-B92F-27FE-AF54-9278EA8BF910}, 1048576) -> 0"), 1u);
  const std::vector<std::string> pictures = run.MainWindowPictures();
  ASSERT_GE(pictures.size(), 2u);
  const e2e::PictureInk running(pictures[pictures.size() - 2]);
  EXPECT_TRUE(running.ColourBox(kPassedMarker).has_value()) << "the virus stage's marker";
  EXPECT_FALSE(running.ColourBox(kCleanRowMark).has_value()) << "no report yet";
  const e2e::PictureInk report(pictures.back());
  const std::optional<e2e::PictureBox> row = report.ColourBox(kCleanRowMark);
  ASSERT_TRUE(row.has_value()) << "the virus stage's row, clean";
  const std::optional<e2e::PictureBox> verdict = report.ColourBox(kNoIssuesBar);
  ASSERT_TRUE(verdict.has_value()) << "the verdict of a clean scan";
  EXPECT_LT(verdict->bottom, row->top) << "the verdict above the rows";
  EXPECT_FALSE(report.ColourBox(kPassedMarker).has_value()) << "the running view has gone";
}

}  // namespace
