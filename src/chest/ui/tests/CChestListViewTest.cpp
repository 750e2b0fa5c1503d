// The chest list over the chest service of the test's prefix: loading, the commands' enabled states and gate,
// its own changes and their echo, adding files, sorting and keys.

#include "chest/ui/CChestListView.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChestListViewFixture.h"
#include "mfc/CDC.h"
#include "rpcrt/ServerBinding.h"
#include "suite/base/EventNotification.h"
#include "win32/Input.h"

namespace {

using chest_ui_testing::Entry;
using Texts = std::vector<std::u16string>;

// Runs the chest list as a child window on a recording page, over the chest service of the test's
// prefix, and steers it with messages. Tests store entries before they open the list, since
// opening loads them, then send commands, keys or clicks and compare the rows with what the
// service itself holds. A change the list makes raises its count of pending own changes, and the
// service's change event lowers it again; an event that finds the count at zero reloads the list.
// Both tests that change the sorting end by putting it back to file name ascending.
constexpr DWORD kChestChanged = 0x40057;

class CChestListViewTest : public chest_ui_testing::ChestListViewFixture {
 protected:
  // The ids run against the names, so a check can tell the orders apart: by name the rows are
  // entries 2, 1, 3, by virus 3, 1, 2. Entry 3 has no category and entries 1 and 2 have no
  // "Restore" value, which leaves those fields at their defaults.
  void ThreeEntries() {
    AddEntries(
        {{1, {{u"OrigFileName", u"b.exe"}, {u"Virus", u"Beta"}, {u"Category", u"Vir"}, {u"TransferTime", u"30"}}},
         {2, {{u"OrigFileName", u"a.exe"}, {u"Virus", u"Gamma"}, {u"Category", u"System"}, {u"TransferTime", u"20"}}},
         {3, {{u"OrigFileName", u"c.exe"}, {u"Virus", u"Alpha"}, {u"Restore", u"no"}, {u"TransferTime", u"40"}}}});
  }
  // Asks the service through a handle of its own, so the answer does not depend on what the list
  // shows. The loop stops at the first nonzero result, which means an error halfway reads like the
  // end of the chest.
  std::vector<DWORD> ChestIds() const {
    HANDLE handle = nullptr;
    EXPECT_EQ(chestGetHandle(nullptr, &handle), 0u);
    // Declared before the list's owner, so the list is closed first and the handle it was opened
    // from last.
    const UniqueChestHandle owned(handle);
    ChestList* list = nullptr;
    EXPECT_EQ(chestOpenList(handle, &list), 0u);
    const UniqueChestList ownedList(list);
    std::vector<DWORD> ids;
    for (DWORD id = 0; chestNextFile(list, &id) == 0;) {
      ids.push_back(id);
    }
    return ids;
  }
};

TEST_F(CChestListViewTest, LoadsTheChestInFileNameOrderWithCategoryImages) {
  ThreeEntries();
  CChestListView& list = Open();
  EXPECT_EQ(Column(0), (Texts{u"a.exe", u"b.exe", u"c.exe"}));
  EXPECT_EQ(Column(4), (Texts{u"Gamma", u"Beta", u"Alpha"}));
  // Row 0 is a.exe, whose category "System" is stored as 0, and the image index expected is that
  // same number.
  LVITEMW item{.mask = LVIF_IMAGE, .iItem = 0};
  ASSERT_TRUE(list.GetItem(&item));
  EXPECT_EQ(item.iImage, 0) << "the System entry";
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 7);
  EXPECT_EQ(mainWindow_.Loads(), 1u);
}

