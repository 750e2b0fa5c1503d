// The smart scan as a user runs it: the page starts the virus stage's scan and shows it running, and once the
// engine's session has ended the page's tick brings the scan report with one row per stage and its verdict; with
// the software-health component installed the software-updates stage runs beside it until the engine service's
// product discovery ends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "PictureInk.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;
using e2e::ProgramRunTest;

// page_smart_scan.html: a reached stage's marker, a clean stage's row mark and the verdict's bar of a clean run.
constexpr uint32_t kPassedMarker = 0x2F6FC1;
constexpr uint32_t kCleanRowMark = 0x3FA34D;
constexpr uint32_t kNoIssuesBar = 0x1E8A3A;
// Wider than either stage's name, narrower than the gap to its status.
constexpr int kStageNameWidth = 150;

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
constexpr char kScanTimeline[] = "ScanTaskTimeline=0:1;35;C:\\Windows\\notepad.exe|1000:5;100;";
const std::string kScript =
    "driver:engine:zemrocfg://zemro5/SmartScan/VirusesEnabled=1\nload_page:page_smart_scan\n" + TimeForThePagesTick();

class SmartScanRunTest : public ProgramRunTest {
 protected:
  SmartScanRunTest() : ProgramRunTest({kScanTimeline}) {}
};

class TwoStageSmartScanRunTest : public ProgramRunTest {
 protected:
  TwoStageSmartScanRunTest() : ProgramRunTest({kScanTimeline}, {"--component", "zis_cmp_swhealth"}) {}
};

TEST_F(SmartScanRunTest, TheSmartScanShowsItsVirusStageRunningAndThenTheScanReport) {
  const ProgramRun run = Start({}, kScript);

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

TEST_F(TwoStageSmartScanRunTest, TheReportComesOnceBothStagesHaveEndedWithOneCleanRowEach) {
  testing_support::PeerProcess service(ZM_ENGINESIM_RPCD, {machine_.string()}, {"ZM_PREFIX=" + machine_.string()},
                                       testing_support::PeerProcess::Input::kWritten);
  ASSERT_EQ(service.ReadLine(), "ready");
  // The service answers the updater's discovery at start and the stage's when they come, finding no product to
  // update.
  for (int discovery = 0; discovery < 2; ++discovery) {
    service.WriteLine("discovery-end 0");
    ASSERT_EQ(service.ReadLine(), "ok");
  }

  const ProgramRun run = Start({}, kScript, InstalledProgram());

  ASSERT_TRUE(run.Printed("uidriver: page \"page_smart_scan\" loaded"));
  EXPECT_EQ(JournalCount("StartTask({D93EF81A-B92F-27FE-AF54-9278EA8BF910}, 1048576) -> 0"), 1u);
  const std::vector<std::string> pictures = run.MainWindowPictures();
  ASSERT_GE(pictures.size(), 2u);
  const e2e::PictureInk report(pictures.back());
  const std::optional<e2e::PictureBox> rows = report.ColourBox(kCleanRowMark);
  ASSERT_TRUE(rows.has_value()) << "the stages' rows, clean";
  // The rows' marks join into one bar; the stages' names beside it are two lines of the names' dark blue.
  const e2e::PictureBox names{rows->right, rows->top, rows->right + kStageNameWidth, rows->bottom};
  const auto nameInk = [](const e2e::Rgb& ink) { return ink.red < 0x60 && ink.blue > ink.red + 0x30; };
  EXPECT_EQ(report.Bands(names, nameInk).size(), 2u) << "one row for the viruses, one for the updates";
  EXPECT_TRUE(report.ColourBox(kNoIssuesBar).has_value()) << "the verdict of a clean scan";
}

}  // namespace
