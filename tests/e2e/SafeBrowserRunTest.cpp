// The safe-browsing desktop in a run: the tray's menu item makes the desktop, enters it and starts the safe browser
// of the program folder there, with its fixed command line; the desktop shows its taskbar over its background.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;

class SafeBrowserRunTest : public e2e::ProgramRunTest {
 protected:
  SafeBrowserRunTest() : ProgramRunTest({}, {"--safe-browser", ZM_SAFE_BROWSER}) {}
};

TEST_F(SafeBrowserRunTest, TheTraysMenuItemStartsTheBrowserOnTheSecureDesktop) {
  const ProgramRun run = Start({}, "driver:tray:rclick:0x8008\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::any_of(run.output.begin(), run.output.end(), [](const std::string& line) {
    return line.find("input desktop: snx_sdesktop_def") != std::string::npos;
  }));
  const std::vector<std::string> journal = Journal();
  const auto started = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
    return line.rfind("SandmoorBrowser SandmoorBrowser.exe", 0) == 0;
  });
  ASSERT_NE(started, journal.end());
  EXPECT_EQ(*started,
            "SandmoorBrowser SandmoorBrowser.exe --lang=en-US --user-data-dir=\"c:\\sdmoor_profile\" --disable-import"
            " --no-default-browser-check --disable-flash-sandbox --disable-extensions --disable-sync"
            " --ssl-version-min=tls1 --use-winsock-dns | desktop snx_sdesktop_def");
}

TEST_F(SafeBrowserRunTest, TheSecureDesktopShowsItsTaskbarOverItsBackground) {
  const ProgramRun run = Start({}, "driver:tray:rclick:0x8008\n");
  EXPECT_EQ(run.status, 0);
  for (const char* page : {"SNX_TASKBAR", "SNX_SECURE_DESKTOP"}) {
    EXPECT_TRUE(std::any_of(run.output.begin(), run.output.end(), [page](const std::string& line) {
      return line.find("picture ") != std::string::npos && line.find(page) != std::string::npos;
    })) << page;
  }
  const std::vector<std::string> journal = Journal();
  EXPECT_TRUE(std::any_of(journal.begin(), journal.end(), [](const std::string& line) {
    return line.rfind("GetSandmoorTaskbarApps", 0) == 0;
  })) << "the pinned applications were read for the taskbar";
}

}  // namespace