// Every column is at least as wide as its header and its widest cell as the skinned list draws them: a long
// folder and the last column's header are whole, and short columns take no more room than their texts.
TEST_F(CChestListViewTest, TheColumnsFitTheirTexts) {
  // With a single entry, the cell in row 0 is also the widest cell of its column, so the loop
  // below can measure that one alone.
  AddEntries({{1,
               {{u"OrigFileName", u"printhelper.dll"},
                {u"OrigFolder", u"C:\\Program Files\\Common Files\\PrintTools\\Drivers\\x64\\Shared"},
                {u"Virus", u"Win32:Suspicious-gen"},
                {u"TransferTime", u"1700007200"}}}});
  CChestListView& list = Open();
  CClientDC dc(&list);
  // Header and cells use different fonts on the same device context, so each measurement puts the
  // previous font back before the next one starts.
  const auto width = [&dc](CFont* font, const std::u16string& text) {
    CFont* previous = dc.SelectObject(font);
    const int cx = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
    dc.SelectObject(previous);
    return cx;
  };
  CHeaderCtrl& header = *list.GetHeaderCtrl();
  for (int column = 0; column < header.GetItemCount(); ++column) {
    // One character more than the 99 the header may fill, so the title ends in a zero even when it
    // is cut.
    char16_t title[100] = {};
    HDITEMW item{.mask = HDI_TEXT, .pszText = title, .cchTextMax = 99};
    ASSERT_TRUE(header.GetItem(column, &item));
    SCOPED_TRACE(std::u16string(title).size());
    EXPECT_GE(list.GetColumnWidth(column), width(&list.Header().titleFont, title)) << "its header";
    EXPECT_GE(list.GetColumnWidth(column), width(list.GetFont(), Column(column)[0])) << "its cell";
  }
  // The loop sets only lower bounds, which one generous width for all columns would also meet.
  // These two limits require the width to follow the text.
  EXPECT_GT(list.GetColumnWidth(1), 250) << "the long folder";
  EXPECT_LT(list.GetColumnWidth(0), 170) << "the short file name";

  // As wide as it asks, the list shows every column whole; narrower, it scrolls them.
  const auto scrolls = [&list](int listWidth) {
    list.SetWindowPos(nullptr, 0, 0, listWidth, 300, SWP_NOMOVE | SWP_NOZORDER);
    SCROLLINFO horizontal{.cbSize = sizeof(SCROLLINFO), .fMask = SIF_RANGE | SIF_PAGE};
    // The scroll range includes both ends, hence the 1: a range of 0 to 1099 with a page of 1100
    // gives 1100 > 1100, which is false, so nothing scrolls. A list without scroll information
    // counts as not scrolling.
    return GetScrollInfo(list.GetSafeHwnd(), SB_HORZ, &horizontal) != FALSE &&
           horizontal.nMax - horizontal.nMin + 1 > static_cast<int>(horizontal.nPage);
  };
  EXPECT_FALSE(scrolls(list.ColumnsWidth()));
  EXPECT_TRUE(scrolls(list.ColumnsWidth() / 2));
}

// The rules behind the table: a hidden list disables the commands asked of it, properties and mail
// need exactly one row, and mail also refuses a System entry. "Restore" set to "no" disables
// restoring only for a single selected row; with two such rows the command stays enabled and the
// entries are sorted out when it runs.
TEST_F(CChestListViewTest, EnabledStates) {
  ThreeEntries();
  AddEntries({{4, {{u"OrigFileName", u"d.exe"}, {u"Restore", u"no"}}}});
  CChestListView& list = Open();
  // Rows by name: 0 a.exe System, 1 b.exe, 2 c.exe Restore no, 3 d.exe Restore no.
  const struct {
    const char* what;
    bool visible;
    std::initializer_list<int> selected;
    const char16_t* command;
    int enabled;  // -1: the byte is left alone
  } rows[] = {
      {"hidden: properties", false, {1}, u"chest_properties", 0},
      {"hidden: delete", false, {1}, u"chest_delete", 0},
      {"hidden: add", false, {}, u"chest_add", 0},
      {"hidden: refresh", false, {}, u"chest_refresh", 0},
      {"hidden: showlog", false, {}, u"chest_showlog", 0},
      {"properties, one row", true, {1}, u"chest_properties", 1},
      {"properties, none", true, {}, u"chest_properties", 0},
      {"properties, two rows", true, {0, 1}, u"chest_properties", 0},
      {"delete with a row", true, {2}, u"chest_delete", 1},
      {"delete without", true, {}, u"chest_delete", 0},
      {"scan without", true, {}, u"chest_scan", 0},
      {"extract with a row", true, {3}, u"chest_extract", 1},
      {"restore_ex with a row", true, {3}, u"chest_restore_ex", 1},
      {"restore, two not restorable", true, {2, 3}, u"chest_restore", 1},
      {"restore, one not restorable", true, {2}, u"chest_restore", 0},
      {"restore, one restorable", true, {1}, u"chest_restore", 1},
      {"mail, System", true, {0}, u"chest_mail", 0},
      {"mail, Vir", true, {1}, u"chest_mail", 1},
      {"mail, two", true, {1, 2}, u"chest_mail", 0},
      {"add", true, {}, u"chest_add", 1},
      {"newchest untouched", true, {1}, u"chest_newchest", -1},
      {"settings untouched", true, {1}, u"chest_settings", -1},
      {"unknown untouched", true, {1}, u"chest_nothing", -1},
  };
  for (const auto& row : rows) {
    list.ShowWindow(row.visible ? SW_SHOW : SW_HIDE);
    // Select clears the old selection first, so no row of the table inherits the one before it.
    Select(row.selected);
    EXPECT_EQ(Enabled(row.command), row.enabled) << row.what;
  }
}

