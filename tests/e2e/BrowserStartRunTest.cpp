// The embedded browser in a run of the program: started once from the tray window's message with its data in the
// program's folder of the user's application-data folder, and the program started as one of its sub-processes.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;
using e2e::ProgramRunTest;

class BrowserStartRunTest : public ProgramRunTest {
 protected:
  std::filesystem::path Roaming() const { return machine_ / "drive_c/Users/user/AppData/Roaming"; }
};

TEST_F(BrowserStartRunTest, TheBrowserStartsOnceWithItsDataInTheProgramsFolderBesideTheOtherFiles) {
  const ProgramRun run = Start({}, "load_page:page_status\n");

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.LinesStarting("uidriver: embedded browser started with user agent ").size(), 1u);
  const std::filesystem::path program = Roaming() / "ZEMRO Software/Zemro";
  EXPECT_TRUE(std::filesystem::is_directory(program / "Cache"));
  EXPECT_TRUE(std::filesystem::is_directory(program / "log"));
  EXPECT_TRUE(std::filesystem::is_regular_file(program / "Cache/HTMLayout.xml")) << "the HTML engine's cookies";
  EXPECT_FALSE(std::filesystem::exists(Roaming() / "Cache"));
  EXPECT_FALSE(std::filesystem::exists(Roaming() / "log"));
  EXPECT_FALSE(std::filesystem::exists(program / "ZEMRO Software"));
  ExpectEngineSawOneWholeRun();
}

TEST_F(BrowserStartRunTest, StartedAsOneOfTheBrowsersSubProcessesTheProgramEndsWithoutWindowOrEngine) {
  for (const char* type : {"--type=renderer", "--type=gpu-process"}) {
    const ProgramRun run = Start({type}, "");
    EXPECT_EQ(run.status, 0) << type;
    EXPECT_TRUE(run.LinesStarting("uidriver: picture ").empty()) << type;
    EXPECT_TRUE(run.LinesStarting("uidriver: tray icon ").empty()) << type;
    EXPECT_EQ(JournalCount("RegisterUiSession("), 0u) << type;
  }
}

}  // namespace
