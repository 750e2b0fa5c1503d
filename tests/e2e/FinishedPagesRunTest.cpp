// What a user sees of the program's pages on a fresh installation: the menu marks the page on show, and the
// settings show what the installation stored.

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
using e2e::ProgramRunTest;

// main_frame.html: the menu column's entries on its blue, the current one on the page's light ground.
constexpr e2e::PictureBox kMenuColumn{0, 40, 12, 200};
bool LightGround(const e2e::Rgb& pixel) { return pixel.red > 200 && pixel.green > 200 && pixel.blue > 200; }

std::vector<e2e::InkBand> MarkedEntries(const std::string& picture) {
  const e2e::PictureInk ink(picture);
  EXPECT_FALSE(ink.Empty()) << picture;
  return ink.Bands(kMenuColumn, LightGround);
}

TEST_F(ProgramRunTest, AScanStartedFromAnotherPageMovesTheMenuMarkToTheScanPage) {
  const ProgramRun run = Start({}, "load_page:page_update\napp:start_scan:quick\n");

  ASSERT_TRUE(run.Printed("uidriver: page \"page_update\" loaded"));
  // The driver writes a window's picture only when it changed, so the last one shows the window as the run left it.
  const std::vector<std::string> pictures = run.MainWindowPictures();
  ASSERT_FALSE(pictures.empty());
  const std::vector<e2e::InkBand> update = MarkedEntries(pictures.front());
  ASSERT_EQ(update.size(), 1u) << "one entry is marked";
  // The scan's page comes on show: one entry stays marked, the Scan entry just above Update's.
  const std::vector<e2e::InkBand> scan = MarkedEntries(pictures.back());
  ASSERT_EQ(scan.size(), 1u) << "one entry is marked";
  EXPECT_EQ(scan[0].bottom, update[0].top);
}

// settings_protection.html: a lit LED's colour, and the description's ink under the row.
constexpr uint32_t kLitLed = 0x2E9B3C;
constexpr int kLedWidth = 18;
constexpr int kLedGap = 4;
bool DarkInk(const e2e::Rgb& pixel) { return pixel.red < 120 && pixel.green < 120 && pixel.blue < 120; }

TEST_F(ProgramRunTest, TheHeuristicsLedsShowTheFreshInstallationsStoredLevelWithItsDescription) {
  const ProgramRun run =
      Start({}, "frame:settings:IDR_HTM_DIALOG_SETTINGS:settings_protection\ndriver:dialog:cancel\n");

  ASSERT_TRUE(run.Printed("uidriver: modal dialog \"DIALOG_SETTINGS\" complete"));
  const std::vector<std::string> pictures = run.LinesStarting(std::string(ProgramRun::kPictureLine));
  const auto settings = std::find_if(pictures.begin(), pictures.end(),
                                     [](const std::string& line) { return line.ends_with("-_32770-Settings.png"); });
  ASSERT_NE(settings, pictures.end());
  const e2e::PictureInk picture(settings->substr(ProgramRun::kPictureLine.size()));
  const std::optional<e2e::PictureBox> lit = picture.ColourBox(kLitLed);
  ASSERT_TRUE(lit.has_value()) << "the stored level lights its LEDs";
  // Level 3: three LEDs, evenly spaced, from the first.
  EXPECT_EQ(lit->right - lit->left, 3 * kLedWidth + 2 * kLedGap);
  // Right of where a bare number would end: the level's words, not a placeholder digit.
  const e2e::PictureBox below{lit->left + 40, lit->bottom, lit->left + 300, lit->bottom + 24};
  EXPECT_EQ(picture.Bands(below, DarkInk).size(), 1u) << "the level's description";
  EXPECT_EQ(JournalCount("GetPropertyString(zemrocfg://zemro5/Common/HeuristicsLevel, 4000) -> 0"), 1u);
}

// page_shredder.html: the panel's border and the buttons' border (common.css).
constexpr uint32_t kPanelBorder = 0xD5DBE3;
constexpr uint32_t kButtonBorder = 0x9A9A9A;

TEST_F(ProgramRunTest, TheDataShreddersLastButtonEndsWhereItsPanelEnds) {
  const ProgramRun run = Start({}, "load_page:page_shredder\n");

  ASSERT_TRUE(run.Printed("uidriver: page \"page_shredder\" loaded"));
  const std::vector<std::string> pictures = run.MainWindowPictures();
  ASSERT_FALSE(pictures.empty());
  const e2e::PictureInk picture(pictures.back());
  const std::optional<e2e::PictureBox> panel = picture.ColourBox(kPanelBorder);
  const std::optional<e2e::PictureBox> buttons = picture.ColourBox(kButtonBorder);
  ASSERT_TRUE(panel.has_value());
  ASSERT_TRUE(buttons.has_value()) << "Browse... and Shred";
  EXPECT_EQ(buttons->right, panel->right) << "Shred's right edge lines up with the panel above it";
}

}  // namespace
