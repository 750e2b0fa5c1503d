/*
 * Tests how entry numbers are chosen and how the size limit is kept, against a real store in the
 * fixture's folder. Both fixtures open the store and then load the index by hand, because the
 * steps are called here without the operation frame that would load it. Failures arrive as thrown
 * DWORD codes, which small helpers turn into return values.
 */
#include <string>

#include <gtest/gtest.h>

#include "ChestStoreFixture.h"
#include "chest/store/ChestEntryFiles.h"
#include "chest/store/ChestFailure.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "suite/settings/Settings.h"

namespace {

using chest_testing::kFolder;

class ChestAllocationTest : public chest_testing::ChestStoreFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
    chestLoadList();
  }
  void TearDown() override { chestFreeList(); }

  // A thrown code comes back in place of a number, so a failed allocation shows as a mismatch in
  // its row and the other rows still run.
  static DWORD Allocate() {
    try {
      return chestAllocId();
    } catch (DWORD code) {
      return code;
    }
  }

  // Takes the id as raw text, so that entries can hold forms the store itself does not write, such
  // as "2A" without its zeros.
  static void AddEntryHolding(const char16_t* id) {
    IkdwObject entry(true);
    entry.SetValue(u"ChestId", id);
    chestStore().list->InsertObject(entry);
  }
};

TEST_F(ChestAllocationTest, NumbersThatDataFilesOrEntriesHoldAreSkipped) {
  struct Case {
    const char16_t* newId;
    std::vector<const char16_t*> dataFiles;
    std::vector<const char16_t*> entries;
    DWORD expected;
  };
  // The rows cover a free start, numbers held by files in either case or by entries, starts that
  // cannot be read, and the way round the end: with FFFFFFFF, 1 and 2 taken the answer is 3.
  const Case cases[] = {
      {u"0000002A", {}, {}, 0x2A},
      {u"0000002A", {u"0000002A", u"0000002B"}, {}, 0x2C},
      {u"0000002A", {u"0000002a"}, {u"0000002B"}, 0x2C},
      {u"0000002A", {}, {u"2A", u"0000002B", u"not a number"}, 0x2C},
      {u"nothing", {}, {}, 1},
      {u"", {u"00000001"}, {}, 2},
      {u"00000000", {}, {}, 1},
      {u"FFFFFFFF", {}, {}, 0xFFFFFFFF},
      {u"FFFFFFFF", {u"FFFFFFFF"}, {}, 1},
      {u"FFFFFFFF", {u"FFFFFFFF", u"00000001"}, {u"00000002"}, 3},
  };
  for (const Case& test : cases) {
    // Files of the previous row would count as taken numbers. The index needs no file here, since
    // each row builds its list in memory.
    for (const auto& entry : std::filesystem::directory_iterator(Host(kFolder))) {
      std::filesystem::remove_all(entry.path());
    }
    chestStore().list = std::make_unique<IkdwObjectList>(u"ChestEntry", true);
    chestStore().list->SetValue(u"NewId", test.newId);
    for (const char16_t* name : test.dataFiles) {
      WriteFile(std::u16string(kFolder) + u"\\" + name, "data");
    }
    for (const char16_t* id : test.entries) {
      AddEntryHolding(id);
    }
    EXPECT_EQ(Allocate(), test.expected) << std::string(test.newId,
                                                        test.newId + std::char_traits<char16_t>::length(test.newId));
  }
}

TEST_F(ChestAllocationTest, WithEveryNumberTakenAllocationFails) {
  chestSetNewId(0x1234);
  DWORD code = 0;
  try {
    chestAllocId([](DWORD) -> DWORD { return 0; });
  } catch (DWORD thrown) {
    code = thrown;
  }
  EXPECT_EQ(code, ERROR_DISK_FULL);
  // Only numbers below the start are left: the search comes round to them.
  EXPECT_EQ(chestAllocId([](DWORD from) -> DWORD { return from == 1 ? 7 : 0; }), 7u);
  // The second round may only give numbers below the start: 1234 is the start itself, so it is
  // refused.
  EXPECT_THROW(chestAllocId([](DWORD from) -> DWORD { return from == 1 ? 0x1234 : 0; }), DWORD);
}

class ChestQuotaTest : public chest_testing::ChestStoreFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
    chestLoadList();
  }
  void TearDown() override { chestFreeList(); }

  static void SetMaxSize(int32_t megabytes) {
    ASSERT_EQ(kdw::settings::SetProperty(0, u"Chest", u"MaxSize", megabytes), ERROR_SUCCESS);
  }

  DWORD Add(size_t bytes) {
    WriteFile(u"C:\\in\\file", std::string(bytes, 'x'));
    try {
      return chestAddFileEntry(u"C:\\in\\file", nullptr, 0) != 0 ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
    } catch (DWORD code) {
      return code;
    }
  }

  static uint64_t IndexSize() { return std::filesystem::file_size(Host(u"C:\\Chest\\index.xml")); }
};

TEST_F(ChestQuotaTest, TheLimitIsReadAtEachUseAndPassingItByOneByteWritesNothing) {
  constexpr uint64_t kMegabyte = 1048576;
  SetMaxSize(0);
  EXPECT_EQ(Add(3 * kMegabyte), ERROR_SUCCESS) << "0 is no limit";
  // The first file already counts 3 megabytes and 8 bytes, so under this limit not even one byte
  // more fits.
  SetMaxSize(3);
  EXPECT_EQ(Add(1), ERROR_DISK_FULL) << "the limit changed since the last addition";
  SetMaxSize(4);
  const uint64_t indexBefore = IndexSize();
  // The last 8 are the header that the data file puts before the content. What is left fills the
  // limit to the byte, given the index size measured just before.
  const uint64_t room = 4 * kMegabyte - indexBefore - chestGetSize() - 8;
  EXPECT_EQ(Add(room + 1), ERROR_DISK_FULL);
  // The first file took number 1, so a refused addition that had written anything would have left
  // it under 2.
  EXPECT_FALSE(std::filesystem::exists(Host(DataFile(2))));
  EXPECT_EQ(chestGetSize(), 3 * kMegabyte + 8);
  EXPECT_EQ(Add(room), ERROR_SUCCESS) << "exactly at the limit";
  EXPECT_EQ(chestGetSize(), 4 * kMegabyte - indexBefore);
}

}  // namespace
