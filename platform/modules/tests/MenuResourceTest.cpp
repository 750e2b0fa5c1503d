// A menu written as text in a module's manifest is packed as a menu template and loads as a menu.

#include <filesystem>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "win32/Menus.h"
#include "win32/MessageQueue.h"

namespace {

// Loads the test module as a data file from a temporary prefix for each test. The record of shown
// menus lives outside the fixture, so it is cleared both before and after.
class MenuResourceTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto folder = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZM_TEST_MODULE, folder / "LangRes.dll");
    module_ =
        LoadLibraryExW(u"C:\\Program Files\\ZEMRO Software\\Zemro\\LangRes.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    win32::ClearShownMenus();
  }
  void TearDown() override {
    FreeLibrary(module_);
    win32::ClearShownMenus();
  }

  machine::TemporaryPrefix prefix_;
  HMODULE module_ = nullptr;
};

TEST_F(MenuResourceTest, APackedMenuLoadsWithItsTreeAndFlags) {
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(376));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  HMENU tray = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(tray), 4);
  EXPECT_EQ(GetMenuItemID(tray, 0), 32771U);
  WCHAR text[32];
  GetMenuStringW(tray, 0, text, 32, MF_BYPOSITION);
  EXPECT_EQ(std::u16string(text), u"&Open Zemro");
  // An item that opens a submenu has no command id and answers -1.
  EXPECT_EQ(GetMenuItemID(tray, 1), 0xFFFFFFFFU);
  // Positions 0 to 2 hold the open command, the submenu and the separator, so 0x8004 and 32790
  // cannot both be in the last place: the search by command has to go down into the submenu.
  EXPECT_EQ(GetMenuState(tray, 0x8004, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(tray, 2, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(tray, 32790, MF_BYCOMMAND), MF_CHECKED);
  // For a submenu the high byte holds its item count, here 2, above the flags in the low byte.
  EXPECT_EQ(GetMenuState(tray, 1, MF_BYPOSITION), MF_POPUP | (2U << 8));
  DestroyMenu(menu);
}

TEST_F(MenuResourceTest, APackedMenuAnswersTheScriptedChoice) {
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(376));
  HMENU tray = GetSubMenu(menu, 0);
  // TRUE makes the 0 a position, not a command id.
  ASSERT_TRUE(SetMenuDefaultItem(tray, 0, TRUE));
  // Set before the menu is tracked, as no user is there to choose; TPM_RETURNCMD then makes the
  // call return the chosen id.
  win32::ScriptMenuChoice(0x8005);
  EXPECT_EQ(TrackPopupMenu(tray, TPM_RETURNCMD, 1800, 1050, 0, nullptr, nullptr), 0x8005);
  const auto shown = win32::ShownMenus();
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0].at.x, 1800);
  EXPECT_EQ(shown[0].items[0].state, MF_DEFAULT);
  EXPECT_EQ(shown[0].items[1].submenu[0].text, u"Switch all shields on");
  DestroyMenu(menu);
}

TEST_F(MenuResourceTest, AMissingMenuIsNotFound) {
  // Cleared first, so a code found afterwards must come from the failed load.
  SetLastError(0);
  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(377)), nullptr);
  EXPECT_NE(GetLastError(), 0U);
}

}  // namespace
