/*
 * Follows the drop-down control through mouse, keyboard and API use, watching three things
 * together: the chosen value, the caption that shows it and the selection changes reported to the
 * window. The fixture gives the first drop-down the focus, so keys sent to the window go there
 * until a test focuses another. ChangeLog keeps selection changes only, which lets a test prove
 * that a step changed nothing.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlengine/testing/TestInput.h"
#include "win32/VirtualKeys.h"

namespace hlengine::testing {
namespace {

using ::testing::ElementsAre;

// "(none)" tells a missing attribute from an empty one.
std::string Attribute(HELEMENT he, const char* name) {
  LPCWSTR value = nullptr;
  HTMLayoutGetAttributeByName(he, name, &value);
  return value ? crt::Utf16ToUtf8(value) : "(none)";
}

std::string Text(HELEMENT he) {
  LPWSTR text = nullptr;
  UINT length = 0;
  HTMLayoutGetElementInnerText16(he, &text, &length);
  return text ? crt::Utf16ToUtf8(std::u16string(text, length)) : "";
}

// Selection changes as the page sees them bubble past the window: "code tag reason", the code with its
// handled flag.
struct ChangeLog {
  std::vector<std::string> lines;
  static BOOL Record(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
    const auto* event = static_cast<BEHAVIOR_EVENT_PARAMS*>(record);
    // The group is tested first, since only then may the record be read as a behaviour event. The
    // mask drops the flags for the comparison: 0x10005 becomes 5.
    if (group != HANDLE_BEHAVIOR_EVENT || (event->cmd & SINKING) || (event->cmd & 0xFFF) != SELECT_SELECTION_CHANGED) {
      return FALSE;
    }
    LPCSTR tagName = nullptr;
    HTMLayoutGetElementType(event->heTarget, &tagName);
    char code[16];
    // Printed without the mask, so the handled flag stays visible.
    std::snprintf(code, sizeof code, "0x%X", event->cmd);
    static_cast<ChangeLog*>(tag)->lines.push_back(std::string(code) + " " + (tagName ? tagName : "?") + " " +
                                                  std::to_string(event->reason));
    return FALSE;
  }
};

class DropdownTest : public ::testing::Test {
 protected:
  DropdownTest() {
    // Option order matters to the key tests: Home, Work, Wi-Fi, Airport, Away, starting at Work.
    window_.Load(
        "<html><body><widget type='select-dropdown' id='dd'><option value='home'>Home</option>"
        "<option value='work' selected>Work</option><option value='wifi'>Wi-Fi</option>"
        "<option value='airport'>Airport</option><option value='away'>Away</option></widget>"
        "<widget type='select-dropdown' id='ed' editable><option value='1'>One</option></widget>"
        "<div id='later'></div></body></html>");
    HTMLayoutWindowAttachEventHandler(window_.Hwnd(), &ChangeLog::Record, &changes_, HANDLE_BEHAVIOR_EVENT);
    Focus(Dropdown());
  }
  HELEMENT Dropdown() { return window_.Find(u"#dd"); }
  HELEMENT Caption() { return window_.Find(u"#dd > caption"); }
  HELEMENT Popup() { return window_.Find(u"#dd > popup"); }
  // The popup stays in the tree while closed; only its state bit tells whether it shows.
  bool Open() {
    UINT state = 0;
    HTMLayoutGetElementState(Popup(), &state);
    return (state & STATE_POPUP) != 0;
  }
  std::string Value() {
    json::value value;
    HTMLayoutControlGetValue(Dropdown(), &value.raw());
    return crt::Utf16ToUtf8(value.get_string());
  }
  void Press(UINT key, UINT states = 0) { KeyPress(window_.Hwnd(), key, states); }

  EngineWindow window_;
  ChangeLog changes_;
};

TEST_F(DropdownTest, CaptionCarriesTheChosenValueForSelectors) {
  EXPECT_EQ(Attribute(Caption(), "value"), "work");
  EXPECT_EQ(Text(Caption()), "Work");
  // Page styles can match on the caption's value, so the selector must miss before the choice and
  // hit after it.
  EXPECT_EQ(window_.Find(u"#dd > caption[value=\"home\"]"), nullptr);
  Click(Dropdown());
  Click(window_.Find(u"#dd option[value='home']"));
  EXPECT_NE(window_.Find(u"#dd > caption[value=\"home\"]"), nullptr);
  EXPECT_EQ(Text(Caption()), "Home");
  EXPECT_FALSE(Open());
  EXPECT_THAT(changes_.lines, ElementsAre("0x10005 popup 0"))
      << "the list is the target, the drop-down its parent, the change handled by the control, made by a click";
}

TEST_F(DropdownTest, KeysChooseWithoutOpening) {
  struct Step {
    UINT key;
    const char* value;
  };
  // Six keys make four changes: from work to wifi, to away, to home and back to work. Down on the
  // last option and Up on the first stay put, without wrapping and without an event.
  for (const Step& step : {Step{VK_DOWN, "wifi"}, Step{VK_END, "away"}, Step{VK_DOWN, "away"}, Step{VK_HOME, "home"},
                           Step{VK_UP, "home"}, Step{VK_DOWN, "work"}}) {
    Press(step.key);
    EXPECT_EQ(Value(), step.value) << "after key " << step.key;
    EXPECT_EQ(Attribute(Caption(), "value"), step.value);
  }
  EXPECT_FALSE(Open());
  // The reason is 1 for a key, where a click gives 0.
  EXPECT_THAT(changes_.lines, ElementsAre("0x10005 popup 1", "0x10005 popup 1", "0x10005 popup 1", "0x10005 popup 1"))
      << "no event where the choice stays";
}

TEST_F(DropdownTest, TypedLettersChooseTheOptionTheyBegin) {
  // From Work, the first option beginning with "a" is Airport; a quick "w" then makes it "aw",
  // which only Away begins with.
  TypeText(window_.Hwnd(), u"a");
  EXPECT_EQ(Value(), "airport");
  TypeText(window_.Hwnd(), u"w");
  EXPECT_EQ(Value(), "away") << "'aw' within a second";
  // Moves the window's own clock, so the pause costs no real time. The search goes on from Away,
  // past the end of the list, and reaches Work.
  window_.Clock().Advance(1500);
  TypeText(window_.Hwnd(), u"w");
  EXPECT_EQ(Value(), "work") << "a fresh 'w' after a pause moves on from the current option";
  TypeText(window_.Hwnd(), u"w");
  EXPECT_EQ(Value(), "wifi") << "the same letter again moves to the next option it begins";
  window_.Clock().Advance(1500);
  TypeText(window_.Hwnd(), u"z");
  EXPECT_EQ(Value(), "wifi") << "no option begins with it";
}

TEST_F(DropdownTest, EnterAndEscapeCloseTheOpenListAndAltDownOpensIt) {
  Press(VK_DOWN, ALT_KEY_PRESSED);
  EXPECT_TRUE(Open());
  Press(VK_DOWN);
  EXPECT_TRUE(Open()) << "arrows choose in the open list";
  EXPECT_EQ(Value(), "wifi");
  // Enter keeps the choice made by the arrow. Escape, pressed below after a second opening without
  // a new choice, leaves it alone as well.
  Press(VK_RETURN);
  EXPECT_FALSE(Open());
  Press(VK_F4);
  EXPECT_TRUE(Open());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Value(), "wifi");
}

TEST_F(DropdownTest, SetValueShowsTheOptionAndUnknownValuesShowNothing) {
  const json::value airport(std::u16string_view(u"airport"));
  HTMLayoutControlSetValue(Dropdown(), &airport.raw());
  EXPECT_EQ(Text(Caption()), "Airport");
  EXPECT_EQ(Attribute(Caption(), "value"), "airport");
  const json::value unknown(std::u16string_view(u"nowhere"));
  HTMLayoutControlSetValue(Dropdown(), &unknown.raw());
  EXPECT_EQ(Text(Caption()), "");
  // The attribute is removed, not emptied, so a selector on the old value stops matching.
  EXPECT_EQ(Attribute(Caption(), "value"), "(none)");
  EXPECT_TRUE(changes_.lines.empty()) << "setting the value is no choice of the user";
}

TEST_F(DropdownTest, EditableDropDownTakesTypedText) {
  HELEMENT editable = window_.Find(u"#ed");
  Focus(editable);
  // Typing goes on after the shown "One": "OneTw", then "OneT" after Backspace, then "OneTwo". The
  // value is that text, not the option's value "1".
  TypeText(window_.Hwnd(), u"Tw");
  KeyPress(window_.Hwnd(), VK_BACK);
  TypeText(window_.Hwnd(), u"wo");
  json::value value;
  HTMLayoutControlGetValue(editable, &value.raw());
  EXPECT_EQ(value.get_string(), u"OneTwo");
  EXPECT_EQ(Attribute(window_.Find(u"#ed > caption"), "value"), "OneTwo");
}

}  // namespace
}  // namespace hlengine::testing
