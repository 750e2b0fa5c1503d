/*
 * Calls the chest's service handlers directly, with one caller context marked local and one not,
 * and checks the result codes against what is left on disk. The index is read back from index.xml
 * instead of the loaded list, so a change counts only once it is saved. Additions arrive whole or
 * as a reservation that is filled in pieces and then completed, and large index listings are read
 * from a snapshot; reservations and snapshots belong to the context that began them and go when it
 * is freed.
 */
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChestStoreFixture.h"
#include "chest/service/ChestCallerContext.h"
#include "chest/service/ChestEntryHandlers.h"
#include "chest/service/ChestReadHandlers.h"
#include "chest/service/ChestTransferHandlers.h"
#include "chest/store/ChestSteps.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "fs/Drives.h"
#include "fs/Files.h"
#include "registry/Registry.h"
#include "suite/settings/Settings.h"
#include "win32/UniqueHandle.h"

namespace {

using chest_testing::kFolder;

constexpr const char16_t* kTempFolder = u"C:\\Data\\Temp";

// Gives the eight upper-case hex digits in which the index keeps its numbers, filled from the
// lowest digit backwards: 10 becomes "0000000A". The zeroed rest of the array ends the string.
std::u16string Text(DWORD number) {
  std::array<char16_t, 16> text{};
  const char16_t* digits = u"0123456789ABCDEF";
  for (int i = 7; i >= 0; --i, number >>= 4) {
    text[i] = digits[number & 0xF];
  }
  return text.data();
}

// Tests run the handlers as the hosting service does (index kept loaded) unless they say otherwise.
class ChestHandlersTest : public chest_testing::ChestStoreFixture {
 protected:
  void SetUp() override {
    // Snapshots are counted in the Temp folder below this data folder.
    RecordDataFolder(u"C:\\Data");
    ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
    chestStore().inProcess = false;
    chestLoadList();
    // Only this context may change the chest; remote_ keeps its default and stands for a caller
    // from elsewhere.
    local_->local = 1;
  }
  // A test that frees a context itself must set the member to null, or it would be freed a second
  // time here.
  void TearDown() override {
    chestFreeList();
    chestFreeContext(local_);
    chestFreeContext(remote_);
  }

  // An entry with a data file of `content` and the values after "ChestId".
  static void AddEntry(DWORD number, const std::vector<ChestValuePair>& values, const std::string& content = "data") {
    // The content goes to disk as it stands, neither scrambled nor given a header, and is not
    // added to the index's Size. A test that checks the total after deletions has to set it first.
    chestAddEntry(number, values.data(), static_cast<DWORD>(values.size()));
    chestSaveIndex();
    WriteFile(DataFile(number), content);
  }

  static bool HasEntry(DWORD number) { return EntriesNumbered(number) != 0; }

  // Counts instead of stopping at the first match, so that a number listed twice shows up as 2.
  static size_t EntriesNumbered(DWORD number) {
    IkdwObjectList list(u"ChestEntry", (std::u16string(kFolder) + u"\\index.xml").c_str());
    kdwPosition position = nullptr;
    size_t count = 0;
    // Each object handed out is owned by the unique_ptr, and a null one ends the loop. The
    // position carries the place in the list from call to call.
    for (std::unique_ptr<IkdwObject> entry(list.EnumObjects(position)); entry;
         entry.reset(list.EnumObjects(position))) {
      std::array<char16_t, 16> id{};
      entry->GetValue(u"ChestId", id.data(), static_cast<DWORD>(id.size()), u"");
      count += id.data() == Text(number) ? 1 : 0;
    }
    return count;
  }

  static std::u16string EntryValue(DWORD number, const char16_t* name) {
    IkdwObjectList list(u"ChestEntry", (std::u16string(kFolder) + u"\\index.xml").c_str());
    kdwPosition position = nullptr;
    for (std::unique_ptr<IkdwObject> entry(list.EnumObjects(position)); entry;
         entry.reset(list.EnumObjects(position))) {
      std::array<char16_t, 64> id{};
      entry->GetValue(u"ChestId", id.data(), static_cast<DWORD>(id.size()), u"");
      if (id.data() == Text(number)) {
        std::array<char16_t, 64> value{};
        entry->GetValue(name, value.data(), static_cast<DWORD>(value.size()), u"<none>");
        return value.data();
      }
    }
    return u"<no entry>";
  }

