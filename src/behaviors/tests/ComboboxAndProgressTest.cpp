#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BehaviorTestHost.h"
#include "behaviors/ZmBehav_ComboboxEx.h"
#include "behaviors/ZmBehav_ProgressAnim.h"
#include "crt/Clock.h"
#include "hlengine/DomElement.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"

namespace behaviors::testing {
namespace {

using htmlayout::dom::element;

class ComboboxTest : public ::testing::Test {
 protected:
  void Load(const std::string& comboAttributes) {
    host_.Load("<html><body><div id='c' class='zm_combobox' popup_id='list' " + comboAttributes +
               " style='behavior: ZmBehav_ComboboxEx'><span class='txt'>-</span><span class='btn'>v</span></div>"
               "<ul id='list'><li val='1'>Alpha</li><li val='2'>Beta gamma</li><li val='3'>Gamma</li></ul>"
               "</body></html>");
  }
  element Combo() const { return host_.Find(u"#c"); }
  std::u16string Value() const {
    const char16_t* value = Combo().get_attribute("val");
    return value != nullptr ? value : u"(none)";
  }
  std::u16string Shown() const { return element(host_.Find(u".txt")).text(); }
  void Type(char16_t character) {
    KEY_PARAMS key;
    key.cmd = KEY_CHAR | SINKING;
    key.key_code = character;
    combo_.handle_key(Combo(), key);
  }
  void SetValue(std::u16string_view text) {
    VALUE_PARAMS params;
    params.methodID = SET_VALUE;
    const json::value value(text);
    ValueCopy(&params.val, &value.raw());
    Combo().call_behavior_method(&params);
    ValueClear(&params.val);
  }

  htmlui::testing::EnginePrefix prefix_{ZM_ENGINE_MODULE};
  htmlui::testing::RecordingApp app_;
  ZmBehav_ComboboxEx combo_;
  BehaviorTestHost host_;
};

TEST_F(ComboboxTest, TheDefaultValueIsShownAtAttachAnExistingValueIsKept) {
  Load("def_val='2'");
  EXPECT_EQ(Value(), u"2");
  EXPECT_EQ(Shown(), u"Beta gamma");
  Load("def_val='2' val='3'");
  EXPECT_EQ(Value(), u"3");
  EXPECT_EQ(Shown(), u"-");
}

TEST_F(ComboboxTest, ThreeLettersChooseTheFirstEntryContainingThemALaterKeyStartsAfresh) {
  Load("");
  Type(u'g');
  Type(u'a');
  Type(u'm');
  EXPECT_EQ(Value(), u"2");
  EXPECT_EQ(Shown(), u"Beta gamma");
  TIMER_PARAMS timer;
  timer.timerId = 923456;
  combo_.handle_timer(Combo(), timer);
  Type(u'a');
  EXPECT_EQ(Value(), u"1");
}

TEST_F(ComboboxTest, SetValueOfAnUnknownValueShowsItAndGetValueAnswersIt) {
  Load("");
  SetValue(u"3");
  EXPECT_EQ(Shown(), u"Gamma");
  SetValue(u"x\"]y");
  EXPECT_EQ(Shown(), u"x\"]y");
  VALUE_PARAMS get;
  get.methodID = GET_VALUE;
  ASSERT_TRUE(Combo().call_behavior_method(&get));
  EXPECT_EQ(json::value::from(get.val).get_string(), u"x\"]y");
  ValueClear(&get.val);
}

TEST_F(ComboboxTest, APressOpensThePopupNamingItsCombo) {
  Load("");
  MOUSE_PARAMS press;
  press.cmd = MOUSE_DOWN;
  press.button_state = MAIN_MOUSE_BUTTON;
  press.target = host_.Find(u".txt");
  EXPECT_TRUE(combo_.handle_mouse(Combo(), press));
  EXPECT_NE(Combo().get_attribute("has_popup"), nullptr);
  const char16_t* owner = element(host_.Find(u"#list")).get_attribute("p");
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(std::u16string(owner), crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(HELEMENT(Combo())))));
}

TEST_F(ComboboxTest, AnEditableComboKeepsTypedTextAsTheLastEntry) {
  Load("editable");
  element text = host_.Find(u".txt");
  text.set_text(u"Delta");
  text.set_state(STATE_FOCUS);
  FOCUS_PARAMS lost;
  lost.cmd = FOCUS_LOST | SINKING;
  combo_.handle_focus(Combo(), lost);
  EXPECT_EQ(Value(), u"Delta");
  element list = host_.Find(u"#list");
  ASSERT_EQ(list.children_count(), 4u);
  element added = list.child(3);
  EXPECT_EQ(added.text(), u"Delta");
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
  host_.Load("<html><body style='margin:0'><div id='p' style='behavior: ZmBehav_ProgressAnim; width:200px; "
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

INSTANTIATE_TEST_SUITE_P(Percentages, ProgressTest,
                         ::testing::Values(ProgressCase{50, 100}, ProgressCase{100, 196}, ProgressCase{150, 196},
                                           ProgressCase{-5, 0}));

TEST(ProgressBarWidthTest, ANarrowElementGetsNoBar) { EXPECT_EQ(ProgressBarWidth(100, 3), 0); }

}  // namespace
}  // namespace behaviors::testing
