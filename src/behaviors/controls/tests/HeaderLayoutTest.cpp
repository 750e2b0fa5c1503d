/*
 * Checks how a header's column widths and sort state are saved to and loaded from a named UI
 * value. Saving is triggered by SaveState or by destroying the list, and the tests then read the
 * stored bytes back by offset. Loading goes the other way, from a record placed in the application
 * object through the skinning of the list into the header's fields. The application object also
 * logs its calls, so a test can tell that nothing was saved or loaded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SkinListTesting.h"
#include "behaviors/controls/ListLayoutRecord.h"

namespace {

using skinlisttest::kListId;
using skinlisttest::SavedLayout;
using skinlisttest::SkinListHost;
using skinlisttest::WordAt;
using testing::ElementsAre;
using testing::IsEmpty;

class HeaderLayoutTest : public testing::Test {
 protected:
  SkinListHost host_;
  // Refers into host_, which therefore has to be declared, and so constructed, before it.
  CSkinHeaderCtrl& header_ = host_.list.Header();
};

TEST_F(HeaderLayoutTest, TheRecordHoldsTheWidthsTheSortStateAndTheCount) {
  host_.Skin();
  host_.AddColumns({50, 60, 70});
  header_.sortColumn = 2;
  header_.sortDirection = 0;
  header_.SaveState();

  const std::vector<uint8_t> saved = SavedLayout(host_.app, kListId);
  ASSERT_EQ(saved.size(), 112u);
  EXPECT_EQ(WordAt(saved, 0), 50);
  EXPECT_EQ(WordAt(saved, 4), 60);
  EXPECT_EQ(WordAt(saved, 8), 70);
  // Offset 12 is column 3, the first without a width of its own, and offset 96 is the last of the
  // 25 entries.
  EXPECT_EQ(WordAt(saved, 12), 0) << "entries past the count are 0";
  EXPECT_EQ(WordAt(saved, 96), 0);
  EXPECT_EQ(WordAt(saved, 100), 2);
  EXPECT_EQ(WordAt(saved, 104), 0);
  EXPECT_EQ(WordAt(saved, 108), 3);
  EXPECT_THAT(host_.app.Calls(u"SaveUiValue"), ElementsAre(u"ListView_1201, 112"));
}

TEST_F(HeaderLayoutTest, DestroyingTheListSavesItsLayout) {
  host_.Skin();
  host_.AddColumns({80});
  // SaveState is not called here; the destruction itself has to save while the columns can still
  // be read.
  host_.list.DestroyWindow();
  const std::vector<uint8_t> saved = SavedLayout(host_.app, kListId);
  ASSERT_EQ(saved.size(), 112u);
  EXPECT_EQ(WordAt(saved, 0), 80);
  EXPECT_EQ(WordAt(saved, 104), -1) << "no sort chosen";
}

TEST_F(HeaderLayoutTest, AHiddenColumnKeepsTheWidthItHad) {
  host_.Skin();
  host_.AddColumns({50, 60, 70});
  // Remembers two widths for three columns: hidden column 1 falls back to its 60, while column 2
  // has no entry to fall back to.
  header_.savedWidths = {50, 60};
  host_.list.SetColumnWidth(1, 0);
  host_.list.SetColumnWidth(2, 0);
  header_.SaveState();
  const std::vector<uint8_t> saved = SavedLayout(host_.app, kListId);
  EXPECT_EQ(WordAt(saved, 4), 60);
  EXPECT_EQ(WordAt(saved, 8), 0) << "a hidden column without a remembered width stays 0";
}

TEST_F(HeaderLayoutTest, ThirtyColumnsSaveTheFirstTwentyFive) {
  host_.Skin();
  std::vector<int> widths;
  for (int column = 0; column < 30; ++column) {
    widths.push_back(10 + column);
  }
  host_.AddColumns(widths);
  header_.SaveState();
  const std::vector<uint8_t> saved = SavedLayout(host_.app, kListId);
  ASSERT_EQ(saved.size(), 112u);
  // Offset 96 holds column 24, whose width is 10 + 24 = 34; the count is cut to 25 as well.
  EXPECT_EQ(WordAt(saved, 96), 34);
  EXPECT_EQ(WordAt(saved, 108), 25);
}

TEST_F(HeaderLayoutTest, InitSkinRestoresTheWidthsAndTheSortState) {
  ListLayoutRecord record;
  record.widths[0] = 120;
  record.widths[1] = 0;
  record.widths[2] = 44;
  // Lies beyond the count of 3, so it must not turn up among the restored widths.
  record.widths[3] = 99;
  record.count = 3;
  record.sortColumn = 2;
  record.sortDirection = 1;
  const ListLayoutRecord::Bytes bytes = record.ToBytes();
  // Has to be in place before Skin, which is what loads it.
  host_.app.values[u"ListView_1201"].assign(bytes.begin(), bytes.end());

  host_.Skin();
  EXPECT_THAT(header_.savedWidths, ElementsAre(120, 0, 44)) << "only the stored count";
  EXPECT_EQ(header_.sortColumn, 2);
  EXPECT_EQ(header_.sortDirection, 1);
  EXPECT_THAT(host_.app.Calls(u"LoadUiValue"), ElementsAre(u"ListView_1201, 112"));
}

TEST_F(HeaderLayoutTest, AMissingRecordChangesNothing) {
  header_.savedWidths = {7};
  host_.Skin();
  EXPECT_THAT(header_.savedWidths, ElementsAre(7));
  EXPECT_EQ(header_.sortDirection, -1);
}

TEST_F(HeaderLayoutTest, AHeaderWithoutOwnerSavesAndLoadsNothing) {
  CSkinHeaderCtrl header;
  header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host_.parent, 77);
  HDITEMW item{.mask = HDI_WIDTH, .cxy = 40};
  header.InsertItem(0, &item);
  // A full-sized record waits under id 0. Its bytes are all 1, so loading it would change
  // sortDirection from -1.
  host_.app.values[u"ListView_0"] = std::vector<uint8_t>(112, 1);
  header.LoadState();
  header.SaveState();
  header.DestroyWindow();
  EXPECT_THAT(header.savedWidths, IsEmpty());
  EXPECT_EQ(header.sortDirection, -1);
  EXPECT_THAT(host_.app.Calls(u"SaveUiValue"), IsEmpty());
  EXPECT_THAT(host_.app.Calls(u"LoadUiValue"), IsEmpty());
}

}  // namespace
