// The chest scan: copies of the selected entries scanned by the (scripted) task library, the new detection names
// in the chest and in the list, the result box, cancelling, the chest's change events meanwhile and the folder.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChestListViewFixture.h"
#include "chest/store/ChestStore.h"
#include "chest/ui/ChestDialogTemplates.h"
#include "chest/ui/ChestScanContext.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/DialogInitHook.h"
#include "suite/task/ScanData.h"
#include "win32/Recorders.h"

namespace {

using chest_ui_testing::Entry;

// Gives the entry the detection "Old", so a test can tell a result the scan wrote from a value it
// left alone.
Entry Named(DWORD id, const char16_t* name) {
  return {id, {{u"OrigFileName", name}, {u"OrigFolder", u"C:\\in"}, {u"Virus", u"Old"}}};
}

class ChestScanTest : public chest_ui_testing::ChestListViewFixture {
 protected:
  // Scripts are set through free functions and outlive a test object, so they are cleared on both
  // sides of each test; otherwise a delay or detection could leak into the next one.
  ChestScanTest() { suite::task::ClearScannerScripts(); }
  ~ChestScanTest() override { suite::task::ClearScannerScripts(); }

  // Reads the detection back through the chest's client calls with a handle of its own, so it
  // shows what the chest stores and not what the list view displays. It steps through the entry
  // numbers until one matches, and answers "(none)" if the entry is gone or its value can't be
  // read. The list's owner is declared after the handle's, so the list is released first.
  std::u16string ChestVirus(DWORD id) const {
    HANDLE handle = nullptr;
    EXPECT_EQ(chestGetHandle(nullptr, &handle), 0u);
    const UniqueChestHandle owned(handle);
    ChestList* list = nullptr;
    EXPECT_EQ(chestOpenList(handle, &list), 0u);
    const UniqueChestList ownedList(list);
    std::vector<char16_t> value(32780);
    for (DWORD number = 0; chestNextFile(list, &number) == 0;) {
      if (number == id && chestGetValue(list, u"Virus", value.data(), 32780) == 0) {
        return value.data();
      }
    }
    return u"(none)";
  }
  // The folder the scan gave the task library.
  static std::u16string ScannedFolder() {
    // The prefix "tskAddArea(" is 11 characters long, and the last ", " ends the folder. For a
    // call starting "tskAddArea(C:\T, " that comma is at 15, so 4 characters are taken: "C:\T".
    // Searching from the end keeps a folder that itself contains ", " whole.
    for (const std::u16string& call : suite::task::RecordedScanCalls()) {
      if (call.starts_with(u"tskAddArea(")) {
        return call.substr(11, call.rfind(u", ") - 11);
      }
    }
    return {};
  }
  static win32::MessageBoxCall ResultBox() {
    const auto boxes = win32::RecordedMessageBoxes();
    return boxes.empty() ? win32::MessageBoxCall{} : boxes.back();
  }
  // The list and the result box show this language string for a clean file, while the chest stores
  // the fixed word "novirus".
  static std::u16string Clean() { return htmlui::LanguageString(237); }
};

TEST_F(ChestScanTest, CleanEntriesReadNoVirusAndTheFolderIsGoneAfterwards) {
  AddEntries({Named(1, u"a.exe"), Named(2, u"b.com")});
  Open();
  Select({0, 1});
  Command(u"chest_scan");
  EXPECT_EQ(ChestVirus(1), u"novirus");
  EXPECT_EQ(ChestVirus(2), u"novirus");
  const win32::MessageBoxCall box = ResultBox();
  EXPECT_EQ(box.text, u"a.exe   " + Clean() + u"\nb.com   " + Clean() + u"\n");
  EXPECT_EQ(box.caption, htmlui::LanguageString(277));
  EXPECT_EQ(box.type, MB_ICONINFORMATION);
  EXPECT_EQ(box.owner, list_->GetSafeHwnd());
  EXPECT_EQ(Column(4), (std::vector<std::u16string>{Clean(), Clean()}));
  const std::u16string folder = ScannedFolder();
  // An empty path would also give INVALID_FILE_ATTRIBUTES below, so the folder has to be known
  // before its absence proves anything.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  const auto calls = suite::task::RecordedScanCalls();
  // A copy is named after the entry's number and keeps the original extension: entry 2, "b.com",
  // is scanned as "2.com".
  EXPECT_NE(std::find(calls.begin(), calls.end(), u"notice " + folder + u"\\1.exe"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), u"notice " + folder + u"\\2.com"), calls.end());
  EXPECT_EQ(calls.back(), u"tskFreeLibrary()");
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
}

