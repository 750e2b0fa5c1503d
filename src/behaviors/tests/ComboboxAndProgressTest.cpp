/*
 * Checks the combo box and progress bar behaviours on pages loaded into a BehaviorTestHost. Combo
 * tests either call the handlers of combo_ directly with hand-filled records or go through the
 * element's behaviour methods, then compare the val attribute with the text shown in the .txt
 * child. Progress tests load an element 200 pixels wide for each case, set a percentage and read
 * the width style given to the inner bar.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "FixturePage.h"
#include "behaviors/ZmBehav_ComboboxEx.h"
#include "behaviors/ZmBehav_ProgressAnim.h"
#include "crt/Clock.h"
#include "hlengine/DomElement.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "win32/testing/MessagePump.h"

namespace behaviors::testing {
namespace {

using htmlayout::dom::element;

class ComboboxTest : public ::testing::Test {
 protected:
  ComboboxTest() { host_.Load(FixturePage("combos.htm")); }

  element Combo(const char16_t* id) const { return host_.Find(u"#" + std::u16string(id)); }
  std::u16string Value(const char16_t* id) const {
    const char16_t* value = Combo(id).get_attribute("val");
    return value != nullptr ? value : u"(none)";
  }
  std::u16string Shown(const char16_t* id) const { return Combo(id).find_first(".txt").text(); }
  void Type(const char16_t* id, char16_t character) {
    KEY_PARAMS key;
    // SINKING marks the pass in which an event travels down from the parents towards its target,
    // so the combo sees the key before its children do.
    key.cmd = KEY_CHAR | SINKING;
    key.key_code = character;
    combo_.handle_key(Combo(id), key);
  }
  void SetValue(const char16_t* id, std::u16string_view text) {
    VALUE_PARAMS params;
    params.methodID = SET_VALUE;
    const json::value value(text);
    // params.val gets its own copy of the value, which is why it is cleared separately once the
    // call is done.
    ValueCopy(&params.val, &value.raw());
    Combo(id).call_behavior_method(&params);
    ValueClear(&params.val);
  }

  // Members are built in this order and destroyed in reverse: the behaviour exists before host_
  // loads a page that asks for it, and outlives the window whose elements hold a pointer to it.
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  ZmBehav_ComboboxEx combo_;
  BehaviorTestHost host_;
};

// The combo "kept" already has val 3 when it is attached, so its text stays at "-"; "plain" has
// neither a value nor a default and gets no val at all.
TEST_F(ComboboxTest, TheDefaultValueIsShownAtAttachAnExistingValueIsKept) {
  EXPECT_EQ(Value(u"defaulted"), u"2");
  EXPECT_EQ(Shown(u"defaulted"), u"Beta gamma");
  EXPECT_EQ(Value(u"kept"), u"3");
  EXPECT_EQ(Shown(u"kept"), u"-");
  EXPECT_EQ(Value(u"plain"), u"(none)");
}

// The letters add up to "gam", found first in "Beta gamma" (value 2). Once the typed letters have
// expired, "a" is a search of its own and finds Alpha (value 1); joined to the old letters it
// would make "gama", which is in neither entry.
TEST_F(ComboboxTest, ThreeLettersChooseTheFirstEntryContainingThemALaterKeyStartsAfresh) {
  Type(u"plain", u'g');
  Type(u"plain", u'a');
  Type(u"plain", u'm');
  EXPECT_EQ(Value(u"plain"), u"2");
  EXPECT_EQ(Shown(u"plain"), u"Beta gamma");
  host_.Clock().Advance(1000);
  // Advancing the clock makes the timer due; its message still has to be dispatched before the
  // typed letters are dropped.
  win32::testing::DispatchPending();
  Type(u"plain", u'a');
  EXPECT_EQ(Value(u"plain"), u"1");
}

TEST_F(ComboboxTest, SetValueOfAnUnknownValueShowsItAndGetValueAnswersIt) {
  SetValue(u"plain", u"3");
  EXPECT_EQ(Shown(u"plain"), u"Gamma");
  // The quote and bracket would end a quoted attribute selector, so this value shows that such
  // text is displayed and returned unchanged.
  SetValue(u"plain", u"x\"]y");
  EXPECT_EQ(Shown(u"plain"), u"x\"]y");
  VALUE_PARAMS get;
  get.methodID = GET_VALUE;
  ASSERT_TRUE(Combo(u"plain").call_behavior_method(&get));
  EXPECT_EQ(json::value::from(get.val).get_string(), u"x\"]y");
  ValueClear(&get.val);
}

TEST_F(ComboboxTest, APressOpensThePopupNamingItsCombo) {
  MOUSE_PARAMS press;
  press.cmd = MOUSE_DOWN;
  press.button_state = MAIN_MOUSE_BUTTON;
  press.target = Combo(u"plain").find_first(".txt");
  EXPECT_TRUE(combo_.handle_mouse(Combo(u"plain"), press));
  EXPECT_NE(Combo(u"plain").get_attribute("has_popup"), nullptr);
  const char16_t* owner = element(host_.Find(u"#list")).get_attribute("p");
  ASSERT_NE(owner, nullptr);
  const HELEMENT handle = Combo(u"plain");
  // The list's p attribute is the combo's element handle written as a decimal number.
  EXPECT_EQ(std::u16string(owner), crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(handle))));
}

// Losing the focus commits the typed text: it becomes the value and is appended to the list at
// index 4, marked with user_typed.
TEST_F(ComboboxTest, AnEditableComboKeepsTypedTextAsTheLastEntry) {
  element text = Combo(u"editable").find_first(".txt");
  text.set_text(u"Epsilon");
  text.set_state(STATE_FOCUS);
  FOCUS_PARAMS lost;
  lost.cmd = FOCUS_LOST | SINKING;
  combo_.handle_focus(Combo(u"editable"), lost);
  EXPECT_EQ(Value(u"editable"), u"Epsilon");
  element list = host_.Find(u"#list");
  ASSERT_EQ(list.children_count(), 5u);
  element added = list.child(4);
  EXPECT_EQ(added.text(), u"Epsilon");
  EXPECT_NE(added.get_attribute("user_typed"), nullptr);
}

struct ProgressCase {
  int percent;
  int bar;
};

class ProgressTest : public ::testing::TestWithParam<ProgressCase> {
 protected:
  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  ZmBehav_ProgressAnim progress_;
  BehaviorTestHost host_;
};

TEST_P(ProgressTest, TheBarIsThePartOfTheWidthAtMostFourPixelsShort) {
  host_.Load(
      "<html><body style='margin:0'><div id='p' style='behavior: ZmBehav_ProgressAnim; width:200px; "
      "margin:0; padding:0; border:none'><div class='progress'></div></div></body></html>");
  VALUE_PARAMS params;
  params.methodID = SET_VALUE;
  const json::value value(GetParam().percent);
  ValueCopy(&params.val, &value.raw());
  element progress = host_.Find(u"#p");
  ASSERT_TRUE(progress.call_behavior_method(&params));
  const char16_t* width = element(host_.Find(u".progress")).get_style_attribute("width");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(std::u16string(width), crt::Utf8ToUtf16(std::to_string(GetParam().bar)));
}

// In a width of 200, 50 percent gives 100 pixels. 100 percent would give 200 but stops at 200 - 4
// = 196, as does 150, and -5 is raised to 0.
INSTANTIATE_TEST_SUITE_P(Percentages, ProgressTest,
                         ::testing::Values(ProgressCase{50, 100}, ProgressCase{100, 196}, ProgressCase{150, 196},
                                           ProgressCase{-5, 0}));

// A width of 3 less the four pixels would be -1, so the result is held at 0.
TEST(ProgressBarWidthTest, ANarrowElementGetsNoBar) { EXPECT_EQ(ProgressBarWidth(100, 3), 0); }

}  // namespace
}  // namespace behaviors::testing
