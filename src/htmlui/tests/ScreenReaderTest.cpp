/*
 * Pins the number that ScreenReaderNumber derives from the screen reader flag and the names of the
 * running processes: 0 for none, 1 for an unknown one, 2 to 9 for known programs.
 */
#include "htmlui/accessibility/ScreenReader.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::u16string>;

TEST(ScreenReaderTest, KnownReadersByTheirProgramNames) {
  // A process that is no reader is passed over, and the search goes on with the next name.
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"explorer.exe", u"NVDA.exe"}), 2);
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"jfw.exe"}), 3);
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"WinEyes.exe"}), 4);
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"blwd.exe"}), 5);
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"pctalker.exe"}), 6);
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"blindows.exe"}), 7);
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"pcvoz.exe"}), 8);
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"winmonitor.exe"}), 9);
}

TEST(ScreenReaderTest, TheFirstProcessInListOrderDecides) {
  // The position in the list counts, not the lower number.
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"pcvoz.exe", u"nvda.exe"}), 8);
}

TEST(ScreenReaderTest, NoneWithoutTheFlagOrAKnownReader) {
  EXPECT_EQ(htmlui::ScreenReaderNumber(false, Names{u"nvda.exe"}), 0);
  // The name must include its extension, and a filled list without a match means none.
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{u"explorer.exe", u"nvda"}), 0);
}

TEST(ScreenReaderTest, AnUnknownReaderWhenTheProcessesCannotBeListed) {
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, std::nullopt), 1);
  // An empty list is treated like a failed listing, so the flag alone gives 1.
  EXPECT_EQ(htmlui::ScreenReaderNumber(true, Names{}), 1);
}

TEST(ScreenReaderTest, TheStandInMachineAnnouncesNoScreenReader) { EXPECT_EQ(DetectScreenReader(), 0); }

}  // namespace
