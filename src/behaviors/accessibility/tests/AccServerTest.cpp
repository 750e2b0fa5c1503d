/*
 * Asks one small group of three elements, through the COM interfaces a client would use, for
 * names, roles, values, states, positions, focus and neighbours. The fixture loads the page and
 * sends the first client request before a test body starts, so the group's server can be fetched
 * by id at once. Answers are compared with what the page, the engine or the window's standard
 * object says at that moment. Navigation runs from a table of rows, and the last test destroys the
 * element while references to its server and enumerators are still held.
 */
#include "behaviors/accessibility/AccServer.h"

#include <string>

#include <gtest/gtest.h>

#include "AccessiblePage.h"
#include "com/Bstr.h"
#include "com/Variant.h"
#include "hlrender/Geometry.h"

namespace accessibility::testing {
namespace {

using htmlayout::dom::element;

// Document order fixes the child ids used below: 1 is the span, 2 the progress bar, 3 the edit
// field. Adding or moving an element here shifts the numbers in nearly all the tests.
constexpr const char* kGroupPage =
    "<div id='group' role='group'>"
    "<span class='txt' id='first'>First</span>"
    "<progress id='progress' value='42' max='100'/>"
    "<input id='edit' value='typed' accesskey_str='303'/>"
    "</div>";

// AccessibilityFixture is a base and not a member, so the engine, the language strings and the
// application exist before page_ loads and outlive it.
class AccServerTest : public AccessibilityFixture, public ::testing::Test {
 protected:
  // This request makes the servers. Without it Server(u"group") would have nothing to return and
  // Group() would call through a null pointer.
  AccServerTest() : client_(page_.Client()) {}

  // The group's server, as a client holds it.
  com::ComPtr<IAccessible> Group() const {
    // Server() hands out a plain pointer that carries no reference for the caller, so one is added
    // here for the ComPtr to take over and release.
    IAccessible* group = page_.Server(u"group");
    group->AddRef();
    return com::ComPtr<IAccessible>::Adopt(group);
  }
  // Takes the getter as a member pointer, so one helper serves the string properties. The text is
  // returned even when a failure code is expected, which lets a caller also require that it stayed
  // empty.
  static std::u16string Text(IAccessible* object, HRESULT (IAccessible::*ask)(VARIANT, BSTR*), LONG id,
                             HRESULT expected = S_OK) {
    com::Bstr text;
    EXPECT_EQ((object->*ask)(ChildId(id), text.Put()), expected);
    return std::u16string(text.View());
  }
  // Works for properties that answer a number. The type is checked first because lVal means
  // nothing in a VARIANT of another type.
  static LONG Number(IAccessible* object, HRESULT (IAccessible::*ask)(VARIANT, VARIANT*), LONG id) {
    com::Variant number;
    EXPECT_EQ((object->*ask)(ChildId(id), number.Put()), S_OK);
    EXPECT_EQ(number->vt, VT_I4);
    return number->lVal;
  }

  // Must stay above client_: members are built in this order, and in reverse on destruction the
  // client reference is released before the window is destroyed.
  AccessiblePage page_{kGroupPage};
  com::ComPtr<IAccessible> client_;
};

TEST_F(AccServerTest, TheRootIsADialogNamedByTheStandardObject) {
  ASSERT_TRUE(client_);
  EXPECT_EQ(Number(client_.Get(), &IAccessible::get_accRole, CHILDID_SELF), ROLE_SYSTEM_DIALOG);
  com::ComPtr<IAccessible> standard;
  ASSERT_EQ(CreateStdAccessibleObject(page_.Hwnd(), OBJID_CLIENT, IID_IAccessible, standard.PutVoid()), S_OK);
  // The title changes after both objects were obtained, so the two names can only match if they
  // are read from the window on each request.
  SetWindowTextW(page_.Hwnd(), u"Scan results");
  EXPECT_EQ(Text(client_.Get(), &IAccessible::get_accName, CHILDID_SELF), u"Scan results");
  EXPECT_EQ(Text(standard.Get(), &IAccessible::get_accName, CHILDID_SELF), u"Scan results");
  // Seen from the root, child id 1 is the group, the nearest descendant with a role.
  EXPECT_EQ(Number(client_.Get(), &IAccessible::get_accRole, 1), ROLE_SYSTEM_GROUPING);
}

TEST_F(AccServerTest, ChildrenAreAnsweredByIdWithTheirOwnServers) {
  const com::ComPtr<IAccessible> group = Group();
  LONG count = 0;
  EXPECT_EQ(group->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  com::ComPtr<IDispatch> child;
  EXPECT_EQ(group->get_accChild(ChildId(1), child.Put()), S_OK);
  // The cast picks the IAccessible base of the server, so that both sides are the same interface
  // pointer and the comparison proves identity, not just equal content.
  EXPECT_EQ(child.Get(), static_cast<IAccessible*>(page_.Server(u"first")));
  // With three children, 4 is the first id out of range.
  EXPECT_EQ(group->get_accChild(ChildId(4), child.Put()), E_INVALIDARG);
  com::ComPtr<IDispatch> parent;
  EXPECT_EQ(group->get_accParent(parent.Put()), S_OK);
  EXPECT_EQ(parent.Get(), static_cast<IAccessible*>(client_.Get()));
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accName, 1), u"First");
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accDescription, 2), u"");
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accDefaultAction, 2), u"");
  // The group itself has no default action and says so with an error code, while child 2 above
  // answers success with an empty text.
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accDefaultAction, CHILDID_SELF, DISP_E_MEMBERNOTFOUND), u"");
  // The field's accesskey_str names string 303, "Settings", and the answer is its letter S with
  // "Alt " in front.
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accKeyboardShortcut, 3), u"Alt S")
      << "the keys came up with the client";
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accKeyboardShortcut, 1, S_FALSE), u"");
}

