// The chest window rescans the entries the user selects with Ctrl+A, from the chest the engine service serves:
// the scan dialog shows while the scanner takes its time, the result box names the new detection, and the chest's
// index keeps the new names. The window opens wide enough to show every column of its list.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "PictureInk.h"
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

// A fixed width cut the columns after the fourth: the list needed its horizontal scroll bar's thumb to show them.
TEST_F(ChestScanRunTest, TheChestWindowOpensWideEnoughThatItsListNeedsNoHorizontalScroll) {
  testing_support::PeerProcess service(ZM_ENGINESIM_RPCD, {machine_.string()}, {"ZM_PREFIX=" + machine_.string()});
  ASSERT_EQ(service.ReadLine(), "ready");
  const ProgramRun run = Start({}, "app:show_chest\n", InstalledProgram());
  EXPECT_EQ(run.status, 0);
  std::string chest;
  for (const std::string& line : run.LinesStarting(std::string(ProgramRun::kPictureLine))) {
    chest = line.ends_with("-_32770-Virus_chest.png") ? line.substr(ProgramRun::kPictureLine.size()) : chest;
  }
  ASSERT_FALSE(chest.empty()) << "the driver pictured the chest window";
  const e2e::PictureInk picture(chest);
  // The list's frame, whose padding below the list holds its horizontal scroll bar.
  constexpr uint32_t kListFrame = 0x8a8f96;
  constexpr int kScrollBarHeight = 17;
  const std::optional<e2e::PictureBox> frame = picture.ColourBox(kListFrame);
  ASSERT_TRUE(frame.has_value());
  // The middle of the bar, clear of its arrows: the bare track of a list that scrolls nothing.
  const e2e::PictureBox bar{frame->left + 3 * kScrollBarHeight, frame->bottom - kScrollBarHeight + 3,
                            frame->right - 4 * kScrollBarHeight, frame->bottom - 5};
  ASSERT_LT(bar.left, bar.right);
  const e2e::Rgb track{0xea, 0xea, 0xef};
  const auto notTrack = [&](const e2e::Rgb& pixel) {
    return pixel.red != track.red || pixel.green != track.green || pixel.blue != track.blue;
  };
  EXPECT_TRUE(picture.Bands(bar, notTrack).empty()) << "no thumb: every column shows whole";
}

}  // namespace