// The numbers 1, 12 and 123 are prefixes of one another, so a result matched by the mere start of
// a path would land on the wrong entry. The names "twelve" and "x" have no extension, which leaves
// the copies as plain "12" and "123" with nothing else to tell them apart.
TEST_F(ChestScanTest, EachEntryGetsItsOwnResult) {
  AddEntries({Named(1, u"a.exe"), Named(12, u"twelve"), Named(123, u"x")});
  suite::task::ScriptFileScan(u"1.exe", {{u"", "Trojan.X"}, {u"|inner.txt", ""}});
  // The name has 36 characters; the 26 letters and the digits 0 to 4 make up the 31 that are kept.
  suite::task::ScriptFileScan(u"12", {{u"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}});
  Open();
  Select({0, 1, 2});
  Command(u"chest_scan");
  EXPECT_EQ(ChestVirus(1), u"Trojan.X") << "a clean inner object keeps the file's name";
  EXPECT_EQ(ChestVirus(12), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234") << "31 characters";
  EXPECT_EQ(ChestVirus(123), u"novirus") << "not taken for entry 12";
  EXPECT_EQ(ResultBox().text, u"a.exe   Trojan.X\ntwelve   ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\nx   " + Clean() + u"\n");
}

TEST_F(ChestScanTest, CancelKeepsWhatWasScannedAndTheDialogWaitsForTheWorker) {
  AddEntries({Named(1, u"a.exe"), Named(2, u"b.exe"), Named(3, u"c.exe")});
  suite::task::SetPerFileScanDelay(1000);
  Open();
  Select({0, 1, 2});
  // The hook has to exist before the command, because the command returns only after the modal
  // dialog has closed. Waiting for the worker to sleep until 1000 and then until 2000 proves that
  // the first file is finished and the second is under way when Cancel is sent.
  mfc::testing::DialogInitHook hook(kChestScanTemplate, [this](CDialog& dialog) {
    clock_.WaitForWaiterUntil(1000);
    clock_.Advance(1000);
    clock_.WaitForWaiterUntil(2000);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.IsWindowVisible()) << "the worker is still running";
    // The clock now stands at 1001, well short of 2000, so the second file's delay has not run out
    // and its entry keeps "Old".
    clock_.Advance(1);
  });
  Command(u"chest_scan");
  EXPECT_EQ(hook.Runs(), 1);
  EXPECT_EQ(ChestVirus(1), u"novirus");
  EXPECT_EQ(ChestVirus(2), u"Old");
  EXPECT_EQ(ChestVirus(3), u"Old");
  // Entries the scan did not finish are still listed, with the detection they had before.
  EXPECT_EQ(ResultBox().text, u"a.exe   " + Clean() + u"\nb.exe   Old\nc.exe   Old\n");
  EXPECT_EQ(GetFileAttributesW(ScannedFolder().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ChestScanTest, ChangesDuringTheScanAreReloadedOnceAfterIt) {
  AddEntries({Named(1, u"a.exe"), Named(2, u"b.exe")});
  suite::task::SetPerFileScanDelay(1000);
  Open();
  Select({0});
  const size_t loadsBefore = mainWindow_.Loads();
  size_t loadsDuring = 0;
  // While the scan dialog is open, another caller changes entry 2 directly in the store and the
  // change event is delivered. The load count is taken before the clock lets the worker finish, so
  // it covers just the time during the scan.
  mfc::testing::DialogInitHook hook(kChestScanTemplate, [&](CDialog&) {
    clock_.WaitForWaiterUntil(1000);
    ChestCallerContext other;
    other.local = 1;
    ASSERT_EQ(s_SetValue(&other, 2, u"Comment", u"from elsewhere"), 0u);
    DeliverChestChanged();
    loadsDuring = mainWindow_.Loads();
    clock_.Advance(1000);
  });
  Command(u"chest_scan");
  EXPECT_EQ(loadsDuring, loadsBefore);
  // One load serves both the foreign change and the result the scan itself wrote for entry 1.
  EXPECT_EQ(mainWindow_.Loads(), loadsBefore + 1);
  EXPECT_EQ(Column(5), (std::vector<std::u16string>{u"", u"from elsewhere"}));
}

TEST_F(ChestScanTest, NothingExtractedGivesAnEmptyResult) {
  AddEntries({Named(1, u"a.exe")});
  Open();
  Select({0});
  // The entry stays in the chest's index but its data file is gone, so there is nothing to copy
  // out and scan. The old detection must survive that.
  ASSERT_TRUE(DeleteFileW(chestDataFilePath(1).c_str()));
  Command(u"chest_scan");
  EXPECT_EQ(ResultBox().text, u"");
  EXPECT_EQ(ChestVirus(1), u"Old");
}

// The expected value is an index into the context's entries, not a chest number; -1 means that no
// entry matches.
struct FindCase {
  const char16_t* scanned;
  int found;
};

class FindExtractedEntryTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindExtractedEntryTest, TheCopyItselfOrAnInnerObjectOfIt) {
  ChestScanContext context;
  context.entries = {{12, u"C:\\T\\12"}, {123, u"C:\\T\\123"}, {7, u"C:\\T\\7.zip"}};
  EXPECT_EQ(FindExtractedEntry(context, GetParam().scanned), GetParam().found)
      << std::string(GetParam().scanned, GetParam().scanned + std::char_traits<char16_t>::length(GetParam().scanned));
}

// A match needs the entry's whole path at the start, ignoring case, followed by the end or by one
// of | : / \. "C:\T\12x" begins with entry 0's path but goes on with "x", so it gives -1, and
// "C:\T\123" belongs to entry 1 although entry 0 is compared first.
INSTANTIATE_TEST_SUITE_P(Paths, FindExtractedEntryTest,
                         ::testing::Values(FindCase{u"C:\\T\\12", 0}, FindCase{u"C:\\T\\123", 1},
                                           FindCase{u"C:\\T\\12|inner", 0}, FindCase{u"C:\\T\\12:stream", 0},
                                           FindCase{u"c:\\t\\7.ZIP/a/b", 2}, FindCase{u"C:\\T\\7.zip\\x", 2},
                                           FindCase{u"C:\\T\\12x", -1}, FindCase{u"C:\\T\\1", -1},
                                           FindCase{u"D:\\C:\\T\\12", -1}));

}  // namespace
