// The chest client against the chest service of this process: handles, lists, additions in one call or in
// pieces, extraction, changes, the fallback for an older server and the refusal of callers from elsewhere.

#include "chest/ChestClient.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ChestStoreFixture.h"
#include "chest/ChestCalls.h"
#include "chest/ChestLocalMode.h"
#include "chest/service/ChestLocalOperations.h"
#include "chest/service/ChestRpcServer.h"
#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/ServerBinding.h"
#include "suite/base/StringEncoding.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"
#include "suite/settings/SettingsPassword.h"
#include "suite/settings/StoreFile.h"

namespace chest_testing {
namespace {

// The values a client sends with a new entry; only the original name differs between tests.
// "ChestId" is not among them, because chestAddEntry refuses pairs that name it.
std::array<ChestValuePair, kChestClientValueCount> Values(const char16_t* name) {
  return {{{u"FileTime", u"0"},
           {u"OrigFileName", name},
           {u"OrigFolder", u"C:\\back"},
           {u"Comment", u""},
           {u"Category", u"User"},
           {u"TransferTime", u"0"},
           {u"FileSize", u"0"}}};
}

// Bytes that show a lost, doubled or swapped piece. The first term repeats every 256 bytes and the
// second shifts it by one every 251, so byte 0 is 0 but byte 256 is 1, and the whole pattern comes
// round only after 64256 bytes.
std::string Content(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  }
  return bytes;
}

class ChestClientTest : public ChestStoreFixture {
 protected:
  void SetUp() override {
    rpcrt::SetServiceUser(getuid());
    RecordDataFolder(u"C:\\Data");
    std::filesystem::create_directories(Host(u"C:\\Data\\Temp"));
  }
  // These settings outlive the fixture object. Left as a test set them, they would make the next
  // test a caller from elsewhere or put it in local mode.
  void TearDown() override {
    rpcrt::InjectCallerTransport(TRANSPORT_TYPE_LPC);
    rpcrt::SetServiceUser(0);
    chestLocalMode = false;
  }

  HANDLE Handle() {
    HANDLE handle = nullptr;
    // EXPECT and not ASSERT, because ASSERT can only stand in a function that returns nothing.
    // After a failure the caller gets whatever handle the call left.
    EXPECT_EQ(chestGetHandle(nullptr, &handle), ERROR_SUCCESS);
    return handle;
  }

  std::vector<DWORD> Listed(HANDLE handle) {
    ChestList* list = nullptr;
    EXPECT_EQ(chestOpenList(handle, &list), ERROR_SUCCESS);
    std::vector<DWORD> numbers;
    // Any status but success ends the walk, so an error in the middle shows up as a shorter list.
    for (DWORD number = 0; chestNextFile(list, &number) == ERROR_SUCCESS;) {
      numbers.push_back(number);
    }
    EXPECT_EQ(chestCloseList(list), ERROR_SUCCESS);
    return numbers;
  }

  // Every call writes the same source file, so two threads must not use this at once; the test
  // with two clients makes files of its own.
  DWORD AddContent(HANDLE handle, const std::string& content, DWORD* number) {
    WriteFile(u"C:\\in\\file.bin", content);
    return chestAddFileRpc(handle, nullptr, number, u"C:\\in\\file.bin", Values(u"file.bin"));
  }

  size_t TemporaryFilesLeft() {
    const std::filesystem::path folder = Host(fsGetZemroTempPath());
    // A temporary folder that was never made counts as empty.
    return std::filesystem::exists(folder)
               ? static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}))
               : 0;
  }
};

TEST_F(ChestClientTest, HandlesInLocalModeWithoutServiceAndForOtherComputers) {
  // Local mode hands out a fixed handle although no service runs in this test, and freeing that
  // handle succeeds too.
  chestLocalMode = true;
  HANDLE handle = nullptr;
  EXPECT_EQ(chestGetHandle(nullptr, &handle), ERROR_SUCCESS);
  EXPECT_EQ(handle, kChestLocalHandle);
  EXPECT_EQ(chestFreeHandle(handle), ERROR_SUCCESS);
  chestLocalMode = false;

  // The handle still holds the local mode's value from above, so the null afterwards proves that a
  // failed call clears it.
  EXPECT_EQ(chestGetHandle(nullptr, &handle), kChestNoService);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(chestGetHandle(u"192.0.2.1", &handle), static_cast<DWORD>(RPC_S_PROTSEQ_NOT_SUPPORTED));
  EXPECT_NE(Log().find("Error 1703 in chestGetHandle"), std::string::npos);
}

