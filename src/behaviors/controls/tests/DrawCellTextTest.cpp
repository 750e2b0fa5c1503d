// Cell texts on the fixed test face (every character 6 by 10 pixels; periods draw only their bottom
// row, so the top row shows the characters and the bottom row shows where the dots went).

#include <string>

#include <gtest/gtest.h>

#include "TreeListTesting.h"

namespace {

using treelisttest::TextCanvas;

struct CellCase {
  const char* name;
  std::u16string text;
  int width;
  int alignment;
  const char* topRow;
  const char* bottomRow;
};

class CellTextTable : public testing::TestWithParam<CellCase> {};

TEST_P(CellTextTable, ShowsWhatFits) {
  const CellCase& test = GetParam();
  TextCanvas canvas(48, 10);
  CSkinTreeListCtrl::DrawCellText(&canvas.dc, test.text.c_str(), RECT{0, 0, 48, 10}, test.width, test.alignment);
  EXPECT_EQ(canvas.Row(0), test.topRow);
  EXPECT_EQ(canvas.Row(9), test.bottomRow);
}

INSTANTIATE_TEST_SUITE_P(
    TestFace, CellTextTable,
    testing::Values(
        // Width 40: texts up to 32 pixels fit, drawn in 36.
        CellCase{"AFittingTextIsUnchanged", u"abcde", 40, 0, "##############################..................",
                 "##############################.................."},
        CellCase{"ALongTextKeepsWhatFitsLessOneAndDots", u"abcdefghij", 40, 0,
                 "########################........................",
                 "####################################............"},
        CellCase{"AColumnNarrowerThanACharacterShowsClippedDots", u"abc", 9, 0,
                 "................................................",
                 "#####..........................................."},
        CellCase{"NoRoomAtAllDrawsNothing", u"abc", 4, 0, "................................................",
                 "................................................"},
        CellCase{"AlignedLeft", u"ab", 40, 0, "############....................................",
                 "############...................................."},
        CellCase{"AlignedRight", u"ab", 40, 1, "........................############............",
                 "........................############............"},
        CellCase{"Centred", u"ab", 40, 2, "............############........................",
                 "............############........................"},
        CellCase{"AnAmpersandIsACharacter", u"a&b", 40, 0, "##################..............................",
                 "##################.............................."}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST(CellText, ASurrogatePairIsCutWhole) {
  TextCanvas canvas(48, 10);
  // The character outside the basic plane measures as two boxes here. Cutting "ef" leaves 30 pixels, one
  // unit more would leave half a character of 24: both halves go, and one character more before the dots.
  CSkinTreeListCtrl::DrawCellText(&canvas.dc, u"abc\U0001F600ef", RECT{0, 0, 48, 10}, 32, 0);
  EXPECT_EQ(canvas.Row(0), "############....................................");
}

TEST(CellText, AVerticallyCentredTextInATallRow) {
  TextCanvas canvas(48, 24);
  CSkinTreeListCtrl::DrawCellText(&canvas.dc, u"ab", RECT{0, 0, 48, 24}, 40, 0);
  EXPECT_EQ(canvas.Row(6), std::string(48, '.'));
  EXPECT_EQ(canvas.Row(7), "############....................................");
  EXPECT_EQ(canvas.Row(16), "############....................................");
  EXPECT_EQ(canvas.Row(17), std::string(48, '.'));
}

}  // namespace
