// The chest window's copy of an entry: how the chest's values map to its fields, and how its times read in the
// list.

#include "chest/ui/ChestEntryInfo.h"

#include <string>

#include <gtest/gtest.h>

#include "ChestListTesting.h"
#include "crt/TimeZone.h"

namespace {

// Feeds name and value pairs to an entry as the chest delivers them and checks the fields they
// land in, then the text a time gets in the list. The language module is loaded because the text
// for "novirus" comes from it.
class ChestEntryInfoTest : public chest_ui_testing::LanguageModuleTest {};

TEST_F(ChestEntryInfoTest, ValuesMapToTheirFields) {
  const std::u16string noVirus = htmlui::LanguageString(237);
  // An empty text would look like the field's default, and the "novirus" row would prove nothing.
  ASSERT_FALSE(noVirus.empty());
  const struct {
    const char16_t* name;
    const char16_t* value;
    int category;
    int restore;
    std::u16string virus;
  } rows[] = {
      {u"Category", u"vir", 1, 1, u""},      {u"Category", u"Other", 1, 1, u""},
      {u"Category", u"System", 0, 1, u""},   {u"Category", u"User", 2, 1, u""},
      {u"Category", u"Vir", 1, 1, u""},      {u"Restore", u"no", 1, 0, u""},
      {u"Restore", u"No", 1, 1, u""},        {u"Restore", u"yes", 1, 1, u""},
      {u"Virus", u"novirus", 1, 1, noVirus}, {u"Virus", u"NoVirus", 1, 1, u"NoVirus"},
      {u"Virus", u"Eicar", 1, 1, u"Eicar"},
  };
  for (const auto& row : rows) {
    // A new entry for each row, so the fields the value does not touch must show their defaults:
    // category 1, restore 1 and no virus. Case matters: "no" clears Restore, "No" does not.
    ChestEntryInfo entry;
    StoreChestValue(entry, row.name, row.value);
    const std::string what = chest_ui_testing::Narrow(std::u16string(row.name) + u"=" + row.value);
    EXPECT_EQ(entry.Category, row.category) << what;
    EXPECT_EQ(entry.Restore, row.restore) << what;
    EXPECT_EQ(entry.Virus, row.virus) << what;
    EXPECT_TRUE(entry.ExtraNames.empty()) << what;
  }
}

TEST_F(ChestEntryInfoTest, NumbersTextsAndUnknownNames) {
  ChestEntryInfo entry;
  EXPECT_EQ(entry.ChestId, 0xFFFFFFFFu);
  const struct {
    // Numbers are read up to the first character that does not fit: " -5" gives -5 and "12abc"
    // gives 12. Names must match in case too, so "filesize" goes to the extra values and leaves
    // FileSize at 4096.
    const char16_t* name;
    const char16_t* value;
  } values[] = {{u"FileSize", u"4096"},      {u"FileTime", u"1700000000"}, {u"TransferTime", u" -5"},
                {u"SubmitTime", u"12abc"},   {u"OrigFileName", u"a.exe"},  {u"OrigFolder", u"C:\\in"},
                {u"Comment", u"kept"},       {u"Origin", u"web"},          {u"filesize", u"7"},
                {u"Detected", u"2024-01-01"}};
  for (const auto& value : values) {
    StoreChestValue(entry, value.name, value.value);
  }
  EXPECT_EQ(entry.FileSize, 4096u);
  EXPECT_EQ(entry.FileTime, 1700000000);
  EXPECT_EQ(entry.TransferTime, -5);
  EXPECT_EQ(entry.SubmitTime, 12);
  EXPECT_EQ(entry.OrigFileName, u"a.exe");
  EXPECT_EQ(entry.OrigFolder, u"C:\\in");
  EXPECT_EQ(entry.Comment, u"kept");
  EXPECT_EQ(entry.ExtraNames, (std::vector<std::u16string>{u"Origin", u"filesize", u"Detected"}));
  EXPECT_EQ(entry.ExtraValues, (std::vector<std::u16string>{u"web", u"7", u"2024-01-01"}));
}

TEST_F(ChestEntryInfoTest, TimeCells) {
  // The bias is UTC minus local time in minutes, so -60 puts local time an hour ahead: time 1
  // reads 1:00:01 AM. Zero and negative times give an empty cell.
  const crt::ScopedTimeZone zone(TIME_ZONE_INFORMATION{.Bias = -60});
  const struct {
    int32_t time;
    const char16_t* cell;
  } rows[] = {{0, u""}, {-1, u""}, {-86400, u""}, {1, u"1/1/1970 1:00:01 AM"}, {1700000000, u"11/14/2023 11:13:20 PM"}};
  for (const auto& row : rows) {
    EXPECT_EQ(ChestTimeCell(row.time), row.cell) << row.time;
  }
}

}  // namespace
