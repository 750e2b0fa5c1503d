// The smart scan's home-device stage against the simulated engine's home-network scan, and the count of the
// issues its results report.

#include "scan/smartscan/stages/ScanHomeDevice.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "StageTesting.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"
#include "scan/smartscan/stages/CountHomeDeviceIssues.h"

namespace {

// Writes the engine's result file, lets the simulated scan advance as its log is read, and checks
// what the stage reports on each poll. Starting and stopping depend on whether a scan is running,
// while the number of issues comes from the JSON file. The last test calls the counting function
// directly with the engine's core and needs no scan.
constexpr char16_t kResults[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\home_network_results.json";

class ScanHomeDeviceTest : public stagetest::StageTest {
 protected:
  static void WriteResults(const std::string& bytes) {
    std::filesystem::path host;
    ASSERT_EQ(machine::MapWindowsPath(kResults, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    // The stream is a temporary, so the file is closed and complete when the statement ends,
    // before the stage reads it.
    std::ofstream(host, std::ios::binary) << bytes;
  }
  SmartScanStatus Status() {
    SmartScanStatus status;
    EXPECT_EQ(stage_.GetStatus(status), 0);
    return status;
  }

  ScanHomeDevice stage_{host_};
};

TEST_F(ScanHomeDeviceTest, WithoutASessionTheScanReadsAsOver) {
  ASSERT_EQ(stage_.Init(), 0);
  const SmartScanStatus status = Status();
  EXPECT_EQ(status.state, 0);
  EXPECT_EQ(status.percent, 0);
  EXPECT_EQ(stage_.GetResultPage(), u"res:smart_scan_result_home_device");
  EXPECT_EQ(stage_.GetTitleId(), 61353u);
}

TEST_F(ScanHomeDeviceTest, TheIssuesAreCountedOnThePollThatSeesTheScanEnd) {
  // Two of the four count: true and the non-empty string. False and 0 do not.
  WriteResults(R"({"issues": {"weak_password": true, "open_port": false, "old_firmware": 0, "upnp": "x"}})");
  // The scan ends on the third read: the first poll makes one and shows 1/3 as 33 percent, the
  // second Start makes another, and the next poll sees the end.
  Store(u"zemrocfg://enginesim/State/HomeNetworkScanReads", u"3");
  ASSERT_EQ(stage_.Init(), 0);
  ASSERT_EQ(stage_.Start(), 0);
  EXPECT_EQ(Count("StartHomeNetworkScan(65535) -> 0"), 1u);
  // Each read of the log moves the simulated scan on.
  SmartScanStatus status = Status();
  EXPECT_EQ(status.state, 1);
  EXPECT_EQ(status.percent, 33);
  EXPECT_EQ(status.issues, 0);
  EXPECT_EQ(stage_.Start(), 0) << "already running";
  EXPECT_EQ(Count("StartHomeNetworkScan("), 1u);
  status = Status();
  EXPECT_EQ(status.state, 5);
  EXPECT_EQ(status.issues, 2);
  // The poll that sees the end is the only one to carry the count, so a caller has to keep it.
  EXPECT_EQ(Status().issues, 0) << "counted once";
  EXPECT_EQ(stage_.IsClean(), 0);
  EXPECT_EQ(stage_.GetScanText(), htmlui::LanguageString(61363));
  // IsClean reads the file again instead of using the earlier count, and a file that can't be
  // parsed counts as no issues.
  WriteResults("not json");
  EXPECT_EQ(stage_.IsClean(), 1);
  EXPECT_EQ(stage_.GetResolveText(), htmlui::LanguageString(61358));
}

TEST_F(ScanHomeDeviceTest, AStopEndsOnlyARunningScan) {
  ASSERT_EQ(stage_.Init(), 0);
  // Without a running scan Stop still succeeds, but the engine is not called.
  EXPECT_EQ(stage_.Stop(), 0);
  EXPECT_EQ(Count("StopHomeNetworkScan("), 0u);
  ASSERT_EQ(stage_.Start(), 0);
  EXPECT_EQ(stage_.Stop(), 0);
  EXPECT_EQ(Count("StopHomeNetworkScan() -> 0"), 1u);
  EXPECT_EQ(Status().state, 4);
}

TEST_F(ScanHomeDeviceTest, OnlyTheTrueMembersOfTheIssuesObjectCount) {
  // A value counts unless it is false, null, zero or empty. In the second row 1.5, [0] and {"g":
  // 0} make 3, since a container counts by having members, whatever they hold. The issues must be
  // an object inside a top-level object; an array in either place gives 0.
  const struct {
    const char* results;
    int32_t count;
  } cases[] = {
      {R"({"issues": {"a": true, "b": false, "c": 0, "d": "x"}})", 2},
      {R"({"issues": {"a": 1.5, "b": "", "c": [], "d": [0], "e": {}, "f": {"g": 0}, "h": null}})", 3},
      {"not json", 0},
      {R"({"other": {"a": true}})", 0},
      {R"({"issues": [true, true]})", 0},
      {R"([{"issues": {"a": true}}])", 0},
      {"", 0},
  };
  for (const auto& row : cases) {
    WriteResults(row.results);
    EXPECT_EQ(CountHomeDeviceIssues(*engine_.core()), row.count) << row.results;
  }
}

}  // namespace
