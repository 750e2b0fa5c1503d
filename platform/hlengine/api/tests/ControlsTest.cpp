/*
 * Drives the page's form controls with simulated mouse and keyboard input and with API calls, then
 * checks their values, their state and the behaviour events that reach the window. The fixture
 * loads one page with many kinds of control and attaches an EventLog to its window. A test finds
 * an element, acts on it and reads it back two ways: ControlValue asks the control API,
 * MethodValue asks the behaviour itself. Logged lines pile up during a test and are compared as a
 * whole, so an extra event fails it as surely as a missing one.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hlengine/DomElement.h"
#include "hlengine/Element.h"
#include "hlengine/EventApi.h"
#include "hlengine/GeometryProvider.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"

namespace hlengine::testing {
namespace {

using ::testing::ElementsAre;

// The call's result code is dropped, so a failure would show only as a wrong value in the test
// that asked.
json::value ControlValue(HELEMENT he) {
  json::value value;
  HTMLayoutControlGetValue(he, &value.raw());
  return value;
}

// The value a behaviour sees through GET_VALUE, as a page's own script would ask for it.
json::value MethodValue(HELEMENT he) {
  // The result has to be built before ValueClear runs: clearing first would leave nothing to
  // convert, and not clearing would leave the record's value unreleased.
  VALUE_PARAMS params;
  params.methodID = GET_VALUE;
  HTMLayoutCallBehaviorMethod(he, &params);
  json::value value = json::value::from(params.val);
  ValueClear(&params.val);
  return value;
}

// Builds the string from pointer and length, and gives an empty string when no text pointer came
// back.
std::u16string Text(HELEMENT he) {
  LPWSTR text = nullptr;
  UINT length = 0;
  HTMLayoutGetElementInnerText16(he, &text, &length);
  return text ? std::u16string(text, length) : std::u16string();
}

// Looks at the one bit only, so hover, focus or other state that a click leaves behind doesn't
// matter.
bool Checked(HELEMENT he) {
  UINT state = 0;
  HTMLayoutGetElementState(he, &state);
  return (state & STATE_CHECKED) != 0;
}

// Behaviour events reaching the window, "code target-id".
struct EventLog {
  // In order of arrival. A test that wants to look at a later step alone has to clear it first.
  std::vector<std::string> lines;
  static BOOL Record(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
    // The group decides what the record is, so this check must come before the cast below.
    if (group != HANDLE_BEHAVIOR_EVENT) {
      return FALSE;
    }
    const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
    // An event passes handlers on its way down to the target and again on its way up. Skipping the
    // way down keeps one event from being listed twice.
    if (event->cmd & SINKING) {
      return FALSE;
    }
    LPCWSTR id = nullptr;
    HTMLayoutGetAttributeByName(event->heTarget, "id", &id);
    // The mask keeps the low twelve bits and so drops flags set above them: 0x10005 is logged as
    // 5. The id is narrowed unit by unit, which is enough for the plain ASCII ids of these pages;
    // a target without an id is logged as "?".
    static_cast<EventLog*>(tag)->lines.push_back(
        std::to_string(event->cmd & 0xFFF) + " " +
        (id ? std::string(id, id + std::char_traits<char16_t>::length(id)) : "?"));
    // FALSE leaves the event unhandled, so logging doesn't change what happens to it next.
    return FALSE;
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() {
    // The tests lean on these starting states: r1 and r2 share a group while r3 has its own, Beta
    // is preselected, the edit holds "ab", and the options of the list have neither a value nor a
    // selection.
    window_.Load(
        "<html><body>"
        "<input type='checkbox' id='check'>"
        "<input type='radio' name='g' id='r1' checked><input type='radio' name='g' id='r2'>"
        "<input type='radio' name='other' id='r3' checked>"
        "<widget type='select-dropdown' id='dd'><option value='a'>Alpha</option>"
        "<option value='b' selected>Beta</option><option value='c'>Gamma</option></widget>"
        "<input id='edit' value='ab'><input type='number' id='num'><textarea id='area'></textarea>"
        "<select id='list'><option>one</option><option>two</option></select>"
        "<button id='button'>b</button><progress id='progress'/><frame id='frame'/>"
        "<a href='http://example.com/' id='link'>l</a><menu id='menu'><li>x</li></menu><div id='plain'>text</div>"
        "</body></html>");
    // The log's address is the tag that Record gets back as its first argument. Attaching after
    // Load keeps events raised during loading out of the log.
    HTMLayoutWindowAttachEventHandler(window_.Hwnd(), &EventLog::Record, &events_, HANDLE_BEHAVIOR_EVENT);
  }
  HELEMENT Find(const char16_t* selector) { return window_.Find(selector); }

  EngineWindow window_;
  EventLog events_;
};

struct TypeCase {
  const char16_t* selector;
  UINT type;
};

// GoogleTest finds this function by its argument's type and uses it to describe the row in its
// output, where it would otherwise have no readable form for the struct.
void PrintTo(const TypeCase& row, std::ostream* out) { *out << "type " << row.type; }

// WithParamInterface adds just the parameter to the existing fixture; TestWithParam would bring in
// a second Test base.
class ControlTypeTest : public ControlsTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ControlTypeTest, MasterSheetGivesTheControlType) {
  // Starts away from zero, so a call that reported success without writing could not pass for a
  // type numbered zero.
  UINT type = 0xFF;
  ASSERT_EQ(HTMLayoutControlGetType(Find(GetParam().selector), &type), HLDOM_OK);
  EXPECT_EQ(type, GetParam().type);
}

// Each row runs as a test of its own with a freshly loaded page. The last one covers an element
// that is no control.
INSTANTIATE_TEST_SUITE_P(Controls, ControlTypeTest,
                         ::testing::Values(TypeCase{u"#check", CTL_CHECKBOX}, TypeCase{u"#r1", CTL_RADIO},
                                           TypeCase{u"#dd", CTL_DD_SELECT}, TypeCase{u"#edit", CTL_EDIT},
                                           TypeCase{u"#num", CTL_NUMERIC}, TypeCase{u"#area", CTL_TEXTAREA},
                                           TypeCase{u"#list", CTL_SELECT_SINGLE}, TypeCase{u"#button", CTL_BUTTON},
                                           TypeCase{u"#progress", CTL_PROGRESS}, TypeCase{u"#frame", CTL_FRAME},
                                           TypeCase{u"#link", CTL_HYPERLINK}, TypeCase{u"#menu", CTL_MENU},
                                           TypeCase{u"#plain", CTL_NO}));

TEST_F(ControlsTest, CheckboxValueFollowsClicksAndSetValue) {
  HELEMENT check = Find(u"#check");
  // The argument to get is the opposite of the expected answer here and below, so falling back on
  // it would fail the check.
  EXPECT_FALSE(ControlValue(check).get(true));
  Click(check);
  EXPECT_TRUE(ControlValue(check).is_bool());
  EXPECT_TRUE(ControlValue(check).get(false));
  EXPECT_TRUE(MethodValue(check).get(false));
  // One click gives three lines: 1 for the press, 0 for the click and then 2. The exact match also
  // shows that reading the value twice raised nothing.
  EXPECT_THAT(events_.lines, ElementsAre("1 check", "0 check", "2 check"));
  const json::value off(false);
  HTMLayoutControlSetValue(check, &off.raw());
  EXPECT_FALSE(Checked(check));
  // This click toggles from the state that the call above left. Had the call changed the reported
  // value but not the checked state, the click would uncheck the box.
  Click(check);
  EXPECT_TRUE(Checked(check));
}

TEST_F(ControlsTest, RadioGroupKeepsOneChecked) {
  EXPECT_TRUE(Checked(Find(u"#r1")));
  Click(Find(u"#r2"));
  EXPECT_FALSE(Checked(Find(u"#r1")));
  EXPECT_TRUE(ControlValue(Find(u"#r2")).get(false));
  EXPECT_TRUE(Checked(Find(u"#r3"))) << "another group is left alone";
  // Setting the value has to clear the rest of the group just as a click does, so r2, checked by
  // the click above, must now answer false.
  const json::value on(true);
  HTMLayoutControlSetValue(Find(u"#r1"), &on.raw());
  EXPECT_FALSE(MethodValue(Find(u"#r2")).get(true));
  EXPECT_TRUE(MethodValue(Find(u"#r1")).get(false));
}

TEST_F(ControlsTest, DropDownChoosesFromItsPopupList) {
  HELEMENT dropdown = Find(u"#dd");
  // The value is the option's value attribute, while the caption shows the option's text.
  EXPECT_EQ(ControlValue(dropdown).get_string(), u"b");
  EXPECT_EQ(Text(Find(u"#dd > caption")), u"Beta");
  Click(dropdown);
  // The markup holds only options; the caption and this popup are made by the control. The same
  // handle is used again after the list has closed.
  HELEMENT popup = Find(u"#dd > popup");
  UINT state = 0;
  HTMLayoutGetElementState(popup, &state);
  EXPECT_TRUE(state & STATE_POPUP);
  Click(Find(u"#dd option[value='c']"));
  HTMLayoutGetElementState(popup, &state);
  EXPECT_FALSE(state & STATE_POPUP);
  EXPECT_EQ(ControlValue(dropdown).get_string(), u"c");
  EXPECT_EQ(MethodValue(dropdown).get_string(), u"c");
  EXPECT_EQ(Text(Find(u"#dd > caption")), u"Gamma");
  // The first event targets the drop-down, the others an element without an id. Code 5 is the
  // selection change, so a handler hears of the new choice before the closing 9 arrives.
  EXPECT_THAT(events_.lines, ElementsAre("7 dd", "8 ?", "5 ?", "9 ?"));
  const json::value value(std::u16string_view(u"a"));
  HTMLayoutControlSetValue(dropdown, &value.raw());
  EXPECT_EQ(ControlValue(dropdown).get_string(), u"a");
}

TEST_F(ControlsTest, EditTakesTypedTextAndBackspace) {
  HELEMENT edit = Find(u"#edit");
  // Focusing puts the caret behind the existing "ab": typing "cd" gives "abcd" and Backspace
  // leaves "abc". That makes three edits and three events.
  Focus(edit);
  TypeText(window_.Hwnd(), u"cd");
  KeyPress(window_.Hwnd(), VK_BACK);
  EXPECT_EQ(ControlValue(edit).get_string(), u"abc");
  EXPECT_EQ(MethodValue(edit).get_string(), u"abc");
  EXPECT_THAT(events_.lines, ElementsAre("4 edit", "4 edit", "4 edit"));
  const json::value value(std::u16string_view(u"new"));
  HTMLayoutControlSetValue(edit, &value.raw());
  // Setting the value must leave the caret at its end, or the "!" would land elsewhere than after
  // "new".
  TypeText(window_.Hwnd(), u"!");
  EXPECT_EQ(ControlValue(edit).get_string(), u"new!");
}

TEST_F(ControlsTest, TextSelectionIsReplacedByTyping) {
  HELEMENT edit = Find(u"#edit");
  Focus(edit);
  TEXT_EDIT_SELECTION_PARAMS selection;
  selection.methodID = TEXT_EDIT_SET_SELECTION;
  selection.selection_start = 0;
  // Far beyond the two characters of the field, so the end has to be cut to the text's length for
  // the selection to mean "everything".
  selection.selection_end = 0x7FFFFFFF;
  ASSERT_EQ(HTMLayoutCallBehaviorMethod(edit, &selection), HLDOM_OK);
  TypeText(window_.Hwnd(), u"z");
  EXPECT_EQ(ControlValue(edit).get_string(), u"z");
}

// As in a Windows edit: Ctrl+A takes the whole text, Shift with an arrow, Home or End extends the selection from
// where it was anchored, either way.
TEST_F(ControlsTest, CtrlAAndShiftWithTheArrowsSelectWhatTypingReplaces) {
  HELEMENT edit = Find(u"#edit");
  Focus(edit);
  // All but the first end with "bc" selected in "abc", hence "az". In the third, End anchors at 3,
  // Shift+Home selects 0 to 3, and Shift+Right moves only the free end to 1, leaving 1 to 3.
  const struct {
    const char* keys;
    // A key with the modifier state it is pressed with, in order.
    std::vector<std::pair<UINT, UINT>> presses;
    const char16_t* after;
  } cases[] = {
      {"Ctrl+A", {{'A', CONTROL_KEY_PRESSED}}, u"z"},
      {"Shift+Left twice", {{VK_END, 0}, {VK_LEFT, SHIFT_KEY_PRESSED}, {VK_LEFT, SHIFT_KEY_PRESSED}}, u"az"},
      {"Shift+Home, then Shift+Right",
       {{VK_END, 0}, {VK_HOME, SHIFT_KEY_PRESSED}, {VK_RIGHT, SHIFT_KEY_PRESSED}},
       u"az"},
      {"Shift+End from the start", {{VK_HOME, 0}, {VK_RIGHT, 0}, {VK_END, SHIFT_KEY_PRESSED}}, u"az"},
  };
  for (const auto& each : cases) {
    // Puts the same three letters back for each case. Apart from Ctrl+A, the cases then begin with
    // an unshifted Home or End, so they don't depend on where this call leaves the caret.
    const json::value value(std::u16string_view(u"abc"));
    HTMLayoutControlSetValue(edit, &value.raw());
    for (const auto& [key, states] : each.presses) {
      KeyPress(window_.Hwnd(), key, states);
    }
    TypeText(window_.Hwnd(), u"z");
    EXPECT_EQ(ControlValue(edit).get_string(), each.after) << each.keys;
  }
}

TEST_F(ControlsTest, NumericFieldTakesDigitsAndAnswersNumbers) {
  HELEMENT number = Find(u"#num");
  Focus(number);
  // The "x" is dropped without ending the input, and the remaining "42" is answered as an integer,
  // not as a string.
  TypeText(window_.Hwnd(), u"4x2");
  EXPECT_TRUE(ControlValue(number).is_int());
  EXPECT_EQ(ControlValue(number).get(0), 42);
}

TEST_F(ControlsTest, TextAreaKeepsItsTextAsContent) {
  HELEMENT area = Find(u"#area");
  Focus(area);
  TypeText(window_.Hwnd(), u"hi");
  // Reads the element's inner text, not the control value, to show that typing changes the content
  // itself.
  EXPECT_EQ(Text(area), u"hi");
}

TEST_F(ControlsTest, SelectListAndKeys) {
  HELEMENT list = Find(u"#list");
  // Nothing is preselected, so there is no value yet. Once chosen, an option without a value
  // attribute answers with its text.
  EXPECT_TRUE(ControlValue(list).is_undefined());
  Click(Find(u"#list option:nth-child(2)"));
  EXPECT_EQ(ControlValue(list).get_string(), u"two");
  // Keys are sent to the window, and the test never calls Focus, so the list must have taken the
  // focus from the click above.
  KeyPress(window_.Hwnd(), VK_UP);
  EXPECT_EQ(ControlValue(list).get_string(), u"one");
}

TEST_F(ControlsTest, ButtonReleasedOutsideDoesNotClickButSpaceDoes) {
  HELEMENT button = Find(u"#button");
  const RECT box = Geometry().BorderBox(*reinterpret_cast<Element*>(button)).value();
  BOOL handled = FALSE;
  // Presses two pixels inside the top left corner and releases fifty below the bottom edge. The
  // messages are sent one by one because Click would do both on the element.
  HTMLayoutProcND(window_.Hwnd(), WM_LBUTTONDOWN, 1, MAKELPARAM(box.left + 2, box.top + 2), &handled);
  HTMLayoutProcND(window_.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(box.left + 2, box.bottom + 50), &handled);
  EXPECT_THAT(events_.lines, ElementsAre("1 button"));
  // The abandoned click has still given the button the focus, so Space reaches it. It adds the
  // click alone, without a second press event.
  KeyPress(window_.Hwnd(), VK_SPACE);
  EXPECT_THAT(events_.lines, ElementsAre("1 button", "0 button"));
}

// A tile pressed as a button holds a link that is a button of its own: the link's click is the link's alone.
TEST(NestedButtonsTest, AButtonInsideAButtonKeepsItsPressAndItsClick) {
  EngineWindow window;
  // The inline style replaces the link's usual behaviour, so a click on it gives button events and
  // not the hyperlink's.
  window.Load(
      "<html><body><div id='outer' style='behavior: button'>"
      "<a id='inner' style='behavior: button'>change</a><div id='caption'>scan</div></div></body></html>");
  EventLog events;
  HTMLayoutWindowAttachEventHandler(window.Hwnd(), &EventLog::Record, &events, HANDLE_BEHAVIOR_EVENT);
  Click(window.Find(u"#inner"));
  EXPECT_THAT(events.lines, ElementsAre("1 inner", "0 inner"));
  // Without this the second check would also see the inner button's two lines.
  events.lines.clear();
  Click(window.Find(u"#caption"));
  EXPECT_THAT(events.lines, ElementsAre("1 outer", "0 outer"));
}

TEST_F(ControlsTest, ProgressAndPlainElementValues) {
  const json::value fifty(50);
  HTMLayoutControlSetValue(Find(u"#progress"), &fifty.raw());
  EXPECT_EQ(ControlValue(Find(u"#progress")).get(0), 50);
  // Written past the control's own setter: the value is taken from the attribute when asked for,
  // and its type follows the text, so "42.9" comes back as a float where 50 was an integer.
  HTMLayoutSetAttributeByName(Find(u"#progress"), "value", u"42.9");
  EXPECT_TRUE(ControlValue(Find(u"#progress")).is_float());
  EXPECT_DOUBLE_EQ(ControlValue(Find(u"#progress")).get(0.0), 42.9);
  EXPECT_EQ(ControlValue(Find(u"#plain")).get_string(), u"text");
}

TEST_F(ControlsTest, HyperlinkAndMenuRaiseTheirEvents) {
  Click(Find(u"#link"));
  Click(Find(u"#menu li"));
  // The log prints decimal codes, so 128 is 0x80. The menu item has no id and shows as "?", with
  // two events for its one click.
  EXPECT_THAT(events_.lines, ElementsAre("128 link", "10 ?", "11 ?"));
}

}  // namespace
}  // namespace hlengine::testing

namespace hlengine::testing {
namespace {

TEST(DomElementEventsTest, WrapperReachesValuesTypesAndEvents) {
  EngineWindow window;
  window.Load("<html><body><input type='checkbox' id='c'><input id='e'></body></html>");
  htmlayout::dom::element check = window.Find(u"#c");
  htmlayout::dom::element edit = window.Find(u"#e");
  EXPECT_EQ(check.get_ctl_type(), static_cast<UINT>(CTL_CHECKBOX));
  check.set_value(json::value(true));
  EXPECT_TRUE(check.get_state(STATE_CHECKED));
  edit.set_value(json::value(std::u16string_view(u"text")));
  EXPECT_EQ(edit.get_value().get_string(), u"text");
  // Attached only now, so whatever the value changes above raise stays out of the log.
  EventLog events;
  HTMLayoutWindowAttachEventHandler(window.Hwnd(), &EventLog::Record, &events, HANDLE_BEHAVIOR_EVENT);
  // Sent at once, and false because no handler, the log included, says it handled the event.
  EXPECT_FALSE(edit.send_event(0x300));
  edit.post_event(0x301);
  // A posted event waits in the message queue; without this the log would end at "768 e". The
  // codes are 0x300 and 0x301 in decimal.
  win32::testing::DispatchPending();
  EXPECT_THAT(events.lines, ElementsAre("768 e", "769 e"));
}

}  // namespace
}  // namespace hlengine::testing