TEST_F(ChestClientTest, FilesAreAddedWholeOrInPiecesAndComeBackAsTheyWere) {
  ChestRpcServer server(kFolder);
  const HANDLE handle = Handle();
  // With the 8 bytes of the header, 65528 makes exactly 65536 and 65529 passes it by one. 131073
  // is one more than twice 65536, and 0 is a file without content.
  for (const size_t size : {size_t{0}, size_t{65528}, size_t{65529}, size_t{131073}}) {
    SCOPED_TRACE(size);
    const std::string content = Content(size);
    DWORD number = 0;
    ASSERT_EQ(AddContent(handle, content, &number), ERROR_SUCCESS);
    // The data file is the 8-byte marker followed by the content unchanged, which is why it is 8
    // bytes longer than the source.
    EXPECT_EQ(ReadFile(DataFile(number)).substr(0, 8), "-chest- ");
    EXPECT_EQ(ReadFile(DataFile(number)).size(), size + 8);
    ASSERT_EQ(GetFileFromChestRpc(handle, number, u"C:\\out\\back.bin"), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(u"C:\\out\\back.bin"), content);
    // The same entry again without a handle: the service runs in this process, so the local call
    // finds the same store.
    ASSERT_EQ(chestGetFileLoc(number, u"C:\\out\\local.bin"), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(u"C:\\out\\local.bin"), content);
  }
  EXPECT_EQ(Listed(handle).size(), 4u);
  EXPECT_EQ(chestFreeHandle(handle), ERROR_SUCCESS);
  EXPECT_EQ(server.OpenContextCount(), 0u);
}

TEST_F(ChestClientTest, OlderDataFilesAreInvertedBackAndAFailedExtractionLeavesNoTarget) {
  ChestRpcServer server(kFolder);
  const HANDLE handle = Handle();
  std::string inverted = "old";
  // Inverting twice gives the byte back, so content stored this way must come out as "old".
  for (char& byte : inverted) {
    byte = static_cast<char>(~byte);
  }
  // Written straight into the folder, with no marker and no index entry. Extraction finds it by
  // its number alone, and the missing marker makes it an older file.
  WriteFile(DataFile(0x40), inverted);
  ASSERT_EQ(GetFileFromChestRpc(handle, 0x40, u"C:\\out\\old.bin"), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(u"C:\\out\\old.bin"), "old");
  EXPECT_NE(GetFileFromChestRpc(handle, 0x41, u"C:\\out\\missing.bin"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\out\\missing.bin")));
  chestFreeHandle(handle);
}

// The content goes beside the target and takes its place only when whole: an extraction that fails, over RPC or
// in local mode, leaves the file it was to replace byte for byte and nothing of its own in the folder.
TEST_F(ChestClientTest, AFailedExtractionLeavesTheFileItWasToReplaceAsItWas) {
  ChestRpcServer server(kFolder);
  const HANDLE handle = Handle();
  WriteFile(u"C:\\out\\kept.bin", "the old content");
  // Nothing holds number 41, so both ways of extracting fail with the target already in place.
  EXPECT_NE(GetFileFromChestRpc(handle, 0x41, u"C:\\out\\kept.bin"), ERROR_SUCCESS);
  EXPECT_NE(chestGetFileLoc(0x41, u"C:\\out\\kept.bin"), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(u"C:\\out\\kept.bin"), "the old content");
  // One file in the folder means that only the target itself is there and no partial copy beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host(u"C:\\out")), {}), 1);

  // A marker with nothing after it is a valid entry of an empty file, so this extraction succeeds
  // and replaces the old content with nothing.
  WriteFile(DataFile(0x42), "-chest- ");
  ASSERT_EQ(GetFileFromChestRpc(handle, 0x42, u"C:\\out\\kept.bin"), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(u"C:\\out\\kept.bin"), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host(u"C:\\out")), {}), 1);
  chestFreeHandle(handle);
}