// Protect switches on the password and its use for the chest, and the test's user refuses each
// prompt. The three commands must therefore end at the prompt, before any question, file dialog or
// call that changes the chest.
TEST_F(CChestListViewTest, TheGateStopsChangesBeforeTheChestHearsOfThem) {
  ThreeEntries();
  Protect();
  Open();
  Select({0});
  // A choice is ready, so an add that got past the prompt would find a file to take, and the
  // record of file dialogs would not stay empty.
  comctl::ScriptFileDialogChoice({.paths = {u"C:\\Data\\new.txt"}});
  for (const char16_t* command : {u"chest_delete", u"chest_add", u"chest_scan"}) {
    // Cleared for each command, so that every one has to show a prompt of its own.
    suite::base::ClearRecordedSecureDesktopCalls();
    Command(command);
    EXPECT_EQ(suite::base::RecordedSecureDesktopCalls().size(), 1u) << "the prompt was shown";
  }
  EXPECT_EQ(ChestIds(), (std::vector<DWORD>{1, 2, 3}));
  EXPECT_TRUE(comctl::RecordedFileDialogs().empty());
  EXPECT_TRUE(app_.boxes.empty()) << "no delete question";
}

TEST_F(CChestListViewTest, RestoreWithExclusionsAsksTheGuestCheckFirst) {
  ThreeEntries();
  Protect();
  Open();
  Select({1});
  suite::util::SetGuest(true);
  suite::util::SetAdmin(false);
  Command(u"chest_restore_ex");
  EXPECT_EQ(app_.boxes.size(), 1u) << "the guest is told";
  EXPECT_TRUE(suite::base::RecordedSecureDesktopCalls().empty()) << "and not asked for the password";
  // The same command again without the guest: the message box no longer stops it and it gets as
  // far as the password prompt.
  suite::util::SetGuest(false);
  Command(u"chest_restore_ex");
  EXPECT_EQ(suite::base::RecordedSecureDesktopCalls().size(), 1u);
}

// Deleting three entries with one call raises the pending count from 0 to 1. The first event takes
// it back to 0 without a load; the second finds nothing pending, so it counts as another program's
// change and the list is read again.
TEST_F(CChestListViewTest, OwnDeletesAreNotReloadedButOtherProgramsChangesAre) {
  ThreeEntries();
  AddEntries({{4, {{u"OrigFileName", u"d.exe"}}}});
  CChestListView& list = Open();
  Select({0, 1, 2});
  Command(u"chest_delete");
  EXPECT_EQ(Column(0), (Texts{u"d.exe"}));
  EXPECT_EQ(list.PendingOwnChanges(), 1) << "one call for three entries";
  EXPECT_EQ(Selected(), (std::vector<int>{0})) << "the first position again";
  DeliverChestChanged();
  EXPECT_EQ(list.PendingOwnChanges(), 0);
  EXPECT_EQ(mainWindow_.Loads(), 1u) << "the echo does not reload";

  // Written through the service's handlers and not through the list, so the list does not count it
  // as its own change.
  AddEntries({{5, {{u"OrigFileName", u"e.exe"}}}});
  // Emptied so that Loads() counts from here: one reload gives 1, and the load made by Open is
  // left out.
  mainWindow_.waits.clear();
  DeliverChestChanged();
  EXPECT_EQ(Column(0).size(), ChestIds().size());
  EXPECT_EQ(Column(0).back(), u"e.exe");
  EXPECT_EQ(mainWindow_.Loads(), 1u);
  ASSERT_FALSE(mainWindow_.waits.empty());
  EXPECT_EQ(mainWindow_.waits.front(), (std::pair<WPARAM, LPARAM>{kChestWaitBegin, 241}));
}

