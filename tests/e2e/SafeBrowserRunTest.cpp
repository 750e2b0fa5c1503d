// The safe-browsing desktop in a run: the tray's menu item makes the desktop, enters it and starts the safe browser
// of the program folder there, with its fixed command line; the desktop shows its taskbar over its background, which
// shows the pinned programs' icons.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PictureInk.h"
#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;

class SafeBrowserRunTest : public e2e::ProgramRunTest {
 protected:
  SafeBrowserRunTest()
      : ProgramRunTest({}, {"--safe-browser", ZM_SAFE_BROWSER, "--pinned-program", ZM_PINNED_PROGRAM}) {}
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

// A colour each icon file of the prefix has in a part of its 48-pixel picture that no edge blends: the browser's
// globe, the calculator's last key and notepad's lines.
constexpr uint32_t kIconColours[] = {0x2F7BD6, 0xF08A24, 0x7AA6D8};

TEST_F(SafeBrowserRunTest, TheBackgroundShowsThePinnedProgramsAs48PixelIcons) {
  const ProgramRun run = Start({}, "driver:tray:rclick:0x8008\n");
  EXPECT_EQ(run.status, 0);
  std::string background;
  for (const std::string& line : run.LinesStarting(std::string(ProgramRun::kPictureLine))) {
    if (line.find("SNX_SECURE_DESKTOP") != std::string::npos) {
      background = line.substr(ProgramRun::kPictureLine.size());
    }
  }
  const e2e::PictureInk picture(background);
  ASSERT_FALSE(picture.Empty()) << background;
  int lastTop = -1;
  for (const uint32_t colour : kIconColours) {
    const std::optional<e2e::PictureBox> part = picture.ColourBox(colour);
    ASSERT_TRUE(part.has_value()) << std::hex << colour;
    EXPECT_LE(part->right - part->left, 48) << std::hex << colour;
    EXPECT_LE(part->bottom - part->top, 48) << std::hex << colour;
    EXPECT_GT(part->top, lastTop) << "one below the other, in the page's order";
    lastTop = part->top;
  }
}

}  // namespace
