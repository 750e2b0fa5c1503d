/*
 * Follows a page from its first client request through the events and lists that its elements then
 * maintain. Most tests build a page, call Client() to create the servers, change an element's
 * state or destroy it, and then read the owner's answers or the recorded window events. The
 * recorder is shared and keeps adding up, so it is cleared just before the action under test. A
 * table of engine states is run separately, one row per page.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AccessiblePage.h"
#include "com/ScreenReaderClient.h"
#include "htmlui/accessibility/accesskeys.h"
#include "win32/Recorders.h"

namespace accessibility::testing {
namespace {

using htmlayout::dom::element;

class AccessibleElementsTest : public AccessibilityFixture, public ::testing::Test {
 protected:
  // The result is dereferenced unchecked, so the application must have a behaviour registered
  // under this name.
  accesskeys& Keys() { return *dynamic_cast<accesskeys*>(app_.FindBehavior("accesskeys")); }
  // Keeps the recorded order, which the focus test relies on when it compares whole lists.
  static std::vector<win32::WinEventCall> EventsOf(DWORD event) {
    std::vector<win32::WinEventCall> found;
    for (const win32::WinEventCall& call : win32::RecordedWinEvents()) {
      if (call.event == event) {
        found.push_back(call);
      }
    }
    return found;
  }
  // Element uids are unsigned in the engine, while window events and WM_GETOBJECT carry ids as
  // LONG.
  static LONG Uid(const element& of) { return static_cast<LONG>(of.get_element_uid()); }
};

constexpr const char* kScanPage =
    "<h1 id='title' IDS='301'>x</h1>"
    "<button id='scan' IDS='301'>Scan now</button>"
    "<div id='options' role='group'><widget type='checkbox' id='check'/><span class='txt' id='note'>Note</span></div>";

TEST_F(AccessibleElementsTest, TheFirstClientRequestMakesThePageAccessibleOnce) {
  AccessiblePage page(kScanPage);
  com::ScreenReaderClient reader;
  // Indentation shows depth, and each line gives role, name, state and screen box. The heading and
  // the button take their names from string 301 and not from the "x" in the markup; the group is
  // named by its own text.
  EXPECT_EQ(reader.ReadWindow(page.Hwnd()),
            u"role 18 \"\" state 0x100000 at 40,30 87x156\n"
            u"  role 41 \"Scan now\" state 0x0 at 48,47 71x60\n"
            u"  role 43 \"Scan now\" state 0x100000 at 48,124 57x38\n"
            u"  role 20 \"Note\" state 0x0 at 48,162 71x15\n"
            u"    role 44 \"\" state 0x100000 at 48,170 0x0\n"
            u"    role 41 \"Note\" state 0x0 at 48,162 31x15\n");
  // The request itself writes this attribute. The server still answers role 18, dialog, for the
  // root, as the first line of the reading shows.
  EXPECT_EQ(std::u16string(page.Root().get_attribute("role")), u"panel");
  EXPECT_NE(page.Server(u"scan"), nullptr);
  EXPECT_NE(page.Server(u"note"), nullptr);
  EXPECT_EQ(app_.uiValues->at(u"auto_open_scan_results"), (std::vector<BYTE>{1, 0, 0, 0}));
  EXPECT_TRUE(Keys().IsVisible());
  EXPECT_EQ(std::u16string(page.Find(u"scan").get_attribute("accesskey")), u"S");

  // Undoes by hand what the first request did. If the second request ran the setup again, the
  // value and the attribute would be back.
  app_.uiValues->clear();
  page.Root().remove_attribute("role");
  EXPECT_TRUE(page.Client());
  EXPECT_TRUE(app_.uiValues->empty()) << "a second request only answers";
  EXPECT_EQ(page.Root().get_attribute("role"), nullptr);
}

TEST_F(AccessibleElementsTest, AnElementIsAnsweredByItsUidOnlyAfterTheFirstClientRequest) {
  AccessiblePage page(kScanPage);
  // The element exists, but no server has been made yet, so the window has nothing to answer for
  // its uid.
  EXPECT_FALSE(page.Ask(Uid(page.Find(u"scan"))));
  EXPECT_TRUE(page.Client());
  const com::ComPtr<IAccessible> scan = page.Ask(Uid(page.Find(u"scan")));
  EXPECT_EQ(scan.Get(), static_cast<IAccessible*>(page.Server(u"scan")));
  // The offset leads far past the uids of such a small page.
  EXPECT_FALSE(page.Ask(Uid(page.Find(u"title")) + 1000)) << "no such element";
}

TEST_F(AccessibleElementsTest, TheFocusNotificationEmptiesTheChildrenListsAndAnnouncesTheFocus) {
  AccessiblePage page(kScanPage);
  const com::ComPtr<IAccessible> client = page.Client();
  ASSERT_EQ(page.Owner(u"options").ChildCount(), 2);
  // Sets the state on the element alone; the event comes from the notification sent below.
  page.Find(u"check").set_state(STATE_FOCUS);
  win32::ClearRecorders();
  page.Html().NotifyAccessibleFocus();
  EXPECT_EQ(page.Owner(u"options").ChildCount(), 0);
  const std::vector<win32::WinEventCall> focus = EventsOf(EVENT_OBJECT_FOCUS);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_EQ(focus[0].window, page.Hwnd());
  // Here the window's client object is named and the uid travels as the child id. The events
  // raised by the elements themselves carry the uid as the object id instead.
  EXPECT_EQ(focus[0].objectId, OBJID_CLIENT);
  EXPECT_EQ(focus[0].childId, Uid(page.Find(u"check")));

  // The list was emptied above, so it is filled again by hand; otherwise the second notification
  // would have nothing to leave alone and the count would prove nothing.
  page.Owner(u"options").CollectChildren(page.Find(u"options"));
  page.Find(u"check").set_state(0, STATE_FOCUS);
  win32::ClearRecorders();
  page.Html().NotifyAccessibleFocus();
  EXPECT_EQ(page.Owner(u"options").ChildCount(), 2) << "only the first notification after a request refreshes";
  EXPECT_TRUE(EventsOf(EVENT_OBJECT_FOCUS).empty()) << "no focused element, nothing announced";
}

TEST_F(AccessibleElementsTest, APushButtonIsNotEnteredAndAHiddenElementGivesWayToItsVisibleDescendants) {
  AccessiblePage page(
      "<div id='group' role='group'>"
      "<button id='button'><span id='inside' IDS='301'>x</span></button>"
      "<div id='hidden' role='group' style='visibility: hidden'>"
      "<widget type='checkbox' id='shown' style='visibility: visible'/><span id='unseen' class='txt'>x</span></div>"
      "<div><span class='txt' id='deep'>y</span></div>"
      "</div>");
  const com::ComPtr<IAccessible> client = page.Client();
  EXPECT_EQ(page.Server(u"inside"), nullptr);
  EXPECT_EQ(page.Owner(u"button").ChildCount(), 0);
  ZmBehav_IAccessible& group = page.Owner(u"group");
  // The three are the button, the checkbox and the deep span. The hidden group is left out but
  // searched, so its visible checkbox moves up, while the span inside it inherits the hidden style
  // and is dropped. The plain div has no role and is passed through.
  ASSERT_EQ(group.ChildCount(), 3);
  EXPECT_EQ(group.GetChild(0), page.Find(u"button"));
  EXPECT_EQ(group.GetChild(1), page.Find(u"shown"));
  EXPECT_EQ(group.GetChild(2), page.Find(u"deep"));
  // Index 3 is one past the last entry and gives an invalid element.
  EXPECT_FALSE(group.GetChild(3).is_valid());
}

TEST_F(AccessibleElementsTest, NamesComeFromTheTitleElementTheStringOrTheText) {
  AccessiblePage page(
      "<span id='heading'>Heading text</span>"
      "<div id='titled' role='group' title_id='heading' IDS='301'>x</div>"
      "<div id='stringed' role='group'><span IDS='303'>s</span></div>"
      "<div id='plain' role='group'>Plain text</div>"
      "<table><tr><td IDS='302'>label</td><td><input id='file' value='typed'/></td></tr></table>"
      "<div id='menu' role='menu-item'><span class='txt'>Caption</span><span>other</span></div>");
  const com::ComPtr<IAccessible> client = page.Client();
  // This element also has string 301, "Scan now", so the result shows that the title element wins
  // over the string.
  EXPECT_EQ(page.Owner(u"titled").GetName(), u"Heading text");
  // The string number sits on a descendant span, not on the group itself.
  EXPECT_EQ(page.Owner(u"stringed").GetName(), u"Settings");
  EXPECT_EQ(page.Owner(u"plain").GetName(), u"Plain text");
  ZmBehav_IAccessible& file = page.Owner(u"file");
  // The order of calls matters: asking for the role is what replaces the field's own text with its
  // label, string 302 from the neighbouring cell. A role request above this line would make the
  // check fail.
  EXPECT_NE(file.GetName(), u"File name") << "before its role was asked the field is named by its own text";
  EXPECT_EQ(file.GetRole(CHILDID_SELF), ROLE_SYSTEM_TEXT);
  EXPECT_EQ(file.GetName(), u"File name");
  ZmBehav_IAccessible& menu = page.Owner(u"menu");
  EXPECT_EQ(menu.GetRole(CHILDID_SELF), ROLE_SYSTEM_MENUITEM);
  // Only the txt span counts as the caption; the text "other" beside it is not part of the name.
  EXPECT_EQ(menu.GetName(), u"Caption");
}

TEST_F(AccessibleElementsTest, FocusIsReportedUnlessASubElementIsNotCurrent) {
  AccessiblePage page(
      "<widget type='checkbox' id='check'/><widget type='checkbox' class='sub' id='sub'/>"
      "<widget type='checkbox' class='sub' cur id='current'/>");
  const com::ComPtr<IAccessible> client = page.Client();
  std::vector<LONG> announced;
  for (const char16_t* id : {u"check", u"sub", u"current"}) {
    win32::ClearRecorders();
    // Goes through the engine call, so that the element's focus handler runs and raises the event.
    HTMLayoutSetElementState(page.Find(id), STATE_FOCUS, 0, TRUE);
    for (const win32::WinEventCall& call : EventsOf(EVENT_OBJECT_FOCUS)) {
      announced.push_back(call.objectId);
    }
    // Removes the focus again, so the next element starts from an unfocused page.
    HTMLayoutSetElementState(page.Find(id), 0, STATE_FOCUS, TRUE);
  }
  // The sub element without the cur attribute is missing here, although it received the focus in
  // the same way.
  EXPECT_EQ(announced, (std::vector<LONG>{Uid(page.Find(u"check")), Uid(page.Find(u"current"))}));
}

TEST_F(AccessibleElementsTest, AttachingShowsAndDetachingHidesAndLeavesTheParentsList) {
  AccessiblePage page(
      "<div id='group' role='group'><span class='txt' id='a'>a</span><span class='txt' id='b'>b</span></div>");
  // Comes before the client request, because the show events are raised while that request
  // attaches the elements.
  win32::ClearRecorders();
  const com::ComPtr<IAccessible> client = page.Client();
  std::vector<LONG> shown;
  for (const win32::WinEventCall& call : EventsOf(EVENT_OBJECT_SHOW)) {
    shown.push_back(call.objectId);
  }
  // Other elements of the page may announce themselves too, so only the presence of these three is
  // required.
  EXPECT_THAT(shown, ::testing::IsSupersetOf({Uid(page.Root()), Uid(page.Find(u"group")), Uid(page.Find(u"a"))}));
  // Must be read before destroy(), after which the element can no longer be found by its id.
  const LONG gone = Uid(page.Find(u"a"));
  win32::ClearRecorders();
  page.Find(u"a").destroy();
  const std::vector<win32::WinEventCall> hidden = EventsOf(EVENT_OBJECT_HIDE);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].objectId, gone);
  EXPECT_EQ(hidden[0].childId, CHILDID_SELF);
  // Two children became one, and b moved from index 1 to index 0.
  ASSERT_EQ(page.Owner(u"group").ChildCount(), 1);
  EXPECT_EQ(page.Owner(u"group").GetChild(0), page.Find(u"b"));
}

struct StateRow {
  const char* name;
  UINT engine;
  LONG accessible;
};

void PrintTo(const StateRow& row, std::ostream* out) { *out << row.name; }

// Two engine states give two flags each: current adds selected and focused, checked adds checked
// and selected.
const StateRow kStateRows[] = {
    {"Link", STATE_LINK, STATE_SYSTEM_LINKED},
    {"Active", STATE_ACTIVE, STATE_SYSTEM_PRESSED},
    {"Visited", STATE_VISITED, STATE_SYSTEM_TRAVERSED},
    {"Current", STATE_CURRENT, STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
    {"Checked", STATE_CHECKED, STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED},
    {"ReadOnly", STATE_READONLY, STATE_SYSTEM_READONLY},
    {"Expanded", STATE_EXPANDED, STATE_SYSTEM_EXPANDED},
    {"Collapsed", STATE_COLLAPSED, STATE_SYSTEM_COLLAPSED},
    {"Disabled", STATE_DISABLED, STATE_SYSTEM_UNAVAILABLE},
};

class AccessibleStateTest : public AccessibilityFixture, public ::testing::TestWithParam<StateRow> {};

TEST_P(AccessibleStateTest, EngineStatesBecomeAccessibleStates) {
  AccessiblePage page("<div id='group' role='group'><span class='txt' id='text'>t</span></div>");
  const com::ComPtr<IAccessible> client = page.Client();
  ZmBehav_IAccessible& group = page.Owner(u"group");
  const LONG before = group.GetState(1);
  page.Find(u"text").set_state(GetParam().engine);
  // Only flags that were not there before are compared, so the span's initial state does not
  // matter. A flag that disappears would not be noticed.
  EXPECT_EQ(group.GetState(1) & ~before, GetParam().accessible);
}

INSTANTIATE_TEST_SUITE_P(Rows, AccessibleStateTest, ::testing::ValuesIn(kStateRows),
                         [](const ::testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

TEST_F(AccessibleElementsTest, TheRootIsSelectableAndFocusableAndHiddenOrFocusedElementsSaySo) {
  AccessiblePage page(
      "<div id='group' role='group'><span class='txt' id='text'>t</span></div>"
      "<span class='txt' id='hidden' style='display: none'>h</span>");
  const com::ComPtr<IAccessible> client = page.Client();
  // The root has no id to search by, so its server is looked up from the element directly.
  ZmBehav_IAccessible& root = *GetElementAccServer(page.Root())->Owner();
  EXPECT_EQ(root.GetState(CHILDID_SELF) & (STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE),
            STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE);
  EXPECT_EQ(page.Owner(u"hidden").GetState(CHILDID_SELF) & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN),
            STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN);
  ZmBehav_IAccessible& group = page.Owner(u"group");
  page.Find(u"text").set_state(STATE_FOCUS);
  SetFocus(nullptr);
  // The engine's focus state is not enough: the window must hold the keyboard focus as well, as
  // the next two lines show.
  EXPECT_EQ(group.GetState(1) & STATE_SYSTEM_FOCUSED, 0);
  SetFocus(page.Hwnd());
  EXPECT_EQ(group.GetState(1) & STATE_SYSTEM_FOCUSED, STATE_SYSTEM_FOCUSED);
  // This index counts from 0, while the same child has the id 1 in GetState.
  EXPECT_EQ(group.GetFocusedChildIndex(), 0);
}

}  // namespace
}  // namespace accessibility::testing
