/*
 * Pins down the byte layout of a saved grid layout, the name it is stored under and the width
 * styles made from it on restoring.
 */
#include "behaviors/GridLayoutRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 25 widths of 4 bytes fill bytes 0 to 99, so the sort column starts at 100, the direction at 104
// and the zero word at 108. -2 is stored as FE FF FF FF.
TEST(GridLayoutRecordTest, BytesAreLittleEndianWidthsSortColumnDirectionAndAZeroWord) {
  GridLayoutRecord record;
  record.widths[0] = 0x01020304;
  record.widths[24] = -2;
  record.sortColumn = 3;
  record.descending = true;
  const GridLayoutRecord::Bytes bytes = record.Encode();
  EXPECT_THAT(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), ElementsAre(4, 3, 2, 1));
  EXPECT_THAT(std::vector<uint8_t>(bytes.begin() + 96, bytes.begin() + 100), ElementsAre(0xFE, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(bytes[100], 3);
  EXPECT_EQ(bytes[104], 1);
  EXPECT_THAT(std::vector<uint8_t>(bytes.begin() + 108, bytes.end()), ElementsAre(0, 0, 0, 0));

  const GridLayoutRecord back = GridLayoutRecord::Decode(bytes);
  EXPECT_EQ(back.widths, record.widths);
  EXPECT_EQ(back.sortColumn, 3);
  EXPECT_TRUE(back.descending);
}

TEST(GridLayoutRecordTest, NameCarriesTheTableId) { EXPECT_EQ(GridLayoutValueName(u"files"), u"ListView_files"); }

TEST(GridLayoutRecordTest, RestoredWidthsGiveTheLastCellTheRestAndStopAtTwentyFive) {
  GridLayoutRecord record;
  record.widths[0] = 120;
  record.widths[1] = 40;
  EXPECT_THAT(RestoredWidthStyles(record, 3), ElementsAre(u"120px", u"40px", u"100%"));
  // A cell the saved layout did not know yet is restored to 0.
  EXPECT_THAT(RestoredWidthStyles(record, 1), ElementsAre(u"100%"));
  // 30 cells are cut to 25 styles, so the last cell is not among them and index 24 keeps its
  // stored 0px; with exactly 25 cells that index is the last and gets 100%.
  const std::vector<std::u16string> wide = RestoredWidthStyles(record, 30);
  ASSERT_EQ(wide.size(), 25U);
  EXPECT_EQ(wide[2], u"0px");
  EXPECT_EQ(wide[24], u"0px");
  EXPECT_THAT(RestoredWidthStyles(record, 0), IsEmpty());
  EXPECT_EQ(RestoredWidthStyles(record, 25).back(), u"100%");
}

}  // namespace