TEST_F(AccServerTest, ValuesOfProgressAndEditFields) {
  const com::ComPtr<IAccessible> group = Group();
  // The fraction tells cutting from rounding: 42.9 is reported as 42%, where rounding would give
  // 43%.
  page_.Find(u"progress").set_attribute("value", u"42.9");
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accValue, 2), u"42%");
  // The edit field does hand over its text, but with S_FALSE, so a caller that looks only for S_OK
  // would miss it. The span gives the same code with no text.
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accValue, 3, S_FALSE), page_.Find(u"edit").text());
  EXPECT_EQ(Text(group.Get(), &IAccessible::get_accValue, 1, S_FALSE), u"");
}

TEST_F(AccServerTest, TheStateOfTheFocusedChildAddsSelectionAndFocus) {
  const com::ComPtr<IAccessible> group = Group();
  ZmBehav_IAccessible& owner = page_.Owner(u"group");
  page_.Find(u"progress").set_state(STATE_FOCUS);
  // Takes the keyboard focus from the window, so the progress bar has only the engine's focus
  // state. The server then adds selectable, focusable and selected to the owner's state, but not
  // focused.
  SetFocus(nullptr);
  const LONG plain = owner.GetState(2);
  EXPECT_EQ(Number(group.Get(), &IAccessible::get_accState, 2),
            plain | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTED);
  SetFocus(page_.Hwnd());
  EXPECT_EQ(Number(group.Get(), &IAccessible::get_accState, 2) & STATE_SYSTEM_FOCUSED, STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(Number(group.Get(), &IAccessible::get_accState, 1) & STATE_SYSTEM_SELECTED, 0);

  com::Variant focus;
  // The same child is reported in two forms: the focus as the child's own object, the selection as
  // its id, 2.
  EXPECT_EQ(group->get_accFocus(focus.Put()), S_OK);
  ASSERT_EQ(focus->vt, VT_DISPATCH);
  EXPECT_EQ(focus->pdispVal, static_cast<IAccessible*>(page_.Server(u"progress")));
  com::Variant selection;
  EXPECT_EQ(group->get_accSelection(selection.Put()), S_OK);
  EXPECT_EQ(selection->vt, VT_I4);
  EXPECT_EQ(selection->lVal, 2);
}

TEST_F(AccServerTest, TheEnumeratorWalksTheChildrenAndStopsAtTheEnd) {
  com::ComPtr<IEnumVARIANT> children;
  ASSERT_EQ(Group()->QueryInterface(IID_IEnumVARIANT, children.PutVoid()), S_OK);
  VARIANT items[5];
  // The 9 is a marker that has to be overwritten. Asking for 5 of 3 items gives S_FALSE, but the
  // three that exist are still delivered.
  ULONG fetched = 9;
  EXPECT_EQ(children->Next(5, items, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 3u);
  for (LONG k = 1; k <= 3; ++k) {
    EXPECT_EQ(items[k - 1].vt, VT_I4);
    EXPECT_EQ(items[k - 1].lVal, k);
  }
  // At the end of the list, a null count pointer is accepted; a null item array is refused on the
  // next line.
  EXPECT_EQ(children->Next(1, items, nullptr), S_FALSE);
  EXPECT_EQ(children->Next(1, nullptr, &fetched), E_INVALIDARG);
  EXPECT_EQ(children->Reset(), S_OK);
  // Skipping exactly three items lands on the end and gives S_FALSE. Further down, Next(2) from
  // the second item also lands on the end but gives S_OK, as it delivered all it was asked for.
  EXPECT_EQ(children->Skip(3), S_FALSE);
  EXPECT_EQ(children->Reset(), S_OK);
  EXPECT_EQ(children->Skip(1), S_OK);
  com::ComPtr<IEnumVARIANT> copy;
  // The clone starts at the position of its source: after Skip(1) its first item is id 2.
  ASSERT_EQ(children->Clone(copy.Put()), S_OK);
  EXPECT_EQ(copy->Next(2, items, &fetched), S_OK);
  EXPECT_EQ(items[0].lVal, 2);
  EXPECT_EQ(children->Skip(5), S_FALSE);
  EXPECT_EQ(children->Next(1, items, &fetched), S_FALSE) << "skipping past the end stops at the end";
}

TEST_F(AccServerTest, InterfacesShareOneObject) {
  const com::ComPtr<IAccessible> group = Group();
  // These three interfaces form one inheritance chain, so one address can serve them all, and
  // equal IUnknown pointers are how COM clients recognise the same object.
  for (const IID& iid : {IID_IUnknown, IID_IDispatch, IID_IAccessible}) {
    com::ComPtr<IUnknown> face;
    ASSERT_EQ(group->QueryInterface(iid, face.PutVoid()), S_OK);
    EXPECT_EQ(static_cast<void*>(face.Get()), static_cast<void*>(group.Get()));
  }
  com::ComPtr<IUnknown> none;
  EXPECT_EQ(group->QueryInterface(IID_IClassFactory, none.PutVoid()), E_NOINTERFACE);
  EXPECT_FALSE(none);
  // Starts at 7 so that the zero below shows the count is written even though the call is not
  // implemented.
  UINT count = 7;
  EXPECT_EQ(group->GetTypeInfoCount(&count), E_NOTIMPL);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(group->Invoke(0, IID_IUnknown, 0, 0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
}

TEST_F(AccServerTest, LocationIsTheBorderBoxOnTheScreen) {
  const com::ComPtr<IAccessible> group = Group();
  RECT box{};
  ASSERT_EQ(HTMLayoutGetElementLocation(page_.Find(u"first"), &box, VIEW_RELATIVE | BORDER_BOX), HLDOM_OK);
  POINT origin{0, 0};
  ClientToScreen(page_.Hwnd(), &origin);
  // If the client area began at x 0, the left edge would come out right even without the
  // conversion to screen coordinates.
  ASSERT_NE(origin.x, 0) << "the owner window is not at the screen's corner";
  LONG left = 0;
  LONG top = 0;
  LONG width = 0;
  LONG height = 0;
  EXPECT_EQ(group->accLocation(&left, &top, &width, &height, ChildId(1)), S_OK);
  EXPECT_EQ(left, origin.x + box.left);
  EXPECT_EQ(top, origin.y + box.top);
  EXPECT_EQ(width, box.right - box.left);
  EXPECT_EQ(height, box.bottom - box.top);
  // Without display the element has no box, so the call gives S_FALSE and the width left from the
  // first call must be overwritten with 0.
  page_.Find(u"first").set_style_attribute("display", u"none");
  EXPECT_EQ(group->accLocation(&left, &top, &width, &height, ChildId(1)), S_FALSE);
  EXPECT_EQ(width, 0);
}

struct NavigationRow {
  const char* name;
  LONG direction;
  LONG start;
  HRESULT answer;
  // VT_EMPTY without a child id.
  LONG reached;
};

void PrintTo(const NavigationRow& row, std::ostream* out) { *out << row.name; }

// Lies outside the range of child ids, so it cannot be mistaken for a real target. It stands for
// an empty result, whatever the return code.
constexpr LONG kNowhere = -100;

// Among the children, up and previous go one id back, down and next one forward: up from 2 reaches
// 1, down from 2 reaches 3. Left and right find nothing. An empty result does not fix the code: an
// unknown direction answers S_OK, a step off either end S_FALSE, and a start past the last child
// E_INVALIDARG.
const NavigationRow kNavigationRows[] = {
    {"UpFromSelf", NAVDIR_UP, 0, S_OK, kNowhere},
    {"NextFromSelf", NAVDIR_NEXT, 0, S_OK, kNowhere},
    {"LeftFromSelf", NAVDIR_LEFT, 0, S_FALSE, kNowhere},
    {"FirstChild", NAVDIR_FIRSTCHILD, 0, S_OK, 1},
    {"LastChild", NAVDIR_LASTCHILD, 0, S_OK, 3},
    {"UpFromSecond", NAVDIR_UP, 2, S_OK, 1},
    {"PreviousFromFirst", NAVDIR_PREVIOUS, 1, S_FALSE, kNowhere},
    {"DownFromSecond", NAVDIR_DOWN, 2, S_OK, 3},
    {"NextFromLast", NAVDIR_NEXT, 3, S_FALSE, kNowhere},
    {"RightFromChild", NAVDIR_RIGHT, 2, S_FALSE, kNowhere},
    {"FirstChildOfAChild", NAVDIR_FIRSTCHILD, 2, S_FALSE, kNowhere},
    {"UnknownDirection", 9, 1, S_OK, kNowhere},
    {"StartPastTheChildren", NAVDIR_NEXT, 4, E_INVALIDARG, kNowhere},
};

// Uses WithParamInterface because AccServerTest already derives from ::testing::Test, and
// TestWithParam would bring in a second copy of that base.
class AccServerNavigationTest : public AccServerTest, public ::testing::WithParamInterface<NavigationRow> {};

TEST_P(AccServerNavigationTest, NavigationAmongTheChildren) {
  com::Variant end;
  EXPECT_EQ(Group()->accNavigate(GetParam().direction, ChildId(GetParam().start), end.Put()), GetParam().answer);
  if (GetParam().reached == kNowhere) {
    EXPECT_EQ(end->vt, VT_EMPTY);
  } else {
    EXPECT_EQ(end->vt, VT_I4);
    EXPECT_EQ(end->lVal, GetParam().reached);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, AccServerNavigationTest, ::testing::ValuesIn(kNavigationRows),
                         [](const ::testing::TestParamInfo<NavigationRow>& info) {
                           // The row name becomes part of the test name, so it must be unique and
                           // made of letters and digits.
                           return std::string(info.param.name);
                         });

TEST_F(AccServerTest, ADetachedElementsServerAnswersDisconnectedUntilItsLastRelease) {
  com::ComPtr<IAccessible> gone = Group();
  com::ComPtr<IEnumVARIANT> children;
  // The enumerator and its clone are taken while the element still exists, to show that they too
  // notice the disconnection.
  ASSERT_EQ(gone->QueryInterface(IID_IEnumVARIANT, children.PutVoid()), S_OK);
  com::ComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(children->Clone(clone.Put()), S_OK);
  page_.Find(u"group").destroy();
  EXPECT_EQ(page_.Server(u"group"), nullptr);

  const VARIANT self = ChildId(CHILDID_SELF);
  com::Variant out;
  com::Bstr text;
  com::ComPtr<IDispatch> object;
  com::ComPtr<IEnumVARIANT> another;
  LONG number = 0;
  ULONG fetched = 0;
  VARIANT items[1];
  // A braced list is evaluated from left to right, so the calls run in the order written and the
  // index in a failure message finds the call: 0 is get_accParent.
  const HRESULT answers[] = {
      gone->get_accParent(object.Put()),
      gone->get_accChildCount(&number),
      gone->get_accChild(self, object.Put()),
      gone->get_accName(self, text.Put()),
      gone->get_accValue(self, text.Put()),
      gone->get_accDescription(self, text.Put()),
      gone->get_accRole(self, out.Put()),
      gone->get_accState(self, out.Put()),
      gone->get_accHelp(self, text.Put()),
      gone->get_accHelpTopic(text.Put(), self, &number),
      gone->get_accKeyboardShortcut(self, text.Put()),
      gone->get_accFocus(out.Put()),
      gone->get_accSelection(out.Put()),
      gone->get_accDefaultAction(self, text.Put()),
      gone->accSelect(SELFLAG_TAKEFOCUS, self),
      gone->accLocation(&number, &number, &number, &number, self),
      gone->accNavigate(NAVDIR_FIRSTCHILD, self, out.Put()),
      gone->accHitTest(1, 1, out.Put()),
      gone->accDoDefaultAction(self),
      gone->put_accName(self, nullptr),
      gone->put_accValue(self, nullptr),
      gone->Invoke(0, IID_IUnknown, 0, 0, nullptr, nullptr, nullptr, nullptr),
      children->Next(1, items, &fetched),
      children->Skip(1),
      children->Reset(),
      clone->Reset(),
      children->Clone(another.Put()),
  };
  for (size_t index = 0; index < std::size(answers); ++index) {
    EXPECT_EQ(answers[index], RPC_E_DISCONNECTED) << "call " << index;
  }
  // These three calls have unusable arguments: a child id that no longer exists, a text as the
  // start, and the selection flag 4. They get E_INVALIDARG instead of the disconnected code, so
  // the arguments are judged first.
  EXPECT_EQ(gone->accNavigate(NAVDIR_NEXT, ChildId(1), out.Put()), E_INVALIDARG);
  com::Variant text16(u"x");
  EXPECT_EQ(gone->accNavigate(NAVDIR_NEXT, *text16.Get(), out.Put()), E_INVALIDARG);
  EXPECT_EQ(gone->accSelect(4, self), E_INVALIDARG);
}

}  // namespace
}  // namespace accessibility::testing
