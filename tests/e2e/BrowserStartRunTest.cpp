// The embedded browser in a run of the program: started once from the tray window's message with its data in the
// program's folder of the user's application-data folder, and the program started as one of its sub-processes.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PictureInk.h"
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

// The statistics dialog's web window asks for its page on a friendly host the simulated network does not know:
// the page log lists the address, and the dialog is pictured with the offline page from the program's resource
// pack in its place, its image among it.
TEST_F(BrowserStartRunTest, AWebWindowWhoseHostCannotBeReachedShowsTheOfflinePageFromThePack) {
  const ProgramRun run = Start({}, "app:statistics\n");

  EXPECT_EQ(run.status, 0);
  std::vector<std::string> dialogPictures;
  for (const std::string& line : run.LinesStarting(std::string(ProgramRun::kPictureLine))) {
    if (line.find("-_32770-Statistics") != std::string::npos) {
      dialogPictures.push_back(line.substr(ProgramRun::kPictureLine.size()));
    }
  }
  ASSERT_FALSE(dialogPictures.empty());
  // The slash across the offline page's cloud.
  constexpr uint32_t kOfflineImageSlash = 0xC83C3C;
  EXPECT_TRUE(e2e::PictureInk(dialogPictures.back()).ColourBox(kOfflineImageSlash).has_value());
  // The log is UTF-16: its addresses read as their ASCII units.
  std::ifstream log(machine_ / "drive_c/ProgramData/ZEMRO Software/Zemro/log/HtmlRemoteContent.log", std::ios::binary);
  std::string text;
  for (char unit; log.get(unit);) {
    if (unit != '\0') {
      text += unit;
    }
  }
  EXPECT_NE(text.find(" - https://statistics.zemro.example/charts.html"), std::string::npos);
}

// The help opens in a frame whose web window shows the loading page and then asks for the help's address, which
// the simulated network does not serve: the offline page follows, the web window reports its page ready to the
// frame, and the frame is pictured only after that, with the offline page in it.
TEST_F(BrowserStartRunTest, TheHelpIsPicturedWithTheOfflinePageOnceItsWebWindowReportedReady) {
  const ProgramRun run = Start({}, "app:help\n");

  EXPECT_EQ(run.status, 0);
  const auto ready =
      std::find(run.output.begin(), run.output.end(), "uidriver: web window \"help_browser\" ready in \"Help\"");
  const auto picture = std::find_if(run.output.begin(), run.output.end(), [](const std::string& line) {
    return line.starts_with(ProgramRun::kPictureLine) && line.find("-_32770-Help") != std::string::npos;
  });
  ASSERT_NE(ready, run.output.end());
  ASSERT_NE(picture, run.output.end());
  EXPECT_LT(ready, picture) << "the picture was taken after the ready message was handled";
  constexpr uint32_t kOfflineImageSlash = 0xC83C3C;
  EXPECT_TRUE(
      e2e::PictureInk(picture->substr(ProgramRun::kPictureLine.size())).ColourBox(kOfflineImageSlash).has_value());
}

}  // namespace
