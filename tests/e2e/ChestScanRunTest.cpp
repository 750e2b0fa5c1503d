// The chest window rescans the entries the user selects with Ctrl+A, from the chest the engine service serves:
// the scan dialog shows while the scanner takes its time, the result box names the new detection, and the chest's
// index keeps the new names.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;

class ChestScanRunTest : public e2e::ProgramRunTest {
 protected:
  static void SetUpTestSuite() { ::setenv("ZM_CHEST_TOOL", ZM_CHEST_TOOL, 1); }

  ChestScanRunTest() : ProgramRunTest({}, {"--chest-entries", ZM_E2E_DATA "/chest-entries.json"}) {
    // The copies are named by their entries' numbers; each takes a while, so the dialog is there to be seen.
    std::ofstream(machine_ / "task-scans.txt") << "delay 1500\ndetect 1.com Win32:Rescanned\n";
    // The message boxes of a headless run are lines of the UI log.
    std::ofstream(EngineFile("settings.ini"), std::ios::app) << "[zemro5/Common]\nDebugLogging=1\n";
  }

  std::string UiLog() const {
    std::ifstream file(machine_ / "drive_c/ProgramData/ZEMRO Software/Zemro/log/ZemroUI.log");
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // The run's prefix goes with the test; its pictures that show the scan stay in the build.
  static void KeepPicture(const std::string& picture) {
    std::filesystem::create_directories(ZM_E2E_PICTURES);
    const std::filesystem::path from(picture);
    std::filesystem::copy_file(from,
                               std::filesystem::path(ZM_E2E_PICTURES) / ("chest-scan-" + from.filename().string()),
                               std::filesystem::copy_options::overwrite_existing);
  }

  std::vector<std::string> ListedByTheTool() const {
    testing_support::PeerProcess tool(ZM_CHEST_TOOL, {"C:\\ProgramData\\ZEMRO Software\\Zemro\\Chest", "list"},
                                      {"ZM_PREFIX=" + machine_.string()});
    std::vector<std::string> lines;
    for (std::string line = tool.ReadLine(); !line.empty(); line = tool.ReadLine()) {
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(ChestScanRunTest, BothSelectedEntriesAreRescannedWhileTheDialogShows) {
  testing_support::PeerProcess service(ZM_ENGINESIM_RPCD, {machine_.string()}, {"ZM_PREFIX=" + machine_.string()});
  ASSERT_EQ(service.ReadLine(), "ready");
  const ProgramRun run = Start(
      {}, "app:show_chest\ndriver:selectall:chest_list\nchild_window:CChestListView:chest_scan\n", InstalledProgram());
  EXPECT_EQ(run.status, 0);
  bool whileRunning = false;
  std::vector<std::string> dialogPictures;
  std::vector<std::string> chestPictures;
  for (const std::string& line : run.LinesStarting("uidriver: ")) {
    whileRunning = whileRunning || line == "uidriver: while the command runs:";
    const std::string file = line.substr(std::min(line.size(), ProgramRun::kPictureLine.size()));
    if (whileRunning && line.starts_with(ProgramRun::kPictureLine) && line.ends_with("-_32770-Chest_scan.png")) {
      dialogPictures.push_back(file);
    } else if (line.starts_with(ProgramRun::kPictureLine) && line.ends_with("-_32770-Virus_chest.png")) {
      chestPictures.push_back(file);
    }
  }
  ASSERT_EQ(dialogPictures.size(), 1u) << "the scan dialog, while the scanner takes its time";
  KeepPicture(dialogPictures[0]);
  ASSERT_FALSE(chestPictures.empty());
  KeepPicture(chestPictures.back());
  EXPECT_NE(UiLog().find("message box \"Scan complete\": eicar.com   Win32:Rescanned\\n"), std::string::npos)
      << UiLog();
  const std::vector<std::string> listed = ListedByTheTool();
  const std::vector<std::string> expected = {"00000001",
                                             "\tOrigFileName=eicar.com",
                                             "\tOrigFolder=C:\\Users\\user\\Downloads",
                                             "\tCategory=Vir",
                                             "\tVirus=Win32:Rescanned",
                                             "00000002",
                                             "\tOrigFileName=empty.txt",
                                             "\tCategory=User",
                                             "\tComment=<kept> & \"quoted\"",
                                             "\tVirus=novirus"};
  EXPECT_EQ(listed, expected);
}

}  // namespace