TEST_F(ChestClientTest, AFileTooLargeForAnEntryIsRefusedBeforeAnyCall) {
  ChestRpcServer server(kFolder);
  const HANDLE handle = Handle();
  WriteFile(u"C:\\in\\huge.bin", "");
  // FFFFFFF8 bytes and the 8 of the header make 100000000 in hexadecimal, one more than a 32-bit
  // size can hold.
  std::filesystem::resize_file(Host(u"C:\\in\\huge.bin"), 0xFFFFFFF8ull);
  DWORD number = 0;
  EXPECT_EQ(chestAddFileRpc(handle, nullptr, &number, u"C:\\in\\huge.bin", Values(u"huge.bin")),
            static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  // The empty list shows that the refusal came before any entry was made.
  EXPECT_TRUE(Listed(handle).empty());
  chestFreeHandle(handle);
}

TEST_F(ChestClientTest, ListsReadTheValuesOfTheirCurrentEntry) {
  ChestRpcServer server(kFolder);
  const HANDLE handle = Handle();
  DWORD number = 0;
  ASSERT_EQ(AddContent(handle, "x", &number), ERROR_SUCCESS);
  ASSERT_EQ(chestSetValueRpc(handle, nullptr, number, u"Comment", u"kept"), ERROR_SUCCESS);
  EXPECT_EQ(chestSetValueRpc(handle, nullptr, number + 1, u"Comment", u"x"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  ChestList* list = nullptr;
  ASSERT_EQ(chestOpenList(handle, &list), ERROR_SUCCESS);
  std::array<char16_t, 1000> text{};
  // A new list stands before its first entry, so there is no current entry to read until
  // chestNextFile succeeds once.
  EXPECT_EQ(chestGetValue(list, u"Comment", text.data(), 1000), static_cast<DWORD>(ERROR_INVALID_DATA));
  DWORD listed = 0;
  ASSERT_EQ(chestNextFile(list, &listed), ERROR_SUCCESS);
  EXPECT_EQ(listed, number);
  EXPECT_EQ(chestGetValue(list, u"Comment", text.data(), 1000), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text.data()), u"kept");
  // With a current entry the error is a different one: the entry is there, but it has no value of
  // that name.
  EXPECT_EQ(chestGetValue(list, u"Missing", text.data(), 1000), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  kdwPosition position = nullptr;
  std::vector<std::u16string> names;
  while (chestEnumElements(list, &position, text.data()) == ERROR_SUCCESS) {
    names.emplace_back(text.data());
  }
  EXPECT_EQ(names.size(), kChestClientValueCount);
  // The entry also holds "ChestId", but the enumeration passes over it and gives only the values
  // the client sent.
  EXPECT_EQ(std::count(names.begin(), names.end(), u"ChestId"), 0);
  EXPECT_EQ(chestNextFile(list, &listed), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_EQ(chestCloseList(list), ERROR_SUCCESS);
  EXPECT_EQ(chestNextFile(nullptr, &listed), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(TemporaryFilesLeft(), 0u);
  chestFreeHandle(handle);
}

TEST_F(ChestClientTest, AFullPieceOfIndexComesInTwoCallsOfOneSnapshotAndUnnumberedEntriesArePassedOver) {
  // An index holding one entry without a usable number, since "zz" has no hexadecimal digit. It
  // must be saved before the service starts, so that the service opens this index instead of
  // beginning an empty one.
  IkdwObjectList seeded(u"ChestEntry", true);
  IkdwObject unnumbered(true);
  ASSERT_EQ(unnumbered.SetValue(u"ChestId", u"zz"), ERROR_SUCCESS);
  std::unique_ptr<IkdwObject>(seeded.InsertObject(unnumbered));
  std::filesystem::create_directories(Host(kFolder));
  ASSERT_EQ(seeded.Save((std::u16string(kFolder) + u"\\index.xml").c_str(), 0), ERROR_SUCCESS);

  int listCalls = 0;
  // The callback sees the name of each procedure called and counts only "GetList".
  ChestRpcServer server(kFolder, kChestProcedureCount,
                        [&listCalls](std::string_view procedure) { listCalls += procedure == "GetList" ? 1 : 0; });
  const HANDLE handle = Handle();
  DWORD number = 0;
  ASSERT_EQ(AddContent(handle, "x", &number), ERROR_SUCCESS);
  const size_t size = ReadFile(u"C:\\Chest\\index.xml").size();
  ASSERT_LT(size, 65536u);
  // Fills the index up to 65536 bytes. The comment was empty and each "c" adds one byte: an index
  // of 1000 bytes would get a comment of 64536 characters. The size is checked again after the
  // change, because the test means nothing if it is off by one.
  const std::u16string comment(65536 - size, u'c');
  ASSERT_EQ(chestSetValueRpc(handle, nullptr, number, u"Comment", comment.c_str()), ERROR_SUCCESS);
  ASSERT_EQ(ReadFile(u"C:\\Chest\\index.xml").size(), 65536u);

  // Only the added entry is listed; the one with "zz" is passed over without ending the list
  // early.
  EXPECT_EQ(Listed(handle), (std::vector<DWORD>{number}));
  // A first piece that comes back full does not show whether more follows, so the client has to
  // ask a second time.
  EXPECT_EQ(listCalls, 2);
  EXPECT_EQ(TemporaryFilesLeft(), 0u);
  chestFreeHandle(handle);
}

TEST_F(ChestClientTest, LocalModeListsTheStoreOfThisProcess) {
  // No service runs in this test. Opening the store marks it as used in process, so each local
  // operation loads the index itself and frees it at its end.
  ASSERT_EQ(chestServInit(kFolder), ERROR_SUCCESS);
  WriteFile(u"C:\\in\\a.txt", "a");
  DWORD number = 0;
  ASSERT_EQ(chestAddFileLoc(&number, u"C:\\in\\a.txt", Values(u"a.txt")), ERROR_SUCCESS);
  chestLocalMode = true;
  HANDLE handle = nullptr;
  ASSERT_EQ(chestGetHandle(nullptr, &handle), ERROR_SUCCESS);
  EXPECT_EQ(Listed(handle), (std::vector<DWORD>{number}));
  EXPECT_EQ(TemporaryFilesLeft(), 0u);
}

TEST_F(ChestClientTest, AnOlderServerTakesEveryChangeWithoutThePassword) {
  // The second argument limits the procedures the service offers, leaving out those that take a
  // password, so the client has to fall back to the older ones.
  ChestRpcServer server(kFolder, kChestProceduresWithoutPassword);
  const HANDLE handle = Handle();
  DWORD small = 0;
  DWORD large = 0;
  ASSERT_EQ(AddContent(handle, "small", &small), ERROR_SUCCESS);
  // 70000 bytes do not fit into one call, so the fallback is tried for an addition in pieces as
  // well as for a whole one.
  ASSERT_EQ(AddContent(handle, Content(70000), &large), ERROR_SUCCESS);
  EXPECT_EQ(chestSetValueRpc(handle, u"pw", small, u"Comment", u"c"), ERROR_SUCCESS);
  EXPECT_EQ(chestDelFileRpc(handle, u"pw", &small, 1), ERROR_SUCCESS);
  EXPECT_EQ(Listed(handle), (std::vector<DWORD>{large}));
  chestFreeHandle(handle);
}

TEST_F(ChestClientTest, ACallerFromElsewhereMayReadAndDeleteButNotAdd) {
  ChestRpcServer server(kFolder);
  const HANDLE local = Handle();
  DWORD number = 0;
  // Added before the transport changes, because a caller from elsewhere could not make the entry
  // that the later steps read and delete.
  ASSERT_EQ(AddContent(local, "content", &number), ERROR_SUCCESS);
  rpcrt::InjectCallerTransport(TRANSPORT_TYPE_CN);
  const HANDLE remote = Handle();
  DWORD other = 0;
  // The password is checked first: without a right one, additions of either kind and changes end
  // here, before the question where the caller is.
  EXPECT_EQ(AddContent(remote, "small", &other), static_cast<DWORD>(ERROR_INVALID_PASSWORD));
  EXPECT_EQ(AddContent(remote, Content(70000), &other), static_cast<DWORD>(ERROR_INVALID_PASSWORD));
  EXPECT_EQ(chestSetValueRpc(remote, u"pw", number, u"Comment", u"c"), static_cast<DWORD>(ERROR_INVALID_PASSWORD));
  // With the password check off, the caller's place decides, and the same calls now fail with
  // access denied.
  ASSERT_EQ(kdw::settings::SetProperty(0, u"Chest", u"CheckPassword", 0), ERROR_SUCCESS);
  EXPECT_EQ(AddContent(remote, "small", &other), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(chestSetValueRpc(remote, u"pw", number, u"Comment", u"c"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Listing and extracting stay open to the caller from elsewhere, and deleting works too now that
  // no password is asked for.
  EXPECT_EQ(Listed(remote), (std::vector<DWORD>{number}));
  EXPECT_EQ(GetFileFromChestRpc(remote, number, u"C:\\out\\read.bin"), ERROR_SUCCESS);
  EXPECT_EQ(chestDelFileRpc(remote, u"pw", &number, 1), ERROR_SUCCESS);
  EXPECT_TRUE(Listed(local).empty());
  chestFreeHandle(remote);
  chestFreeHandle(local);
}

TEST_F(ChestClientTest, ACallerFromElsewhereDeletesWithTheEncodedSettingsPassword) {
  suite::settings::StoreFile store(machine::DriveFolder('C') / suite::settings::kStoreFileInDrive);
  ASSERT_EQ(suite::settings::SetSettingsPassword(store, u"Secret"), ERROR_SUCCESS);
  std::array<char16_t, 32> encoded{};
  // The password travels in encoded form. The second text differs only in the case of one letter,
  // to show that case counts.
  ASSERT_EQ(strEncode(u"Secret", encoded.data(), 32), ERROR_SUCCESS);
  std::array<char16_t, 32> wrong{};
  ASSERT_EQ(strEncode(u"secret", wrong.data(), 32), ERROR_SUCCESS);
  ChestRpcServer server(kFolder);
  const HANDLE local = Handle();
  DWORD number = 0;
  ASSERT_EQ(AddContent(local, "content", &number), ERROR_SUCCESS);
  rpcrt::InjectCallerTransport(TRANSPORT_TYPE_CN);
  const HANDLE remote = Handle();
  // The right password is refused as well when it comes unencoded.
  for (const char16_t* refused : {static_cast<const char16_t*>(wrong.data()), u"Secret", u""}) {
    EXPECT_EQ(chestDelFileRpc(remote, refused, &number, 1), static_cast<DWORD>(ERROR_INVALID_PASSWORD));
  }
  // The password lets the caller past the check; changing an entry still wants a caller of this computer.
  EXPECT_EQ(chestSetValueRpc(remote, encoded.data(), number, u"Comment", u"c"),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(chestDelFileRpc(remote, encoded.data(), &number, 1), ERROR_SUCCESS);
  // Seen through the local caller's handle, the entry deleted from elsewhere is gone.
  EXPECT_TRUE(Listed(local).empty());
  chestFreeHandle(remote);
  chestFreeHandle(local);
}

TEST_F(ChestClientTest, AClientGoneWithoutClosingLeavesNoReservationBehind) {
  ChestRpcServer server(kFolder);
  // The record behind the handle is needed to drop the connection below without going through
  // chestFreeHandle.
  auto* record = static_cast<ChestHandleRecord*>(Handle());
  LONG reserved = 0;
  // Reserves a number for a file of 100 bytes and sends no content. The data file exists from this
  // moment, so it is what a vanished client could leave behind.
  chestCallWithPassword(record, kChestNewFilePwd, nullptr, {&reserved, LONG{100}});
  ASSERT_TRUE(std::filesystem::exists(Host(DataFile(static_cast<DWORD>(reserved)))));

  // Drops the client's side without telling the service, as a process that ends would. The record
  // is deleted by hand because chestFreeHandle is never called for it.
  RpcSsDestroyClientContext(&record->context);
  RpcBindingFree(&record->binding);
  delete record;
  // The service runs the context down once it sees the connection end.
  while (std::filesystem::exists(Host(DataFile(static_cast<DWORD>(reserved))))) {
    std::this_thread::yield();
  }
  EXPECT_EQ(server.OpenContextCount(), 0u);
}

TEST_F(ChestClientTest, TwoClientsAddingAtOnceGetDifferentNumbers) {
  ChestRpcServer server(kFolder);
  // Each client has a source file of its own. The larger one goes in pieces, which gives the other
  // addition a chance to fall between them.
  WriteFile(u"C:\\in\\one.bin", Content(70000));
  WriteFile(u"C:\\in\\two.bin", Content(100));
  DWORD numbers[2] = {};
  // This thread opens its own handle and writes only its own slot of the numbers, which are
  // compared after the join.
  std::thread first([&] {
    const HANDLE handle = Handle();
    EXPECT_EQ(chestAddFileRpc(handle, nullptr, &numbers[0], u"C:\\in\\one.bin", Values(u"one.bin")), ERROR_SUCCESS);
    chestFreeHandle(handle);
  });
  const HANDLE handle = Handle();
  EXPECT_EQ(chestAddFileRpc(handle, nullptr, &numbers[1], u"C:\\in\\two.bin", Values(u"two.bin")), ERROR_SUCCESS);
  first.join();
  EXPECT_NE(numbers[0], numbers[1]);
  // Both additions must be in the count: 70000 + 8 and 100 + 8 bytes make 70116. A lost update
  // would leave only one of the two.
  EXPECT_EQ(IndexValue(u"Size"), u"70116");
  chestFreeHandle(handle);
}

}  // namespace
}  // namespace chest_testing