// The pending count must not stay raised after a failed call. If it stood at 1, the next foreign
// event would be taken for an echo and e.exe would be missing from the list.
TEST_F(CChestListViewTest, ARefusedDeleteChangesNothingAndTheNextForeignEventReloads) {
  ThreeEntries();
  CChestListView& list = Open();
  Select({1});
  rpcrt::InjectCallerTransport(TRANSPORT_TYPE_CN);  // a caller from elsewhere without the chest's password
  Command(u"chest_delete");
  // Put back before the event arrives, because the reload has to be let through by the service.
  rpcrt::InjectCallerTransport(TRANSPORT_TYPE_LPC);
  EXPECT_EQ(Column(0), (Texts{u"a.exe", u"b.exe", u"c.exe"}));
  EXPECT_EQ(list.PendingOwnChanges(), 0);

  AddEntries({{5, {{u"OrigFileName", u"e.exe"}}}});
  DeliverChestChanged();
  EXPECT_EQ(Column(0), (Texts{u"a.exe", u"b.exe", u"c.exe", u"e.exe"}));
}

// Only one.txt and two.txt are created; gone.txt is chosen in the dialog but has no file behind
// it. Each file holds "content", which is the size of 7 expected below, and category 2 is what
// "User" maps to.
TEST_F(CChestListViewTest, AddedFilesCarryTheirValuesInOrder) {
  Open();
  std::filesystem::path host;
  for (const char16_t* name : {u"C:\\Data\\one.txt", u"C:\\Data\\two.txt"}) {
    ASSERT_EQ(machine::MapWindowsPath(name, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host) << "content";
  }
  comctl::ScriptFileDialogChoice({.paths = {u"C:\\Data\\one.txt", u"C:\\Data\\two.txt", u"C:\\Data\\gone.txt"}});
  Command(u"chest_add");
  EXPECT_EQ(list_->PendingOwnChanges(), 2) << "one per added file";
  EXPECT_EQ(Column(0), (Texts{u"one.txt", u"two.txt"})) << "the vanished path adds nothing";
  EXPECT_EQ(Column(1), (Texts{u"C:\\Data", u"C:\\Data"}));
  for (const ChestEntryInfo& entry : list_->Entries()) {
    EXPECT_EQ(entry.Category, 2);
    EXPECT_EQ(entry.FileSize, 7u);
  }
  // From here on the first entry is read back from the service, since the list's rows do not show
  // which values were stored or in what order.
  HANDLE handle = nullptr;
  ASSERT_EQ(chestGetHandle(nullptr, &handle), 0u);
  const UniqueChestHandle owned(handle);
  ChestList* chestList = nullptr;
  ASSERT_EQ(chestOpenList(handle, &chestList), 0u);
  const UniqueChestList ownedList(chestList);
  DWORD id = 0;
  ASSERT_EQ(chestNextFile(chestList, &id), 0u);
  Texts names;
  std::vector<char16_t> name(1000);
  // The enumeration starts from a null cursor and moves it on with each call; the first nonzero
  // result ends it.
  kdwPosition cursor = nullptr;
  while (chestEnumElements(chestList, &cursor, name.data()) == 0) {
    names.emplace_back(name.data());
  }
  EXPECT_EQ(names, (Texts{u"FileTime", u"OrigFileName", u"OrigFolder", u"Comment", u"Category", u"TransferTime",
                          u"FileSize"}));
  std::vector<char16_t> value(32780);
  ASSERT_EQ(chestGetValue(chestList, u"Category", value.data(), 32780), 0u);
  EXPECT_EQ(std::u16string(value.data()), u"User");
  // The call succeeds with an empty text, so an added file carries a comment that is empty, not
  // one that is absent.
  ASSERT_EQ(chestGetValue(chestList, u"Comment", value.data(), 32780), 0u);
  EXPECT_EQ(std::u16string(value.data()), u"");
}

// A header sort and the refill after a refresh must give the same order. Entry 5 has no virus, so
// its empty text comes first when ascending, and entries 1 and 4 share "Beta" to show that equal
// values stay in file name order.
TEST_F(CChestListViewTest, HeaderSortsHoldOverReloads) {
  ThreeEntries();
  AddEntries({{4, {{u"OrigFileName", u"d.exe"}, {u"Virus", u"Beta"}, {u"TransferTime", u"50"}}},
              {5, {{u"OrigFileName", u"e.exe"}, {u"TransferTime", u"10"}}}});
  CChestListView& list = Open();
  list.SortItems(4, true);
  EXPECT_EQ(Column(4), (Texts{u"", u"Alpha", u"Beta", u"Beta", u"Gamma"}));
  EXPECT_EQ(Column(0), (Texts{u"e.exe", u"c.exe", u"b.exe", u"d.exe", u"a.exe"})) << "equal values keep their order";
  Command(u"chest_refresh");
  EXPECT_EQ(Column(4), (Texts{u"", u"Alpha", u"Beta", u"Beta", u"Gamma"}));
  list.SortItems(4, false);
  // Only the virus column is compared, which leaves the order of the two "Beta" rows open when
  // descending.
  EXPECT_EQ(Column(4), (Texts{u"Gamma", u"Beta", u"Beta", u"Alpha", u""}));
  Command(u"chest_refresh");
  EXPECT_EQ(Column(4), (Texts{u"Gamma", u"Beta", u"Beta", u"Alpha", u""}));

  // The transfer times 10 to 50 are all different, so the descending order is exactly the
  // ascending one reversed.
  for (const bool direction : {true, false}) {
    list.SortItems(3, direction);
    const Texts sorted = Column(0);
    Command(u"chest_refresh");
    EXPECT_EQ(Column(0), sorted) << "the header and the refill agree";
    const Texts oldestFirst{u"e.exe", u"a.exe", u"b.exe", u"c.exe", u"d.exe"};
    EXPECT_EQ(sorted, direction ? oldestFirst : Texts(oldestFirst.rbegin(), oldestFirst.rend()));
  }
  list.SortItems(0, true);
}

TEST_F(CChestListViewTest, TheHeaderClickStartsDescendingAndTurnsRound) {
  ThreeEntries();
  CChestListView& list = Open();
  const auto headerId = static_cast<UINT_PTR>(list.Header().GetDlgCtrlID());
  // Built as the header would send it to its parent, the list. The first click on the virus column
  // sorts descending, and a second on the same column turns the direction.
  NMHEADERW click{.hdr = {.hwndFrom = list.Header().GetSafeHwnd(), .idFrom = headerId, .code = HDN_ITEMCLICKW},
                  .iItem = 4};
  list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Column(4), (Texts{u"Gamma", u"Beta", u"Alpha"}));
  list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Column(4), (Texts{u"Alpha", u"Beta", u"Gamma"}));
  list.SortItems(0, true);
}

