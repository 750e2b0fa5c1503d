/*
 * Exercises menus through their handles: looking up, changing, inserting and deleting items,
 * tracking a popup, and building a menu from template bytes. A fixture builds one menu with a
 * submenu, and the popup tests reuse it. Tracking needs no user: a test scripts the choice
 * beforehand, tracks the menu, pumps the queue for a posted WM_COMMAND and then inspects the
 * record of what was shown. That record is shared between tests, so the fixture clears it before
 * and after each one.
 */
#include "win32/Menus.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;

// Every test starts from four items: Open (101) at position 0, More with the submenu at 1, a
// separator at 2 and the grayed Exit (102) at 3. The submenu holds Inner (201).
class MenusTest : public testing::Test {
 protected:
  void SetUp() override {
    win32::ClearShownMenus();
    menu_ = CreatePopupMenu();
    submenu_ = CreatePopupMenu();
    AppendMenuW(submenu_, MF_STRING, 201, u"Inner");
    AppendMenuW(menu_, MF_STRING, 101, u"Open");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu_), u"More");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING | MF_GRAYED, 102, u"Exit");
  }
  void TearDown() override {
    // Destroying a menu also destroys the submenus attached to it, so `submenu_` needs no call of
    // its own.
    DestroyMenu(menu_);
    win32::ClearShownMenus();
  }

  // Reads an item's text through a zeroed buffer of 32 characters, so at most 31 are returned, and
  // an item that is not found gives an empty string.
  std::u16string Text(UINT item, UINT flags) {
    WCHAR text[32] = {};
    GetMenuStringW(menu_, item, text, 32, flags);
    return text;
  }

  HMENU menu_ = nullptr;
  HMENU submenu_ = nullptr;
};

TEST_F(MenusTest, ItemCallsChangeTheItemsTheyName) {
  EXPECT_EQ(GetMenuItemCount(menu_), 4);
  // EnableMenuItem and CheckMenuItem answer the state before the change, here the gray set by the
  // fixture.
  EXPECT_EQ(EnableMenuItem(menu_, 102, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu_, 102, MF_BYCOMMAND), MF_ENABLED);
  // Item 201 is in the submenu, not in `menu_` itself: a lookup by command also searches submenus.
  EXPECT_EQ(CheckMenuItem(menu_, 201, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(submenu_, 0, MF_BYPOSITION), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(menu_, 999, MF_GRAYED), 0xFFFFFFFFU);
  EXPECT_TRUE(ModifyMenuW(menu_, 0, MF_BYPOSITION | MF_STRING, 103, u"Show"));
  EXPECT_EQ(GetMenuItemID(menu_, 0), 103U);
  EXPECT_EQ(Text(103, MF_BYCOMMAND), u"Show");
  // The new item goes in front of 102, which was at position 3, so Help takes 3 and Exit moves to
  // 4.
  EXPECT_TRUE(InsertMenuW(menu_, 102, MF_BYCOMMAND | MF_STRING, 104, u"Help"));
  EXPECT_EQ(GetMenuItemID(menu_, 3), 104U);
  EXPECT_TRUE(SetMenuDefaultItem(menu_, 103, FALSE));
  // With TRUE the answer is a position, and 103 is at 0. Deleting that item leaves the menu
  // without a default, reported as 0xFFFFFFFF.
  EXPECT_EQ(GetMenuDefaultItem(menu_, TRUE, 0), 0U);
  EXPECT_TRUE(DeleteMenu(menu_, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuDefaultItem(menu_, FALSE, 0), 0xFFFFFFFFU);
  // More has moved up to position 0. DeleteMenu destroys the submenu along with its item, and the
  // five items are now down to three.
  EXPECT_TRUE(DeleteMenu(menu_, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(submenu_));
  EXPECT_FALSE(DeleteMenu(menu_, 999, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(menu_), 3);
}

TEST_F(MenusTest, RemovingAnItemLeavesItsSubmenuToTheCaller) {
  // RemoveMenu only detaches the submenu, so `menu_` no longer destroys it and the test has to.
  EXPECT_TRUE(RemoveMenu(menu_, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(submenu_));
  EXPECT_EQ(GetMenuItemCount(submenu_), 1);
  EXPECT_TRUE(DestroyMenu(submenu_));
  EXPECT_FALSE(DestroyMenu(submenu_));
  EXPECT_EQ(GetMenuItemCount(submenu_), -1);
}

// A popup run with its scripted choice, where 0 means dismissed. `answer` is the chosen id under
// TPM_RETURNCMD and otherwise plain success or failure.
struct TrackCase {
  const char* name;
  UINT flags;
  UINT choice;
  BOOL answer;
  bool commandPosted;
};

class TrackPopup : public MenusTest, public testing::WithParamInterface<TrackCase> {};

TEST_P(TrackPopup, AnswersOrPostsTheScriptedChoice) {
  std::vector<WPARAM> commands;
  HWND owner = CreateTestWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_COMMAND) {
      commands.push_back(wParam);
    }
    return std::nullopt;
  });
  // The choice has to be scripted before tracking starts. Without a script the menu counts as
  // dismissed.
  if (GetParam().choice != 0) {
    win32::ScriptMenuChoice(GetParam().choice);
  }
  SetMenuDefaultItem(menu_, 0, TRUE);
  EXPECT_EQ(TrackPopupMenuEx(menu_, GetParam().flags, 30, 40, owner, nullptr), GetParam().answer);
  // WM_COMMAND is posted rather than sent, so it reaches `commands` only through this pump.
  win32test::PumpPending();
  EXPECT_EQ(commands, GetParam().commandPosted ? std::vector<WPARAM>{GetParam().choice} : std::vector<WPARAM>{});
  const auto shown = win32::ShownMenus();
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].items.size(), 4U);
  EXPECT_EQ(shown[0].items[0].state, MF_DEFAULT);
  EXPECT_EQ(shown[0].items[1].submenu[0].id, 201U);
  EXPECT_EQ(shown[0].items[2].state, MF_SEPARATOR);
  EXPECT_EQ(shown[0].items[3].state, MF_GRAYED);
  DestroyWindow(owner);
}

INSTANTIATE_TEST_SUITE_P(Choices, TrackPopup,
                         testing::Values(TrackCase{"returnCommand", TPM_RETURNCMD, 201, 201, false},
                                         TrackCase{"postsCommand", 0, 101, TRUE, true},
                                         TrackCase{"dismissed", TPM_RETURNCMD, 0, FALSE, false},
                                         TrackCase{"dismissedWithoutReturn", 0, 0, FALSE, false},
                                         TrackCase{"noNotify", TPM_NONOTIFY, 101, TRUE, false}),
                         [](const testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });

TEST(MenuTemplate, RefusesATruncatedTemplate) {
  // These are the first seven bytes of `one` below, so the template ends in the middle of its
  // item.
  const BYTE truncated[] = {0, 0, 0, 0, 0x80, 0, 0x65};
  EXPECT_EQ(win32::MenuFromTemplate(truncated, sizeof truncated), nullptr);
  const BYTE badHeader[] = {1, 0, 0, 0};
  EXPECT_EQ(win32::MenuFromTemplate(badHeader, sizeof badHeader), nullptr);
  const BYTE one[] = {0, 0, 0, 0, 0x80, 0, 0x65, 0, 'A', 0, 0, 0};
  HMENU menu = win32::MenuFromTemplate(one, sizeof one);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemID(menu, 0), 0x65U);
  DestroyMenu(menu);
}

}  // namespace
