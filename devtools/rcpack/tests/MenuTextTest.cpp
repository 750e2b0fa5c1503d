/*
 * Checks the menu packer from two sides. A well-formed menu must give the exact template bytes and
 * also load as a menu with the expected structure. Malformed texts run through one parameterized
 * test that compares the whole error message.
 */
#include "MenuText.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "win32/Menus.h"

namespace {

TEST(MenuText, PacksNestedPopupsAsTheMenuTemplate) {
  const std::string packed = rcpack::MenuTemplateFromText(
      "# the tray\n"
      "popup T\n"
      "  item 0x10 A {grayed,checked}\n"
      "  popup P\n"
      "    item 17 B\n"
      "  separator\n");
  // The lengths are given because the bytes hold zeros, at which a plain literal would end. The
  // flags add up: 0x90 is MF_POPUP (0x10) with MF_END (0x80), 0x09 is MF_GRAYED (1) with
  // MF_CHECKED (8). A popup carries no id, so its text follows the flags directly.
  const std::string expected = std::string("\0\0\0\0", 4) +
                               std::string("\x90\0T\0\0\0", 6) +        // popup T, the last of its level
                               std::string("\x09\0\x10\0A\0\0\0", 8) +  // item A, grayed and checked
                               std::string("\x10\0P\0\0\0", 6) +        // popup P
                               std::string("\x80\0\x11\0B\0\0\0", 8) +  // item B, the last of P
                               std::string("\x80\x08\0\0\0\0", 6);      // separator, the last of T
  EXPECT_EQ(packed, expected);
  HMENU menu = win32::MenuFromTemplate(reinterpret_cast<const BYTE*>(packed.data()), packed.size());
  // An assertion, as the calls below need a menu to look into.
  ASSERT_NE(menu, nullptr);
  HMENU tray = GetSubMenu(menu, 0);
  EXPECT_EQ(GetMenuItemCount(tray), 3);
  EXPECT_EQ(GetMenuState(tray, 0x10, MF_BYCOMMAND), MF_GRAYED | MF_CHECKED);
  // Looks up by position: P is entry 1 of the tray, after A, and its first entry has id 17, the
  // 0x11 in the bytes.
  EXPECT_EQ(GetMenuItemID(GetSubMenu(tray, 1), 0), 17U);
  DestroyMenu(menu);
}

// The name becomes part of the test's name, so it must be unique and hold only characters gtest
// accepts there.
struct BrokenCase {
  const char* name;
  const char* text;
  const char* message;
};

class BrokenMenuText : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMenuText, IsRefusedWithItsLine) {
  try {
    rcpack::MenuTemplateFromText(GetParam().text);
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BrokenMenuText,
    testing::Values(BrokenCase{"empty", "# nothing\n", "menu: no entries"},
                    BrokenCase{"oddIndent", "popup T\n   item 1 A\n",
                               "menu line 2: indentation is not a multiple of two"},
                    BrokenCase{"tooDeep", "popup T\n    item 1 A\n", "menu line 2: indented deeper than its popup"},
                    BrokenCase{"emptyPopup", "popup T\n  popup U\n  item 1 A\n", "menu line 2: empty popup"},
                    BrokenCase{"emptyAtEnd", "popup T\n  item 1 A\n  popup U\n", "menu: empty popup at the end"},
                    BrokenCase{"badId", "popup T\n  item x1 A\n", "menu line 2: bad id x1"},
                    BrokenCase{"bigId", "popup T\n  item 70000 A\n", "menu line 2: bad id 70000"},
                    BrokenCase{"badFlag", "popup T\n  item 1 A {bold}\n", "menu line 2: unknown flag bold"},
                    BrokenCase{"unknown", "popup T\n  entry 1 A\n", "menu line 2: unknown entry entry"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
