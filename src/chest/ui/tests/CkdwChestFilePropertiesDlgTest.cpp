// The chest file properties dialog: its rows for an entry, the comment's limit, and how the chest list stores the
// comment it returns.

#include "chest/ui/CkdwChestFilePropertiesDlg.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChestListViewFixture.h"
#include "chest/ui/ChestPropertiesTemplate.h"
#include "crt/TimeZone.h"
#include "mfc/DialogInitHook.h"

namespace {

using chest_ui_testing::Entry;
using Texts = std::vector<std::u16string>;

class CkdwChestFilePropertiesDlgTest : public chest_ui_testing::ChestListViewFixture {
 protected:
  // Registers the list view's window class, which must exist before a dialog containing such a
  // control can be created.
  CkdwChestFilePropertiesDlgTest() { InitCommonControls(); }

  // The dialog's rows as "name=value", and what it answered.
  static Texts Rows(CDialog& dialog) {
    auto* list = static_cast<CListCtrl*>(dialog.GetDlgItem(kChestPropertyList));
    Texts rows;
    for (int row = 0; row < list->GetItemCount(); ++row) {
      rows.push_back(std::u16string(list->GetItemText(row, 0).GetString()) + u"=" +
                     list->GetItemText(row, 1).GetString());
    }
    return rows;
  }
  // SendMessage returns after the dialog has handled the click, so a caller can check the outcome
  // on the next line.
  static void Press(CDialog& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  // Reads the comment from the chest itself through a separate handle, independent of what the
  // list view holds. "(none)" means that the entry or its value could not be read, which differs
  // from an empty comment.
  std::u16string ChestComment(DWORD id) const {
    HANDLE handle = nullptr;
    EXPECT_EQ(chestGetHandle(nullptr, &handle), 0u);
    const UniqueChestHandle owned(handle);
    ChestList* list = nullptr;
    EXPECT_EQ(chestOpenList(handle, &list), 0u);
    const UniqueChestList ownedList(list);
    std::vector<char16_t> value(32780);
    for (DWORD number = 0; chestNextFile(list, &number) == 0;) {
      if (number == id && chestGetValue(list, u"Comment", value.data(), 32780) == 0) {
        return value.data();
      }
    }
    return u"(none)";
  }
};

TEST_F(CkdwChestFilePropertiesDlgTest, RowsOfAnEntry) {
  // A bias of -60 minutes puts local time one hour ahead of UTC, so time 0 reads 1:00:00 AM and
  // time 1 reads 1:00:01 AM.
  const crt::ScopedTimeZone zone(TIME_ZONE_INFORMATION{.Bias = -60});
  ChestEntryInfo entry;
  entry.OrigFileName = u"a.exe";
  entry.OrigFolder = u"C:\\in";
  entry.Virus = u"Eicar";
  // The size is shown as a signed 32-bit number, so this value appears as -1.
  entry.FileSize = 0xFFFFFFFF;
  entry.FileTime = 1;
  entry.TransferTime = 0;
  entry.ChestId = 7;
  const Texts common{u"File name=a.exe",
                     u"Original folder=C:\\in",
                     u"Size=-1",
                     u"File date=1/1/1970 1:00:01 AM",
                     u"Moved to chest=1/1/1970 1:00:00 AM",
                     u"Category=Threat",
                     u"Detection=Eicar"};
  // Each case lists the rows expected after the common ones. The restore row appears only for an
  // entry that can't go back, and it comes before the chest number. Extra names and values are
  // paired by position: "Origin" gets "web", while "Kind" has no value and gets no row.
  const struct {
    const char* what;
    int restore;
    Texts extraNames;
    Texts extraValues;
    Texts rest;
  } rows[] = {
      {"no extras", 1, {}, {}, {u"Chest number=7"}},
      {"not restorable", 0, {}, {}, {u"Restore=Cannot be restored to its original folder", u"Chest number=7"}},
      {"two names, one value", 1, {u"Origin", u"Kind"}, {u"web"}, {u"Chest number=7", u"Origin=web"}},
  };
  // One entry object serves all cases, so the three fields that vary are set every time and
  // nothing carries over from the case before.
  for (const auto& row : rows) {
    entry.Restore = row.restore;
    entry.ExtraNames = row.extraNames;
    entry.ExtraValues = row.extraValues;
    Texts shown;
    // The rows exist only while the dialog does, so they are copied out before it is ended;
    // without EndDialog, DoModal would not return.
    mfc::testing::DialogInitHook hook(kChestPropertiesTemplate, [&shown](CDialog& dialog) {
      shown = Rows(dialog);
      dialog.EndDialog(IDCANCEL);
    });
    CkdwChestFilePropertiesDlg dialog(entry.ChestId, entry, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << row.what;
    Texts expected = common;
    expected.insert(expected.end(), row.rest.begin(), row.rest.end());
    EXPECT_EQ(shown, expected) << row.what;
  }
}

// The limit is 1000 characters, inclusive: 1001 are refused and the dialog stays, 1000 are
// accepted. The two texts use different letters, so the final check also proves that the refused
// one was not kept.
TEST_F(CkdwChestFilePropertiesDlgTest, ALongerCommentKeepsTheDialogOpen) {
  ChestEntryInfo entry;
  entry.Comment = u"old";
  bool stayedOpen = false;
  mfc::testing::DialogInitHook hook(kChestPropertiesTemplate, [&stayedOpen](CDialog& dialog) {
    dialog.GetDlgItem(kChestCommentField)->SetWindowText(std::u16string(1001, u'x').c_str());
    Press(dialog, IDOK);
    stayedOpen = dialog.IsWindowVisible() != FALSE;
    dialog.GetDlgItem(kChestCommentField)->SetWindowText(std::u16string(1000, u'y').c_str());
    Press(dialog, IDOK);
  });
  CkdwChestFilePropertiesDlg dialog(3, entry, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(std::u16string(dialog.comment.GetString()), std::u16string(1000, u'y'));
}

// OK writes the comment even when it was not edited. The list counts that write as its own pending
// change, and the change event that follows uses up the count instead of causing a reload. Without
// the count, each edit would load the whole list a second time.
TEST_F(CkdwChestFilePropertiesDlgTest, OkWritesTheCommentOnceAndItsEchoDoesNotReload) {
  AddEntries({{1, {{u"OrigFileName", u"a.exe"}, {u"Comment", u"kept"}}}});
  CChestListView& list = Open();
  Select({0});
  mfc::testing::DialogInitHook hook(kChestPropertiesTemplate, [](CDialog& dialog) { Press(dialog, IDOK); });
  Command(u"chest_properties");
  EXPECT_EQ(hook.Runs(), 1);
  EXPECT_EQ(list.PendingOwnChanges(), 1);
  EXPECT_EQ(ChestComment(1), u"kept");
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  DeliverChestChanged();
  EXPECT_EQ(list.PendingOwnChanges(), 0);
  EXPECT_EQ(mainWindow_.Loads(), 1u) << "only the first load";
}

// No change event is delivered here, so the new text in the column and in the list's entry comes
// from the command itself.
TEST_F(CkdwChestFilePropertiesDlgTest, AnEditedCommentIsStoredAndShown) {
  AddEntries({{1, {{u"OrigFileName", u"a.exe"}}}});
  CChestListView& list = Open();
  Select({0});
  mfc::testing::DialogInitHook hook(kChestPropertiesTemplate, [](CDialog& dialog) {
    dialog.GetDlgItem(kChestCommentField)->SetWindowText(u"from the user");
    Press(dialog, IDOK);
  });
  Command(u"chest_properties");
  EXPECT_EQ(ChestComment(1), u"from the user");
  EXPECT_EQ(Column(5), (Texts{u"from the user"}));
  EXPECT_EQ(list.Entries().front().Comment, u"from the user");
}

TEST_F(CkdwChestFilePropertiesDlgTest, CancelWritesNothingButRefillsTheList) {
  AddEntries({{1, {{u"OrigFileName", u"a.exe"}, {u"Comment", u"kept"}}}});
  CChestListView& list = Open();
  Select({0});
  // Waits recorded while opening and selecting are dropped, so the one checked below can only come
  // from the command.
  mainWindow_.waits.clear();
  mfc::testing::DialogInitHook hook(kChestPropertiesTemplate, [](CDialog& dialog) {
    // The field is edited before Cancel so that a comment stored by mistake would show up as
    // "changed" in the chest.
    dialog.GetDlgItem(kChestCommentField)->SetWindowText(u"changed");
    Press(dialog, IDCANCEL);
  });
  Command(u"chest_properties");
  EXPECT_EQ(list.PendingOwnChanges(), 0);
  EXPECT_EQ(ChestComment(1), u"kept");
  ASSERT_FALSE(mainWindow_.waits.empty());
  EXPECT_EQ(mainWindow_.waits.back().first, kChestWaitStatus) << "the refill tells the selection again";
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
}

}  // namespace
