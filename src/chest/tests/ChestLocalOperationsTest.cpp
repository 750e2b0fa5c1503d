/*
 * Takes a file into the chest and back out by path, through the calls that work on the store
 * directly instead of through a caller context. The good case follows the bytes, the number and
 * the counted size; the failing cases check that no half-made file remains on either side. The
 * store is opened before each test, but the index is not loaded, as these calls need no list from
 * the test.
 */
#include "chest/service/ChestLocalOperations.h"

#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ChestStoreFixture.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"

namespace {

using chest_testing::kFolder;

constexpr const char16_t* kSource = u"C:\\in\\file.exe";
constexpr const char16_t* kTarget = u"C:\\out\\deeper\\file.exe";

// The first name is left to the caller so that one test can pass a name the index cannot hold; the
// other values stay valid.
std::array<ChestValuePair, kChestEntryValueCount> Values(const char16_t* firstName) {
  return {{{firstName, u"file.exe"},
           {u"OrigFolder", u"C:\\in"},
           {u"Restore", u"yes"},
           {u"Size", u"5"},
           {u"Virus", u"EICAR"},
           {u"Date", u"0"},
           {u"Comment", u""}}};
}

class ChestLocalOperationsTest : public chest_testing::ChestStoreFixture {
 protected:
  void SetUp() override { ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS); }

  static size_t FilesInChest() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Host(kFolder)), {}));
  }
};

TEST_F(ChestLocalOperationsTest, AnAddedFileComesBackAsItWentAndIsCountedWithItsHeader) {
  WriteFile(kSource, "hello");
  DWORD number = 0;
  ASSERT_EQ(chestAddFileLoc(&number, kSource, Values(u"OrigFileName")), ERROR_SUCCESS);
  EXPECT_NE(number, 0u);
  // 5 bytes of text and 8 of header.
  EXPECT_EQ(IndexValue(u"Size"), u"13");
  EXPECT_EQ(ReadFile(DataFile(number)).substr(0, 8), "-chest- ");
  EXPECT_EQ(chestGetFileLoc(number, kTarget), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(kTarget), "hello");
}

TEST_F(ChestLocalOperationsTest, AFailedAdditionLeavesNoDataFileAndAFailedExtractionNoTarget) {
  WriteFile(kSource, "hello");
  const size_t before = FilesInChest();
  DWORD number = 0;
  // XML allows no control character in a name, so the entry fails although the source file is
  // sound. Comparing the file counts shows that its data file did not stay behind.
  EXPECT_NE(chestAddFileLoc(&number, kSource, Values(u"Orig\x01Name")), ERROR_SUCCESS);
  EXPECT_EQ(FilesInChest(), before);
  // No entry has this number, so the extraction fails and must not leave an empty target.
  EXPECT_NE(chestGetFileLoc(0x42, kTarget), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(Host(kTarget)));
}

}  // namespace
