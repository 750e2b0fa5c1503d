/*
 * Drives the chest's data file steps against real files and compares bytes, error codes and the
 * size and next number kept in the index. Most tests write a plain source, let the store turn it
 * into a numbered data file with an eight-byte header and a scrambled body, then extract it to a
 * second path and compare. The steps report failure by throwing a DWORD, which a small helper
 * turns into a value to compare. The fixture opens the store and loads its index before each test,
 * since the steps are called directly here.
 */
#include "chest/store/ChestDataFile.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChestStoreFixture.h"
#include "chest/store/ChestEntryFiles.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "fs/WriteBudget.h"
#include "suite/common/SimpleCode.h"

namespace {

using chest_testing::kFolder;

constexpr const char16_t* kSource = u"C:\\in\\file";
constexpr const char16_t* kTarget = u"C:\\out\\deeper\\file";

// The i / 251 term keeps blocks from being alike: byte 0 is 0, while byte 65536 is 261 & 0xFF = 5.
// With i * 7 alone the bytes would repeat every 256, and a block written twice or out of order
// would go unnoticed.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  }
  return bytes;
}

std::string Inverted(std::string bytes) {
  for (char& byte : bytes) {
    byte = static_cast<char>(~byte);
  }
  return bytes;
}

// Only a thrown DWORD becomes the result; an exception of another type passes through and fails
// the test.
template <typename Step>
DWORD Code(Step step) {
  try {
    step();
    return ERROR_SUCCESS;
  } catch (DWORD code) {
    return code;
  }
}

class ChestDataFileTest : public chest_testing::ChestStoreFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
    chestLoadList();
  }
  void TearDown() override { chestFreeList(); }
};

TEST_F(ChestDataFileTest, FilesOfEverySizeComeBackAsTheyWent) {
  // The sizes sit on both sides of the 65536-byte block limit, plus the empty file and three full
  // blocks with a rest of 5 bytes.
  for (const size_t size : {0u, 1u, 65535u, 65536u, 65537u, 3u * 65536u + 5u}) {
    const std::string plain = Pattern(size);
    WriteFile(kSource, plain);
    chestWriteDataFile(7, kSource);
    const std::string stored = ReadFile(DataFile(7));
    ASSERT_EQ(stored.size(), size + 8) << size;
    EXPECT_EQ(stored.substr(0, 8), "-chest- ");
    chestExtractDataFile(7, kTarget);
    EXPECT_EQ(ReadFile(kTarget), plain) << size;
  }
}

TEST_F(ChestDataFileTest, EachBlockIsScrambledByItselfIntoNeitherThePlainNorTheInvertedBytes) {
  const std::string plain = Pattern(65536 + 300);
  WriteFile(kSource, plain);
  chestWriteDataFile(7, kSource);
  const std::string scrambled = ReadFile(DataFile(7)).substr(8);
  EXPECT_NE(scrambled, plain);
  EXPECT_NE(scrambled, Inverted(plain));
  std::string secondBlock = plain.substr(65536);
  // The block is scrambled in place as a buffer of its own, starting afresh. It equals the stored
  // bytes only if the store carries no state over from the first block.
  cyphSimpleCode(secondBlock.data(), static_cast<DWORD>(secondBlock.size()), 0, 0);
  EXPECT_EQ(scrambled.substr(65536), secondBlock);
}

TEST_F(ChestDataFileTest, AFileWithoutTheHeaderReadsBackInverted) {
  // Inverting on disk means that none of these files starts with the header: 's' (0x73) is stored
  // as 0x8C. The 70000 bytes also take this path across a block limit.
  for (const std::string& plain : {std::string("short"), std::string(""), Pattern(70000), std::string("-chest-")}) {
    WriteFile(DataFile(9), Inverted(plain));
    chestExtractDataFile(9, kTarget);
    EXPECT_EQ(ReadFile(kTarget), plain) << plain.size();
  }
}

TEST_F(ChestDataFileTest, AFileTooLargeForAnEntryIsRefusedBeforeAnythingIsWritten) {
  WriteFile(kSource, "");
  // With the header of 8 the data file would be 0x100000000 bytes long, one more than a DWORD can
  // count.
  std::filesystem::resize_file(Host(kSource), 0x100000000ull - 8);
  const std::u16string indexBefore = IndexValue(u"NewId");
  EXPECT_EQ(Code([] { chestWriteDataFile(5, kSource); }), ERROR_FILE_TOO_LARGE);
  EXPECT_EQ(Code([] { chestAddFileEntry(kSource, nullptr, 0); }), ERROR_FILE_TOO_LARGE);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host(kFolder)), {}), 1) << "only the index";
  EXPECT_EQ(IndexValue(u"NewId"), indexBefore);
}

TEST_F(ChestDataFileTest, WhatAFailedWriteOrExtractionBeganIsDeleted) {
  WriteFile(kSource, Pattern(1000));
  {
    // The budget is smaller than the 1008 bytes to be written, so the failure comes after the file
    // was begun. It ends with its block, so that the next write succeeds.
    fs::WriteBudget budget(100);
    EXPECT_EQ(Code([] { chestWriteDataFile(3, kSource); }), ERROR_DISK_FULL);
  }
  EXPECT_FALSE(std::filesystem::exists(Host(DataFile(3))));

  chestWriteDataFile(3, kSource);
  {
    fs::WriteBudget budget(100);
    EXPECT_EQ(Code([] { chestExtractDataFile(3, kTarget); }), ERROR_DISK_FULL);
  }
  EXPECT_FALSE(std::filesystem::exists(Host(kTarget)));
  EXPECT_EQ(Code([] { chestExtractDataFile(4, kTarget); }), ERROR_FILE_NOT_FOUND);
}

TEST_F(ChestDataFileTest, AdditionsCountTheHeaderDeletionsOnlyWhatWentAndExtractionsNothing) {
  WriteFile(kSource, Pattern(100));
  // The total grows by 100 + 8 = 108, then by 8 for the empty file, giving 116. Two additions move
  // the next number to 3.
  const DWORD first = chestAddFileEntry(kSource, nullptr, 0);
  EXPECT_EQ(chestGetSize(), 108u);
  WriteFile(kSource, "");
  const DWORD second = chestAddFileEntry(kSource, nullptr, 0);
  EXPECT_EQ(ReadFile(DataFile(second)), "-chest- ");
  EXPECT_EQ(chestGetSize(), 116u);
  EXPECT_EQ(IndexValue(u"NewId"), u"00000003");

  const std::string index = ReadFile(u"C:\\Chest\\index.xml");
  chestExtractDataFile(first, kTarget);
  EXPECT_EQ(chestGetSize(), 116u);
  EXPECT_EQ(ReadFile(u"C:\\Chest\\index.xml"), index);

  // Takes off the 108 bytes of the first file, leaving 8. The second attempt finds no file, so it
  // must not take them off again.
  EXPECT_TRUE(chestDeleteDataFile(first));
  EXPECT_EQ(chestGetSize(), 8u);
  EXPECT_FALSE(chestDeleteDataFile(first));
  EXPECT_EQ(chestGetSize(), 8u);
  EXPECT_NE(Log().find("Error 2 in DeleteFile"), std::string::npos);
}

}  // namespace
