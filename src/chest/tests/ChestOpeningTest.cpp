/*
 * Opens the chest store on folders in different states and checks what it leaves behind: the index
 * beside the data files, the recorded size and first number, the set-aside copies and the log.
 * Each test writes its starting files under the fixture's temporary prefix, calls chestServInit
 * and then reads the result back from disk with IndexValue, ReadFile or Log. Several tests call
 * chestServInit a second time on the same folder to see how an existing index or backup is
 * treated.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ChestStoreFixture.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace {

using chest_testing::kFolder;

class ChestOpeningTest : public chest_testing::ChestStoreFixture {};

TEST_F(ChestOpeningTest, ATrailingBackslashIsDroppedAndTheIndexLiesBesideTheDataFiles) {
  ASSERT_EQ(chestServInit(u"C:\\Chest\\"), ERROR_SUCCESS);
  EXPECT_EQ(chestStore().folder, u"C:\\Chest");
  EXPECT_EQ(chestStore().indexPath, u"C:\\Chest\\index.xml");
  // A data file is named after its number in eight upper-case hexadecimal digits, padded with
  // zeros.
  EXPECT_EQ(DataFile(0x2A), u"C:\\Chest\\0000002A");
  EXPECT_TRUE(std::filesystem::is_regular_file(Host(u"C:\\Chest\\index.xml")));
  // Opening leaves no entry list in memory; a caller that needs one runs chestLoadList afterwards.
  EXPECT_EQ(chestStore().list, nullptr);
}

TEST_F(ChestOpeningTest, ANewFolderGetsAnIndexWhoseFirstNumberIsOne) {
  ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
  EXPECT_EQ(IndexValue(u"NewId"), u"00000001");
  EXPECT_EQ(IndexValue(u"Size"), u"0");
}

TEST_F(ChestOpeningTest, DataFilesWithoutAnIndexAreCountedButTheIndexByItsExactNameAndFoldersAreNot) {
  WriteFile(u"C:\\Chest\\0000002A", std::string(100, 'a'));
  WriteFile(u"C:\\Chest\\0000002B", std::string(28, 'b'));
  // Lies one level down, so its 1000 bytes must stay out of the count: 100 + 28 = 128.
  WriteFile(u"C:\\Chest\\sub\\00000001", std::string(1000, 'c'));
  ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
  EXPECT_EQ(IndexValue(u"Size"), u"128");
  EXPECT_EQ(IndexValue(u"NewId"), u"00000001");

  // An index whose count is 0 is counted again at each opening; under another case its name is a file like any.
  const std::string index = ReadFile(u"C:\\Chest\\index.xml");
  std::filesystem::remove(Host(u"C:\\Chest\\index.xml"));
  std::string zeroed = index;
  // Five is the length of ">128<"; the angle brackets keep the match to an element's whole text.
  zeroed.replace(zeroed.find(">128<"), 5, ">0<");
  WriteFile(u"C:\\Chest\\INDEX.XML", zeroed);
  ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
  // The two data files still give 128, and the differently cased index now adds its own length.
  EXPECT_EQ(IndexValue(u"Size"), crt::Utf8ToUtf16(std::to_string(128 + zeroed.size())));
}

TEST_F(ChestOpeningTest, ACountOtherThanZeroIsTrusted) {
  ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
  chestLoadList();
  // A count that matches no file on disk shows whether the next opening keeps it or counts again:
  // the 100-byte file added below would otherwise give 100.
  chestSetSize(5);
  chestSaveIndex();
  chestFreeList();
  WriteFile(u"C:\\Chest\\0000002A", std::string(100, 'a'));
  ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
  EXPECT_EQ(IndexValue(u"Size"), u"5");
}

TEST_F(ChestOpeningTest, AnUnreadableIndexSetsTheWholeChestAsideAndAnEmptyOneBegins) {
  WriteFile(u"C:\\Chest\\index.xml", "<broken");
  WriteFile(u"C:\\Chest\\0000002A", "first chest");
  ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
  EXPECT_NE(Log().find("Recreating chest"), std::string::npos);
  EXPECT_EQ(ReadFile(u"C:\\Chest.bak\\index.xml"), "<broken");
  EXPECT_EQ(ReadFile(u"C:\\Chest.bak\\0000002A"), "first chest");
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\Chest\\0000002A")));
  EXPECT_EQ(IndexValue(u"NewId"), u"00000001");
  EXPECT_EQ(IndexValue(u"Size"), u"0");

  // With "C:\Chest.bak" already taken, the older backup moves on to "C:\Chest.bak.1" and the
  // newest chest takes the plain name, so neither is overwritten.
  WriteFile(u"C:\\Chest\\index.xml", "<broken again");
  WriteFile(u"C:\\Chest\\0000002B", "second chest");
  ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(u"C:\\Chest.bak.1\\0000002A"), "first chest");
  EXPECT_EQ(ReadFile(u"C:\\Chest.bak\\0000002B"), "second chest");
  EXPECT_EQ(ReadFile(u"C:\\Chest.bak\\index.xml"), "<broken again");
  EXPECT_NE(Log().find("C:\\Chest.bak.1"), std::string::npos);
}

TEST_F(ChestOpeningTest, AFolderWhoseDataFilePathsWouldPass259CharactersIsRefused) {
  // The drive part has 3 characters and the name 247, which makes 250. A backslash and eight
  // digits bring a data file's path to 259, the longest accepted; one more letter gives 260.
  const std::u16string longest = u"C:\\" + std::u16string(250 - 3, u'f');
  ASSERT_EQ(longest.size() + 9, 259u);
  EXPECT_EQ(chestServInit(longest.c_str()), ERROR_SUCCESS);
  const std::u16string tooLong = longest + u"g";
  EXPECT_EQ(chestServInit(tooLong.c_str()), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_NE(Log().find("Error 206 in chestServInit"), std::string::npos);
  // The length is checked before anything is created, so a refusal leaves neither a folder nor a
  // lock.
  EXPECT_FALSE(std::filesystem::exists(Host(tooLong)));
  EXPECT_EQ(chestStore().lock, nullptr);
}

}  // namespace
