/*
 * Runs the sandbox list adapters against the simulated engine and compares three things: the cells
 * they hold, the configuration left in the store, and the engine calls they made. A test usually
 * stores a list as text, sets a mark, loads or saves, and reads the calls journalled since the
 * mark. Most of these lists open a configuration handle, read a buffer, free it and close the
 * handle again; the privacy list works without a handle. Saving replaces the stored entries by
 * removing and adding them one at a time, so several tests check what remains when a step fails.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SandboxAdapterTest.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/ErrorCodes.h"
#include "fs/KnownFolders.h"
#include "settings/adapters/Zm5_ConfigFactory.h"
#include "settings/adapters/sandbox/PrivacyItemStrings.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListAccess.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListExclude.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListPrivacy.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListProc.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListVirt.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListVirtFolders.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

namespace {

using adaptertest::SandboxAdapterTest;
using Cells = ZmCfg_ListView::Cells;
using Lines = std::vector<std::string>;

// The store keeps the privacy buffer as lower-case hex, high digit first: the byte 0x2C becomes
// "2c".
std::u16string Hex(const std::vector<BYTE>& bytes) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  for (const BYTE byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

class SandboxListAdaptersTest : public SandboxAdapterTest {
 protected:
  // The call returns the length without the closing zero, so resizing to it leaves exactly the
  // path. SHGetFolderPathW below returns a status instead, and there the text is cut at its first
  // zero.
  std::u16string WindowsFolder() const {
    std::u16string path(260, u'\0');
    path.resize(GetWindowsDirectoryW(path.data(), 260));
    return path;
  }
  std::u16string ProgramFolder(int folder) const {
    std::u16string path(260, u'\0');
    EXPECT_EQ(SHGetFolderPathW(nullptr, folder, nullptr, 0, path.data()), S_OK);
    return path.c_str();
  }
  // The records must have ids of at most 63 characters, since the builder gives no buffer for a
  // longer one and the result is dereferenced.
  void StorePrivacy(const std::vector<sandbox::PrivacyRecord>& records) const {
    Store(u"PrivacyList", Hex(*sandbox::BuildPrivacyRecords(records)));
  }
};

TEST_F(SandboxListAdaptersTest, TheFactoryMakesEachListFromItsWordWithItsKey) {
  // The application's own, which applies the safe-browsing desktop's settings to it.
  ZmConfigFactory& factory = *apptest::Services(*app_).GetValueAdapterFactory();
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"snx_list_virt", u"RW_SNX_LIST_VIRT"},       {u"snx_list_virt_folders", u"RW_SNX_LIST_VIRT_FOLDERS"},
      {u"snx_list_exclude", u"RW_SNX_LIST_EXCLUDE"}, {u"snx_list_access", u"RW_SNX_LIST_ACCESS"},
      {u"snx_list_proc", u"RW_SNX_LIST_PROC"},       {u"snx_list_privacy", u"RW_SNX_LIST_PRIVACY"},
  };
  // The word alone chooses the adapter; element, value and the remaining argument may be null
  // here.
  for (const auto& [word, key] : cases) {
    const std::unique_ptr<ZmCfg_Item> adapter = factory.Create(nullptr, nullptr, nullptr, word);
    ASSERT_NE(adapter, nullptr) << std::u16string(word).size();
    EXPECT_EQ(adapter->GetKey(), key);
  }
}

TEST_F(SandboxListAdaptersTest, OneVirtualizationBufferGivesAProgramRowAndAFolderRow) {
  // Kind 1 marks a program and kind 0 a folder. Both adapters read this same list and keep the
  // entries of their own kind.
  Store(u"VirtList", u"1:C:\\x\\a.exe|0:C:\\Data");
  ZmCfg_SnxListVirt programs(nullptr, *app_);
  ZmCfg_SnxListVirtFolders folders(nullptr, *app_);
  Mark();
  EXPECT_EQ(programs.Load(), 0u);
  EXPECT_EQ(folders.Load(), 0u);
  EXPECT_EQ(programs.GetCells(), Cells{u"C:\\x\\a.exe"});
  EXPECT_EQ(folders.GetCells(), Cells{u"C:\\Data"});
  // Each load opens a handle of its own, numbered 1 and 2, and frees the buffer before closing the
  // handle.
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "GetSandboxVirtList(1) -> 0", "FreeBuffer() -> 0",
                            "CloseSandboxConfig(1) -> 0", "OpenSandboxConfig() -> 0", "GetSandboxVirtList(2) -> 0",
                            "FreeBuffer() -> 0", "CloseSandboxConfig(2) -> 0"}));
}

TEST_F(SandboxListAdaptersTest, TheExclusionAndAccessListsReadTextListsAndGiveTheirBuffersBack) {
  Store(u"ExcludeList", u"C:\\a.exe|C:\\b.exe");
  Store(u"AccessList", u"C:\\rule");
  ZmCfg_SnxListExclude exclude(nullptr, *app_);
  ZmCfg_SnxListAccess access(nullptr, *app_);
  Mark();
  EXPECT_EQ(exclude.Load(), 0u);
  EXPECT_EQ(access.Load(), 0u);
  EXPECT_EQ(exclude.GetCells(), (Cells{u"C:\\a.exe", u"C:\\b.exe"}));
  EXPECT_EQ(access.GetCells(), Cells{u"C:\\rule"});
  // A load makes four calls: open, read, free, close. Index 2 is therefore the first list's free,
  // and 5 and 6 are the second list's read and free.
  EXPECT_EQ(Calls()[2], "FreeBuffer() -> 0");
  EXPECT_EQ(Calls()[5], "GetSandboxAccessList(2) -> 0");
  EXPECT_EQ(Calls()[6], "FreeBuffer() -> 0");
}

TEST_F(SandboxListAdaptersTest, SavingAnEmptyProgramListRemovesEveryProgramAndKeepsTheFolders) {
  Store(u"VirtList", u"1:C:\\x\\a.exe|0:C:\\Data|1:C:\\y\\b.exe");
  // The adapter is never loaded, so it has no rows; saving it still reads the engine's list to
  // learn what to remove.
  ZmCfg_SnxListVirt programs(nullptr, *app_);
  Mark();
  EXPECT_EQ(programs.Save(), 0u);
  EXPECT_EQ(Stored(u"VirtList"), u"0:C:\\Data");
  // The removals come after the buffer is freed, so the adapter can't be working from the engine's
  // memory by then. The folder shares the list but is of the other kind, and no removal names it.
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "GetSandboxVirtList(1) -> 0", "FreeBuffer() -> 0",
                            "RemoveSandboxVirtItem(1, C:\\x\\a.exe) -> 0",
                            "RemoveSandboxVirtItem(1, C:\\y\\b.exe) -> 0", "CloseSandboxConfig(1) -> 0"}));
}

TEST_F(SandboxListAdaptersTest, SavingReplacesTheListWithTheRowsInTheirOrder) {
  Store(u"ExcludeList", u"C:\\old.exe");
  ZmCfg_SnxListExclude exclude(nullptr, *app_);
  // GetCells gives the adapter's own cells, so assigning to the result sets the rows that Save
  // writes.
  exclude.GetCells() = {u"C:\\b.exe", u"C:\\a.exe"};
  EXPECT_EQ(exclude.Save(), 0u);
  EXPECT_EQ(Stored(u"ExcludeList"), u"C:\\b.exe|C:\\a.exe");
  ZmCfg_SnxListVirt programs(nullptr, *app_);
  programs.GetCells() = {u"C:\\p.exe"};
  Mark();
  EXPECT_EQ(programs.Save(), 0u);
  // No program was stored, so the addition follows directly on open, read and free. The handle is
  // 2 because saving the exclusions used 1, and the 1 after the path is the program kind.
  EXPECT_EQ(Calls()[3], "AddSandboxVirtItem(2, C:\\p.exe, 1, 0) -> 0");
}

TEST_F(SandboxListAdaptersTest, TheFolderListAlwaysAddsTheSystemsOwnFolders) {
  Show("<div id='list'></div>");
  ZmCfg_SnxListVirtFolders folders(Find(u"list"), *app_);
  // The element has no rows, so the five cells below come from the adapter itself and not from the
  // page.
  EXPECT_EQ(folders.ReadWidget(Find(u"list")), 0u);
  const std::u16string windows = WindowsFolder();
  std::u16string system(260, u'\0');
  system.resize(GetSystemDirectoryW(system.data(), 260));
  EXPECT_EQ(folders.GetCells(), (Cells{windows, windows.substr(0, 3), system, ProgramFolder(CSIDL_PROGRAM_FILES),
                                       ProgramFolder(CSIDL_PROGRAM_FILESX86)}));
  EXPECT_EQ(windows.substr(1, 2), u":\\");
  EXPECT_EQ(folders.Save(), 0u);
  EXPECT_NE(Stored(u"VirtList").find(u"0:" + windows + u"|0:" + windows.substr(0, 3)), std::u16string::npos);
}

TEST_F(SandboxListAdaptersTest, AFailedReadWritesNothing) {
  Store(u"VirtList", u"1:C:\\x\\a.exe");
  ZmCfg_SnxListVirt programs(nullptr, *app_);
  programs.GetCells() = {u"C:\\new.exe"};
  // The list has to be read before anything is removed. When that read fails, there is no buffer
  // to free, but the handle must still be closed.
  InjectFailure("GetSandboxVirtList", ERROR_ACCESS_DENIED);
  Mark();
  EXPECT_EQ(programs.Save(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Stored(u"VirtList"), u"1:C:\\x\\a.exe");
  // 5 is ERROR_ACCESS_DENIED, the same code that Save answers.
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "GetSandboxVirtList(1) -> 5", "CloseSandboxConfig(1) -> 0"}));
}

TEST_F(SandboxListAdaptersTest, AFailedAdditionPutsTheRemovedEntriesBackAndAnswersTheFailure) {
  Store(u"ExcludeList", u"C:\\one.exe|C:\\two.exe");
  ZmCfg_SnxListExclude exclude(nullptr, *app_);
  exclude.GetCells() = {u"C:\\new.exe"};
  // Both old entries are removed before the new one is added, so this failure comes when the list
  // is empty. Without putting them back, a failed save would lose the user's exclusions.
  InjectFailure("AddSandboxExcludeListItem", ERROR_DISK_FULL);
  EXPECT_EQ(exclude.Save(), ERROR_DISK_FULL);
  EXPECT_EQ(Stored(u"ExcludeList"), u"C:\\one.exe|C:\\two.exe");
}

TEST_F(SandboxListAdaptersTest, EntriesAlreadyAddedAgainAreNotPutBackTwice) {
  Store(u"ExcludeList", u"C:\\one.exe|C:\\two.exe");
  ZmCfg_SnxListExclude exclude(nullptr, *app_);
  // The removal empties the list, two.exe is added, and the name with the bar is refused, as the
  // bar separates stored entries. Putting back then adds one.exe but skips two.exe, which is there
  // already, and three.exe is not stored. That leaves two.exe before one.exe.
  exclude.GetCells() = {u"C:\\two.exe", u"C:\\bad|name.exe", u"C:\\three.exe"};
  EXPECT_EQ(exclude.Save(), ERROR_INVALID_NAME);
  EXPECT_EQ(Stored(u"ExcludeList"), u"C:\\two.exe|C:\\one.exe");
}

TEST_F(SandboxListAdaptersTest, AConfigurationThatCannotBeOpenedAnswersTheEnginesCodeAndCallsNothingElse) {
  // Undoes the fixture's setting, so opening the configuration fails.
  SetText(u"enginesim/State/SandboxLoaded", u"0");
  ZmCfg_SnxListVirt programs(nullptr, *app_);
  ZmCfg_SnxListProc processes(nullptr, *app_);
  Mark();
  EXPECT_EQ(programs.Load(), ERROR_SERVICE_NOT_ACTIVE);
  EXPECT_EQ(programs.Save(), ERROR_SERVICE_NOT_ACTIVE);
  EXPECT_EQ(processes.Load(), ERROR_SERVICE_NOT_ACTIVE);
  // One failed open for each of the two loads and the save. No handle was given, so there is none
  // to close.
  EXPECT_EQ(Calls(), Lines(3, "OpenSandboxConfig() -> 1062"));
}

TEST_F(SandboxListAdaptersTest, AProcessEntryGivesItsPathAndItsIdAndTheListIsNeverSaved) {
  Store(u"SandboxedProcesses", u"1234:C:\\x\\a.exe");
  ZmCfg_SnxListProc processes(nullptr, *app_);
  Mark();
  EXPECT_EQ(processes.Load(), 0u);
  // A row has two cells, path first and then the id as decimal text, the reverse of the order in
  // the store.
  EXPECT_EQ(processes.GetCells(), (Cells{u"C:\\x\\a.exe", u"1234"}));
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "GetSandboxedProcesses(1) -> 0", "FreeBuffer() -> 0",
                            "CloseSandboxConfig(1) -> 0"}));
  // A new mark leaves the load's calls out, so what is checked is that Save alone answers 0
  // without calling the engine.
  Mark();
  EXPECT_EQ(processes.Save(), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SandboxListAdaptersTest, APrivacyRecordLoadsAsItsFiveCellsAndSavesBackWithItsLocalizedName) {
  StorePrivacy({{2, 0x300, u"ID_IECookies", u"Cookies of the engine"}, {1, 0x100, u"ID_Unknown", u"Own text"}});
  ZmCfg_SnxListPrivacy privacy(nullptr, *app_);
  Mark();
  ASSERT_EQ(privacy.Load(), 0u);
  ASSERT_EQ(privacy.GetCells().size(), 10u);
  // The name for a known id comes from the application's strings, so the test takes it from the
  // cell instead of fixing its wording.
  const std::u16string name = privacy.GetCells()[1];
  // A row is five cells: state, name, two flags, id. State 2 becomes "-1" and 1 stays "1". Of the
  // flags, 0x100 gives the first and 0x200 the second, so 0x300 loads as 1 and 1, and 0x100 as 1
  // and 0.
  EXPECT_EQ(privacy.GetCells()[0], u"-1");
  EXPECT_EQ(Cells(privacy.GetCells().begin() + 2, privacy.GetCells().end()),
            (Cells{u"1", u"1", u"ID_IECookies", u"1", u"Own text", u"1", u"0", u"ID_Unknown"}));
  EXPECT_EQ(Calls(), (Lines{"GetSandboxPrivacyList(0) -> 0", "FreeBuffer() -> 0"}));
  EXPECT_EQ(privacy.Save(), 0u);
  EXPECT_EQ(
      Stored(u"PrivacyList"),
      Hex(*sandbox::BuildPrivacyRecords({{2, 0x300, u"ID_IECookies", name}, {1, 0x100, u"ID_Unknown", u"Own text"}})));
}

TEST_F(SandboxListAdaptersTest, IncompleteRowsAndOverlongIdsAreRefusedWithoutCallingTheEngine) {
  ZmCfg_SnxListPrivacy privacy(nullptr, *app_);
  // Nine cells are one full row and four cells of a second. Such a list is refused whole, not
  // saved up to its last full row.
  privacy.GetCells() = Cells(9, u"1");
  Mark();
  EXPECT_EQ(privacy.Save(), static_cast<DWORD>(-1));
  // This row is complete, but its id is one character longer than the record's field can take.
  privacy.GetCells() = {u"1", u"name", u"0", u"0", std::u16string(64, u'a')};
  EXPECT_EQ(privacy.Save(), static_cast<DWORD>(-1));
  EXPECT_TRUE(Calls().empty());
}

TEST(PrivacyItemStringsTest, IdsAreFoundIgnoringCase) {
  // 0 means that there is no string, which is also the answer for an empty or null id.
  const std::pair<LPCWSTR, UINT> cases[] = {{u"ID_IECookies", 544},
                                            {u"id_iecookies", 544},
                                            {u"ID_System", 532},
                                            {u"ID_AppData", 557},
                                            {u"ID_MSOffice", 547},
                                            {u"ID_Nothing", 0},
                                            {u"", 0},
                                            {nullptr, 0}};
  for (const auto& [id, string] : cases) {
    EXPECT_EQ(GetPrivacyItemStringId(id), string);
  }
}

}  // namespace