TEST_F(CChestListViewTest, Keys) {
  ThreeEntries();
  CChestListView& list = Open();
  list.SetFocus();
  keybd_event(VK_CONTROL, 0, 0, 0);
  // The key event has to be taken from the queue before the letters are tried, so that Ctrl counts
  // as held down.
  win32::testing::DispatchPending();
  // Hands the key straight to the list's translation step; the result says whether the list
  // consumed it.
  const auto press = [&list](WPARAM key) {
    MSG message{};
    message.hwnd = list.GetSafeHwnd();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    return list.PreTranslateMessage(&message);
  };
  EXPECT_TRUE(press('A'));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
  Select({1});
  EXPECT_TRUE(press('I'));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(press('C')) << "consumed";
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  win32::testing::DispatchPending();

  Protect();
  for (const WORD key : {VK_DELETE, VK_INSERT}) {
    suite::base::ClearRecordedSecureDesktopCalls();
    NMLVKEYDOWN down{.hdr = {.hwndFrom = list.GetSafeHwnd(), .idFrom = 1112, .code = LVN_KEYDOWN}, .wVKey = key};
    // Sent to the page, because a list view notifies its parent. The prompt shows that the key
    // came back to the list and started its command, and the refusal leaves the chest whole.
    page_.SendMessage(WM_NOTIFY, 1112, reinterpret_cast<LPARAM>(&down));
    EXPECT_EQ(suite::base::RecordedSecureDesktopCalls().size(), 1u) << key;
  }
  EXPECT_EQ(ChestIds(), (std::vector<DWORD>{1, 2, 3}));
}

// No row has the focus after Open, so this checks the fallback: the list's client point 0,0 in
// screen coordinates.
TEST_F(CChestListViewTest, TheMenuOpensAtTheMouseOrTheFocusedRow) {
  ThreeEntries();
  CChestListView& list = Open();
  NMLVKEYDOWN down{.hdr = {.hwndFrom = list.GetSafeHwnd(), .idFrom = 1112, .code = LVN_KEYDOWN}, .wVKey = VK_APPS};
  page_.SendMessage(WM_NOTIFY, 1112, reinterpret_cast<LPARAM>(&down));
  ASSERT_EQ(page_.popups.size(), 1u);
  EXPECT_EQ(page_.popups[0].first, u"chest_popup");
  POINT corner{0, 0};
  list.ClientToScreen(&corner);
  EXPECT_EQ(page_.popups[0].second.x, corner.x) << "no focused row: the list's corner";
  EXPECT_EQ(page_.popups[0].second.y, corner.y);
}

}  // namespace
