/*
 * Loads a small page into an engine window for each case and checks which accessible role
 * GetAccRole works out from the element's markup, its surroundings and its state. The function is
 * called directly on the element, so no server, client request or application object is involved.
 * A table covers what markup can express; a separate test sets the popup state in code and also
 * asks about an invalid element.
 */
#include "behaviors/accessibility/GetAccRole.h"

#include <string>

#include <gtest/gtest.h>

#include "com/Accessibility.h"
#include "hlengine/testing/EngineWindow.h"

namespace {

using htmlayout::dom::element;

struct RoleRow {
  // Shown in failure messages and used as the end of the test name, so it must be unique and hold
  // only letters and digits.
  const char* name;
  // The element asked about has the id "t".
  const char* body;
  // A value of 0 means that no rule applies and the element has no role.
  LONG role;
};

void PrintTo(const RoleRow& row, std::ostream* out) { *out << row.name; }

// Several rows exist to pin down which rule wins or how far one reaches. A known role attribute
// beats zm_command and IDS, so the panel row gives a pane; the unknown role "banner" is passed
// over and the command makes the element a push button. A th is a column only inside a block of
// class list. A frame has no role even with IDS, though a div with the same attribute is static
// text.
const RoleRow kRoleRows[] = {
    {"TaskBar", "<div class='taskbar' id='t'>x</div>", ROLE_SYSTEM_MENUBAR},
    {"TaskBarSubMenu", "<div class='taskbar'><div class='sub_menu' id='t'>x</div></div>", ROLE_SYSTEM_MENUPOPUP},
    {"TaskBarItem", "<div class='taskbar'><div class='sub_menu'><p class='item' id='t'>x</p></div></div>",
     ROLE_SYSTEM_MENUITEM},
    {"ComboBoxClass", "<div class='zm_combobox' id='t'>x</div>", ROLE_SYSTEM_COMBOBOX},
    {"PopupName", "<div name='popup' id='t'>x</div>", ROLE_SYSTEM_COMBOBOX},
    {"ListColumn", "<div class='list'><table><tr><th id='t'>x</th></tr></table></div>", ROLE_SYSTEM_COLUMN},
    {"HeaderOutsideAList", "<table><tr><th id='t'>x</th></tr></table>", 0},
    {"Edit", "<input id='t'/>", ROLE_SYSTEM_TEXT},
    {"Numeric", "<input type='number' id='t'/>", ROLE_SYSTEM_TEXT},
    {"TextArea", "<textarea id='t'>x</textarea>", ROLE_SYSTEM_TEXT},
    {"Password", "<input type='password' id='t'/>", ROLE_SYSTEM_TEXT},
    {"Button", "<button id='t' IDS='301'>x</button>", ROLE_SYSTEM_PUSHBUTTON},
    {"CheckBox", "<widget type='checkbox' id='t'/>", ROLE_SYSTEM_CHECKBUTTON},
    {"Radio", "<widget type='radio' id='t'/>", ROLE_SYSTEM_RADIOBUTTON},
    {"Select", "<select id='t'><option>a</option></select>", ROLE_SYSTEM_LIST},
    {"SelectMultiple", "<select multiple id='t'><option>a</option></select>", ROLE_SYSTEM_LIST},
    {"DropDown", "<widget type='select-dropdown' id='t'><option>a</option></widget>", ROLE_SYSTEM_COMBOBOX},
    {"Progress", "<progress id='t'/>", ROLE_SYSTEM_PROGRESSBAR},
    {"Slider", "<widget type='slider' id='t'/>", ROLE_SYSTEM_SLIDER},
    {"ScrollBar", "<widget type='scrollbar' id='t'/>", ROLE_SYSTEM_SCROLLBAR},
    {"Hyperlink", "<a href='http://example.com/' id='t'>x</a>", ROLE_SYSTEM_LINK},
    {"Menu", "<menu id='t'><li>a</li></menu>", ROLE_SYSTEM_MENUPOPUP},
    {"FrameHasNoRole", "<frame id='t' IDS='301'/>", 0},
    {"HrefWithoutControl", "<span href='x' id='t'>x</span>", ROLE_SYSTEM_LINK},
    {"MenuItem", "<menu><li id='t'>a</li></menu>", ROLE_SYSTEM_MENUITEM},
    {"Path", "<span class='path' id='t'>x</span>", ROLE_SYSTEM_STATICTEXT},
    {"Txt", "<span class='txt' id='t'>x</span>", ROLE_SYSTEM_STATICTEXT},
    {"RoleMenuBar", "<div role='menubar' id='t'>x</div>", ROLE_SYSTEM_MENUBAR},
    {"RoleOption", "<div role='option' id='t'>x</div>", ROLE_SYSTEM_LISTITEM},
    {"RoleStatusBar", "<div role='statusbar' id='t'>x</div>", ROLE_SYSTEM_STATUSBAR},
    {"RoleToolBar", "<div role='toolbar' id='t'>x</div>", ROLE_SYSTEM_TOOLBAR},
    {"RolePanelBeatsCommandAndIds", "<div role='panel' zm_command='app:x' IDS='301' id='t'>x</div>", ROLE_SYSTEM_PANE},
    {"RoleGroup", "<div role='group' id='t'>x</div>", ROLE_SYSTEM_GROUPING},
    {"RoleMenuItem", "<div role='menu-item' id='t'>x</div>", ROLE_SYSTEM_MENUITEM},
    {"RoleDialog", "<div role='dialog' id='t'>x</div>", ROLE_SYSTEM_DIALOG},
    {"RolePageTab", "<div role='page-tab' id='t'>x</div>", ROLE_SYSTEM_PAGETAB},
    {"RolePageTabList", "<div role='page-tab-list' id='t'>x</div>", ROLE_SYSTEM_PAGETABLIST},
    {"RoleText", "<div role='text' id='t'>x</div>", ROLE_SYSTEM_STATICTEXT},
    {"UnknownRoleFallsThrough", "<div role='banner' zm_command='app:x' id='t'>x</div>", ROLE_SYSTEM_PUSHBUTTON},
    {"Command", "<div zm_command='app:x' id='t'>x</div>", ROLE_SYSTEM_PUSHBUTTON},
    {"Ids", "<div IDS='301' id='t'>x</div>", ROLE_SYSTEM_STATICTEXT},
    {"Caption", "<div id='caption'>x</div>", ROLE_SYSTEM_TITLEBAR},
    {"DropDownOption", "<widget type='select-dropdown'><option id='t'>a</option></widget>", ROLE_SYSTEM_MENUITEM},
    {"SelectOption", "<select><option id='t'>a</option></select>", ROLE_SYSTEM_MENUITEM},
    {"EditCurrentItem", "<div class='edit_cur_item' id='t'>x</div>", ROLE_SYSTEM_TEXT},
    {"PlainBlock", "<div id='t'>x</div>", 0},
};

class GetAccRoleTest : public ::testing::TestWithParam<RoleRow> {};

TEST_P(GetAccRoleTest, TheFirstRuleThatAppliesGivesTheRole) {
  hlengine::testing::EngineWindow window;
  window.Load(std::string("<html><body>") + GetParam().body + "</body></html>");
  // The caption row needs its own id, since that id is what makes it a title bar, so the selector
  // accepts either one.
  const element asked = window.Find(u"#t, #caption");
  // Stops the test here because an invalid element also gives 0, and the rows that expect 0 would
  // pass without having found anything.
  ASSERT_TRUE(asked.is_valid());
  EXPECT_EQ(GetAccRole(asked), GetParam().role);
}

INSTANTIATE_TEST_SUITE_P(Rows, GetAccRoleTest, ::testing::ValuesIn(kRoleRows),
                         [](const ::testing::TestParamInfo<RoleRow>& info) { return std::string(info.param.name); });

TEST(GetAccRolePopupTest, AnElementShownAsAPopupIsAMenuPopupUnlessItsRoleSaysOtherwise) {
  hlengine::testing::EngineWindow window;
  window.Load("<html><body><div id='p' IDS='301'>x</div><div id='q' role='dialog'>y</div></body></html>");
  element popup = window.Find(u"#p");
  element dialog = window.Find(u"#q");
  // Without this state the IDS attribute alone would make the element static text, as the Ids row
  // of the table shows, so the popup state ranks above it.
  popup.set_state(STATE_POPUP);
  dialog.set_state(STATE_POPUP);
  EXPECT_EQ(GetAccRole(popup), ROLE_SYSTEM_MENUPOPUP);
  // The role attribute ranks above the popup state: both elements are popups, but this one stays a
  // dialog.
  EXPECT_EQ(GetAccRole(dialog), ROLE_SYSTEM_DIALOG);
  // A default-constructed element refers to nothing; it is answered with 0, so callers need no
  // check of their own.
  EXPECT_EQ(GetAccRole(element()), 0);
}

}  // namespace