  static size_t SnapshotsLeft() {
    const std::filesystem::path temp = Host(kTempFolder);
    // The folder may not exist before the first snapshot, and directory_iterator throws on a
    // missing folder.
    if (!std::filesystem::exists(temp)) {
      return 0;
    }
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(temp), {}));
  }

  static bool Exists(const std::u16string& windowsPath) { return std::filesystem::exists(Host(windowsPath)); }

  ChestCallerContext* local_ = new ChestCallerContext;
  ChestCallerContext* remote_ = new ChestCallerContext;
};

TEST_F(ChestHandlersTest, DeletingNumbersDeletesOnlyThoseWithEntriesAndTheirDataFiles) {
  for (const DWORD number : {6, 7, 8, 10}) {
    AddEntry(number, {});
  }
  // Four data files of 4 bytes each, which AddEntry did not count.
  chestSetSize(16);
  chestSaveIndex();
  // Neighbours, the first and the last entry, in an order of their own.
  const std::array<DWORD, 5> numbers = {5, 7, 9, 10, 6};
  // 5 and 9 have no entry and are passed over without an error. The other three take 12 bytes off
  // the 16, which leaves 4.
  EXPECT_EQ(s_DelFile(numbers.data(), static_cast<DWORD>(numbers.size())), ERROR_SUCCESS);
  for (const DWORD number : {6, 7, 10}) {
    EXPECT_FALSE(HasEntry(number)) << number;
    EXPECT_FALSE(Exists(DataFile(number))) << number;
  }
  EXPECT_TRUE(HasEntry(8));
  EXPECT_TRUE(Exists(DataFile(8)));
  EXPECT_EQ(IndexValue(u"Size"), u"4");
}

