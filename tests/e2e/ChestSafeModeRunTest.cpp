// The program on a machine started in safe mode opens the chest store itself, on the prefix's chest folder, and
// repairs a chest whose index cannot be read.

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

// Each test lets the program run once to its end and then judges it from outside: by the chest
// folder on disk, by the UI log and by the entries a separate tool lists. Whatever a test changes
// in the chest has to be changed before Start.
class ChestSafeModeRunTest : public e2e::ProgramRunTest {
 protected:
  // Runs once, ahead of the suite's first test; the last argument replaces a value the environment
  // already holds.
  static void SetUpTestSuite() { ::setenv("ZM_CHEST_TOOL", ZM_CHEST_TOOL, 1); }

  // Opened for appending, so the settings already in the file stay.
  ChestSafeModeRunTest() : ProgramRunTest({}, {"--safe-mode", "--chest-entries", ZM_E2E_DATA "/chest-entries.json"}) {
    // The chest's log lines are debug lines.
    std::ofstream(EngineFile("settings.ini"), std::ios::app) << "[zemro5/Common]\nDebugLogging=1\n";
  }

  // The suffix joins the text before it becomes a path: ".bak" names the sibling folder Chest.bak,
  // "/index.xml" a file inside the chest.
  std::filesystem::path Chest(const char* suffix = "") const {
    return machine_ / (std::string("drive_c/ProgramData/ZEMRO Software/Zemro/Chest") + suffix);
  }

  // A log that cannot be opened reads as empty text, so a search in it fails the test.
  std::string UiLog() const {
    std::ifstream file(machine_ / "drive_c/ProgramData/ZEMRO Software/Zemro/log/ZemroUI.log");
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::vector<std::string> ListedByTheTool() const {
    testing_support::PeerProcess tool(ZM_CHEST_TOOL, {"C:\\ProgramData\\ZEMRO Software\\Zemro\\Chest", "list"},
                                      {"ZM_PREFIX=" + machine_.string()});
    std::vector<std::string> lines;
    // Attribute lines start with a tab and are not empty; the first empty read ends the list.
    for (std::string line = tool.ReadLine(); !line.empty(); line = tool.ReadLine()) {
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(ChestSafeModeRunTest, TheProgramOpensTheSeededChestItself) {
  const ProgramRun run = Start({}, "");
  EXPECT_EQ(run.status, 0);
  for (const std::string& line : run.output) {
    EXPECT_EQ(line.find("chestServInit"), std::string::npos) << line;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(Chest("/index.xml")));
  // A repair leaves Chest.bak behind, so its absence shows that the seeded index was readable.
  EXPECT_FALSE(std::filesystem::exists(Chest(".bak")));
  const std::vector<std::string> expected = {"00000001",
                                             "\tOrigFileName=eicar.com",
                                             "\tOrigFolder=C:\\Users\\user\\Downloads",
                                             "\tCategory=Vir",
                                             "\tVirus=Test.Sample",
                                             "00000002",
                                             "\tOrigFileName=empty.txt",
                                             "\tCategory=User",
                                             "\tComment=<kept> & \"quoted\""};
  EXPECT_EQ(ListedByTheTool(), expected);
}

TEST_F(ChestSafeModeRunTest, ABrokenIndexIsSetAsideWithTheWholeChest) {
  // Replaces the seeded index with an unclosed tag but leaves the entries' own files in place.
  std::ofstream(Chest("/index.xml"), std::ios::trunc) << "<ObjectList";
  const ProgramRun run = Start({}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(UiLog().find("Recreating chest"), std::string::npos);
  std::ifstream broken(Chest(".bak/index.xml"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(broken), {}), "<ObjectList");
  EXPECT_TRUE(std::filesystem::is_regular_file(Chest(".bak/00000001")));
  EXPECT_TRUE(std::filesystem::is_regular_file(Chest("/index.xml")));
  // The new chest starts empty; the old entries are not carried over.
  EXPECT_TRUE(ListedByTheTool().empty());
}

}  // namespace