TEST_F(ChestHandlersTest, SettingAValueKeepsTheOthersAndRefusesMissingEntriesAndTheNumber) {
  const std::vector<ChestValuePair> values = {{u"OrigFileName", u"a.exe"}, {u"Comment", u"old"}};
  AddEntry(7, values);
  EXPECT_EQ(s_SetValue(local_, 7, u"Comment", u"new"), ERROR_SUCCESS);
  EXPECT_EQ(EntryValue(7, u"Comment"), u"new");
  EXPECT_EQ(EntryValue(7, u"OrigFileName"), u"a.exe");
  EXPECT_EQ(s_SetValue(local_, 8, u"Comment", u"x"), ERROR_FILE_NOT_FOUND);
  // The number ties an entry to its data file, so it cannot be changed as a value; the entry must
  // still be found under 7 afterwards.
  EXPECT_EQ(s_SetValue(local_, 7, u"ChestId", u"00000008"), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(HasEntry(7));
  EXPECT_EQ(EntryValue(7, u"Comment"), u"new");
}

TEST_F(ChestHandlersTest, RestoringWritesOnlyAllowedEntriesToSoundPlaces) {
  struct Case {
    std::vector<ChestValuePair> values;
    DWORD expected;
    const char16_t* written;
  };
  // A folder works with or without its closing backslash, and a missing "Restore" counts as "yes".
  // Refused are a parent step in the name or the folder, a colon in the name, a relative folder
  // and a missing one. For a refused case, the last member is the path that would appear if the
  // check were left out.
  const Case cases[] = {
      {{{u"OrigFolder", u"C:\\back"}, {u"OrigFileName", u"a.txt"}}, ERROR_SUCCESS, u"C:\\back\\a.txt"},
      {{{u"OrigFolder", u"C:\\back\\"}, {u"OrigFileName", u"b.txt"}}, ERROR_SUCCESS, u"C:\\back\\b.txt"},
      {{{u"OrigFolder", u"C:\\back"}, {u"OrigFileName", u"c.txt"}, {u"Restore", u"yes"}},
       ERROR_SUCCESS,
       u"C:\\back\\c.txt"},
      {{{u"OrigFolder", u"C:\\back"}, {u"OrigFileName", u"d.txt"}, {u"Restore", u"no"}}, 3, u"C:\\back\\d.txt"},
      {{{u"OrigFolder", u"C:\\back"}, {u"OrigFileName", u"..\\e.txt"}}, ERROR_INVALID_PARAMETER, u"C:\\e.txt"},
      {{{u"OrigFolder", u"C:\\dots"}, {u"OrigFileName", u".."}}, ERROR_INVALID_PARAMETER, u"C:\\dots"},
      {{{u"OrigFolder", u"C:\\back"}, {u"OrigFileName", u"f:g"}}, ERROR_INVALID_PARAMETER, u"C:\\back\\f"},
      {{{u"OrigFolder", u"C:\\back\\..\\up"}, {u"OrigFileName", u"h.txt"}}, ERROR_INVALID_PARAMETER, u"C:\\up\\h.txt"},
      {{{u"OrigFolder", u"back"}, {u"OrigFileName", u"i.txt"}}, ERROR_INVALID_PARAMETER, u"C:\\back\\i.txt"},
      {{{u"OrigFileName", u"j.txt"}}, ERROR_INVALID_PARAMETER, u"C:\\j.txt"},
  };
  DWORD number = 0x10;
  for (const Case& test : cases) {
    // The data file is the bare header, so a successful restore creates an empty file, and its
    // existence is all that is checked.
    AddEntry(number, test.values, "-chest- ");
    EXPECT_EQ(s_RestoreFile(local_, number), test.expected) << number;
    EXPECT_EQ(Exists(test.written), test.expected == ERROR_SUCCESS) << number;
    // Restoring copies the file out; the entry stays in the chest whatever the result.
    EXPECT_TRUE(HasEntry(number));
    ++number;
  }
  EXPECT_EQ(s_RestoreFile(local_, 0x99), ERROR_FILE_NOT_FOUND);
}

TEST_F(ChestHandlersTest, TheRoomIsTheVolumesFreeBytesOrWhatTheLimitLeaves) {
  ULARGE_INTEGER free{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\Chest\\", &free, nullptr, nullptr));
  // A MaxSize of 0 sets no limit, so the answer is the volume's free space. Other programs may use
  // the disk between the two readings, hence the tolerance of 64 MB.
  ASSERT_EQ(kdw::settings::SetProperty(0, u"Chest", u"MaxSize", 0), ERROR_SUCCESS);
  EXPECT_NEAR(static_cast<double>(s_GetChestSpace()), static_cast<double>(free.QuadPart), 64.0 * 1048576);
  ASSERT_EQ(kdw::settings::SetProperty(0, u"Chest", u"MaxSize", 1), ERROR_SUCCESS);
  // The chest now holds 2097152 bytes against a limit of 1048576. The room is reported as a
  // negative number, not cut off at zero.
  chestSetSize(2 * 1048576);
  EXPECT_LT(s_GetChestSpace(), -1048576);
}

TEST_F(ChestHandlersTest, ASmallIndexComesWholeWithoutASnapshot) {
  std::vector<BYTE> buffer(65536);
  // An arbitrary mark: it must still be there afterwards, which shows that no snapshot number was
  // handed out.
  DWORD snapshot = 0x77;
  // The size goes in as the buffer's capacity and comes back as the number of bytes delivered, so
  // it has to be set again before each call.
  DWORD size = static_cast<DWORD>(buffer.size());
  EXPECT_EQ(s_GetList(local_, &snapshot, buffer.data(), 0, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), ReadFile(u"C:\\Chest\\index.xml"));
  EXPECT_EQ(snapshot, 0x77u);
  EXPECT_EQ(SnapshotsLeft(), 0u);
}

TEST_F(ChestHandlersTest, AnIndexFillingThePieceComesInTwoPiecesOfOneSnapshotThatOnlyItsCallerReads) {
  const std::string index = ReadFile(u"C:\\Chest\\index.xml");
  // A buffer of exactly the index's size comes back full, and a full piece does not tell the
  // caller that it was the last. The snapshot therefore stays until a second call delivers 0
  // bytes.
  std::vector<BYTE> buffer(index.size());
  DWORD snapshot = 0;
  DWORD size = static_cast<DWORD>(buffer.size());
  ASSERT_EQ(s_GetList(local_, &snapshot, buffer.data(), 0, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, index.size());
  EXPECT_NE(snapshot, 0u);
  EXPECT_EQ(SnapshotsLeft(), 1u);

  size = static_cast<DWORD>(buffer.size());
  // The size serves twice here, by value as the offset where the next piece starts and by address
  // as the capacity. The refusal must leave the snapshot for its owner.
  EXPECT_EQ(s_GetList(remote_, &snapshot, buffer.data(), size, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SnapshotsLeft(), 1u);

  size = static_cast<DWORD>(buffer.size());
  EXPECT_EQ(s_GetList(local_, &snapshot, buffer.data(), size, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(SnapshotsLeft(), 0u);
}

TEST_F(ChestHandlersTest, AFileInPiecesIsAddedWithItsRealSize) {
  DWORD number = 0;
  // Reserving creates the data file and hands out its number, but the entry appears only when
  // s_EndFile completes it.
  ASSERT_EQ(s_NewFile(local_, &number, 10), ERROR_SUCCESS);
  EXPECT_TRUE(Exists(DataFile(number)));
  EXPECT_FALSE(HasEntry(number));
  const std::string content = "-chest- ab";
  const auto* bytes = reinterpret_cast<const BYTE*>(content.data());
  // The pieces of 6 and 4 bytes cut through the eight-byte header, so no piece can be judged by
  // its own beginning.
  EXPECT_EQ(s_AppFile(local_, number, bytes, 6), ERROR_SUCCESS);
  EXPECT_EQ(s_AppFile(local_, number, bytes + 6, 4), ERROR_SUCCESS);
  const ChestValuePair pair{u"OrigFileName", u"a.exe"};
  EXPECT_EQ(s_EndFile(local_, number, 10, &pair, 1), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(DataFile(number)), content);
  EXPECT_EQ(EntryValue(number, u"OrigFileName"), u"a.exe");
  EXPECT_EQ(IndexValue(u"Size"), u"10");
}

TEST_F(ChestHandlersTest, ACompletionOfAnotherSizeDeletesTheFile) {
  const std::u16string sizeBefore = IndexValue(u"Size");
  DWORD number = 0;
  ASSERT_EQ(s_NewFile(local_, &number, 10), ERROR_SUCCESS);
  const std::string content = "-chest- ";
  EXPECT_EQ(s_AppFile(local_, number, reinterpret_cast<const BYTE*>(content.data()), 8), ERROR_SUCCESS);
  // 10 bytes are declared but only 8 arrived. The completion then removes the data file and leaves
  // the total alone.
  EXPECT_EQ(s_EndFile(local_, number, 10, nullptr, 0), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(Exists(DataFile(number)));
  EXPECT_FALSE(HasEntry(number));
  EXPECT_EQ(IndexValue(u"Size"), sizeBefore);
}

TEST_F(ChestHandlersTest, AFailedPieceDeletesTheDataFileButKeepsItsNumberUsed) {
  DWORD number = 0;
  ASSERT_EQ(s_NewFile(local_, &number, 8), ERROR_SUCCESS);
  {
    // Share mode 0 shuts out every other opening of the file while this handle lives, which makes
    // the append fail. The handle closes with the block, before the file is looked for.
    const win32::UniqueHandle reader(
        CreateFileW(DataFile(number).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    const std::string content = "-chest- ";
    EXPECT_EQ(s_AppFile(local_, number, reinterpret_cast<const BYTE*>(content.data()), 8), ERROR_SHARING_VIOLATION);
  }
  EXPECT_FALSE(Exists(DataFile(number)));
  // The number is not handed out again, although nothing is stored under it.
  EXPECT_EQ(IndexValue(u"NewId"), Text(number + 1));
}

TEST_F(ChestHandlersTest, AReservationIsFinishedOnlyByItsCallerAndGoesWithItsContext) {
  // Both callers are local now, so the refusals below can only come from the reservation belonging
  // to the other context.
  remote_->local = 1;
  DWORD number = 0;
  ASSERT_EQ(s_NewFile(local_, &number, 8), ERROR_SUCCESS);
  const std::string content = "-chest- ";
  const auto* bytes = reinterpret_cast<const BYTE*>(content.data());
  EXPECT_EQ(s_AppFile(remote_, number, bytes, 8), ERROR_ACCESS_DENIED);
  EXPECT_EQ(s_EndFile(remote_, number, 0, nullptr, 0), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Exists(DataFile(number)));
  EXPECT_FALSE(HasEntry(number));

  // Freeing the context takes its unfinished reservation along, as when a caller goes away before
  // completing.
  chestFreeContext(local_);
  local_ = nullptr;
  EXPECT_FALSE(Exists(DataFile(number)));
}

TEST_F(ChestHandlersTest, AContextsRundownDeletesItsSnapshots) {
  // The exact size of the index forces a snapshot, which is still open when the context is freed.
  std::vector<BYTE> buffer(ReadFile(u"C:\\Chest\\index.xml").size());
  DWORD snapshot = 0;
  DWORD size = static_cast<DWORD>(buffer.size());
  ASSERT_EQ(s_GetList(local_, &snapshot, buffer.data(), 0, &size), ERROR_SUCCESS);
  ASSERT_EQ(SnapshotsLeft(), 1u);
  chestFreeContext(local_);
  local_ = nullptr;
  EXPECT_EQ(SnapshotsLeft(), 0u);
}

TEST_F(ChestHandlersTest, ACallerFromElsewhereMayReadAndDeleteButNotChange) {
  AddEntry(7, {{u"OrigFolder", u"C:\\back"}, {u"OrigFileName", u"a.txt"}});
  const std::string content = "-chest- ";
  const auto* bytes = reinterpret_cast<const BYTE*>(content.data());
  DWORD number = 0;
  DWORD reserved = 0;
  // A genuine reservation, so that the remote append and completion are refused for a number that
  // exists.
  ASSERT_EQ(s_NewFile(local_, &reserved, 8), ERROR_SUCCESS);
  EXPECT_EQ(s_AddFile(remote_, &number, bytes, 8, nullptr, 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(s_NewFile(remote_, &number, 8), ERROR_ACCESS_DENIED);
  EXPECT_EQ(s_AppFile(remote_, reserved, bytes, 8), ERROR_ACCESS_DENIED);
  EXPECT_EQ(s_EndFile(remote_, reserved, 0, nullptr, 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(s_SetValue(remote_, 7, u"Comment", u"x"), ERROR_ACCESS_DENIED);
  EXPECT_NE(Log().find("Error 5 in s_SetValue"), std::string::npos);
  EXPECT_EQ(EntryValue(7, u"Comment"), u"<none>");

  std::vector<BYTE> buffer(65536);
  DWORD snapshot = 0;
  DWORD size = static_cast<DWORD>(buffer.size());
  EXPECT_EQ(s_GetList(remote_, &snapshot, buffer.data(), 0, &size), ERROR_SUCCESS);
  size = static_cast<DWORD>(buffer.size());
  // Reading a file takes no context at all, so it is open to both kinds of caller. It delivers the
  // stored bytes as they are, here the 4 bytes of "data".
  EXPECT_EQ(s_GetFile(7, buffer.data(), 0, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  const DWORD seven = 7;
  EXPECT_EQ(s_DelFile(&seven, 1), ERROR_SUCCESS);
  EXPECT_FALSE(HasEntry(7));
}

TEST_F(ChestHandlersTest, AWholeFileIsAddedWithItsValuesAndCounted) {
  const std::string content = "-chest- abc";
  DWORD number = 0;
  const ChestValuePair pair{u"OrigFileName", u"a.exe"};
  // One call does what reserving, appending and completing do together: the 11 bytes, header
  // included, are stored, listed and counted, and the next number moves on.
  ASSERT_EQ(s_AddFile(local_, &number, reinterpret_cast<const BYTE*>(content.data()), 11, &pair, 1), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(DataFile(number)), content);
  EXPECT_EQ(EntryValue(number, u"OrigFileName"), u"a.exe");
  EXPECT_EQ(IndexValue(u"Size"), u"11");
  EXPECT_EQ(IndexValue(u"NewId"), Text(number + 1));
}

// The store numbers its entries: a caller's "ChestId" would list another entry's number twice and leave the new
// data file without an entry. The pair is refused as a change of it is, and nothing of the refused steps reaches
// the index, not even with the next saving.
TEST_F(ChestHandlersTest, AnAdditionNamingItsOwnNumberIsRefusedAndTheIndexStaysAsItWas) {
  AddEntry(7, {{u"OrigFileName", u"kept.txt"}});
  const std::u16string index = std::u16string(kFolder) + u"\\index.xml";
  const std::string content = "-chest- abc";
  const auto* bytes = reinterpret_cast<const BYTE*>(content.data());
  // The acceptable pair comes first, so the refusal must also hold back what was already taken
  // from the list.
  const std::array<ChestValuePair, 2> pairs{{{u"OrigFileName", u"a.exe"}, {u"ChestId", u"00000007"}}};
  const std::string before = ReadFile(index);
  DWORD number = 0;
  EXPECT_EQ(s_AddFile(local_, &number, bytes, 11, pairs.data(), 2), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ReadFile(index), before);

  DWORD reserved = 0;
  ASSERT_EQ(s_NewFile(local_, &reserved, 11), ERROR_SUCCESS);
  ASSERT_EQ(s_AppFile(local_, reserved, bytes, 11), ERROR_SUCCESS);
  // Reserving a number changes the index by itself, so the state to compare with is taken anew
  // after it.
  const std::string reservedIndex = ReadFile(index);
  EXPECT_EQ(s_EndFile(local_, reserved, 11, pairs.data(), 2), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ReadFile(index), reservedIndex);
  EXPECT_FALSE(Exists(DataFile(reserved)));

  const ChestValuePair sound{u"OrigFileName", u"b.exe"};
  // This addition saves the index again and would bring out leftovers of the refused ones. A Size
  // of 11 shows that only this file was counted.
  ASSERT_EQ(s_AddFile(local_, &number, bytes, 11, &sound, 1), ERROR_SUCCESS);
  EXPECT_EQ(IndexValue(u"Size"), u"11");
  EXPECT_EQ(EntriesNumbered(7), 1u);
  EXPECT_EQ(EntryValue(7, u"OrigFileName"), u"kept.txt");
  EXPECT_EQ(EntryValue(number, u"OrigFileName"), u"b.exe");
}

}  // namespace
