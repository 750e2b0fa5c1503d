/*
 * Checks how the show_when and enable_when attributes become the visibility style and the disabled
 * state of an element. A table of conditions feeds one parameterised test, which prepares the
 * setting and the adapter factory, loads the page and inspects element t. The settings must be in
 * place before the page is shown, because the conditions are applied during loading. The other
 * tests follow function conditions to the application, apply conditions again after a change, and
 * save a value through a script call.
 */
#include "htmlui/elements/EnableShowConditions.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "SettingsPageTestSupport.h"
#include "hlengine/testing/TestInput.h"

namespace {

using htmlui::testing::SettingsPageTest;
using htmlui::testing::TestHtmlWindow;

// One row of the table: what to prepare before loading, and how element t must look afterwards.
struct ConditionCase {
  const char* name;
  const char* body;
  // The value of zemro5/C/Flag; none leaves it unset.
  const char16_t* flag;
  // When false, the test clears the application's adapter factory, so a config condition has
  // nothing to read its setting with.
  bool withFactory;
  // A failed condition gives collapse. A condition that holds gives visible, and so does one that
  // cannot be decided.
  const char16_t* visibility;  // of the element "t", null when it has no show_when
  // A failed show_when also disables the element, and a config enable_when does not lift that even
  // when it holds: with Flag at 1, Flag==1 still leaves t disabled. A function that answers true,
  // or a negated selector that holds, does enable it again.
  bool disabled;
};

class ConditionTest : public SettingsPageTest, public ::testing::WithParamInterface<ConditionCase> {};

// A leading exclamation mark inverts the result, so !Flag==1 collapses t while Flag is 1. Setting
// text is compared with case, so on does not equal On. Undecidable conditions leave t visible: an
// unset setting, a text with two == signs, or no factory, where Flag at 0 would otherwise fail
// ==1. Selectors joined by a comma must each find something, unlike in CSS, so #a,#b fails when
// only a exists. A value comparison fails when its element is missing, whichever operator it uses,
// and a single = fails too.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTest,
    ::testing::Values(
        ConditionCase{"NegatedSettingHidesWhileItReadsTheExpectedText",
                      "<p id=t show_when=\"!config:check:zemro5/C/Flag==1\">t</p>", u"1", true, u"collapse", false},
        ConditionCase{"NegatedSettingShowsWhileItReadsAnythingElse",
                      "<p id=t show_when=\"!config:check:zemro5/C/Flag==1\">t</p>", u"0", true, u"visible", false},
        ConditionCase{"SettingComparedExactly", "<p id=t show_when=\"config:text:zemro5/C/Flag==On\">t</p>", u"on",
                      true, u"collapse", false},
        ConditionCase{"UnreadableSettingDecidesNothing", "<p id=t show_when=\"config:text:zemro5/C/Flag==On\">t</p>",
                      nullptr, true, u"visible", false},
        ConditionCase{"SettingTextOfThreePiecesDecidesNothing",
                      "<p id=t show_when=\"config:text:zemro5/C/Flag==0==1\">t</p>", u"1", true, u"visible", false},
        ConditionCase{"NoFactoryChangesNothing", "<p id=t show_when=\"config:check:zemro5/C/Flag==1\">t</p>", u"0",
                      false, u"visible", false},
        ConditionCase{"BothSelectorsSelect", "<p id=\"a\"/><p id=\"b\"/><p id=t show_when=\"#a,#b\">t</p>", nullptr,
                      true, u"visible", false},
        ConditionCase{"OneOfTwoSelectorsSelects", "<p id=\"a\"/><p id=t show_when=\"#a,#b\">t</p>", nullptr, true,
                      u"collapse", false},
        ConditionCase{"EqualsFailsWhenNothingIsSelected", "<p id=t show_when=\"#missing:value==\">t</p>", nullptr, true,
                      u"collapse", false},
        ConditionCase{"EqualValue", "<input type=text id=in value=\"y\"/><p id=t show_when=\"#in:value==y\">t</p>",
                      nullptr, true, u"visible", false},
        ConditionCase{"OtherOperatorHoldsWhileTheValueDiffers",
                      "<input type=text id=in value=\"y\"/><p id=t show_when=\"#in:value!=x\">t</p>", nullptr, true,
                      u"visible", false},
        ConditionCase{"OtherOperatorFailsOnTheSameValue",
                      "<input type=text id=in value=\"x\"/><p id=t show_when=\"#in:value<>x\">t</p>", nullptr, true,
                      u"collapse", false},
        ConditionCase{"OtherOperatorFailsWithoutTheElement", "<p id=t show_when=\"#missing:value!=x\">t</p>", nullptr,
                      true, u"collapse", false},
        ConditionCase{"OperatorCutShortFails",
                      "<input type=text id=in value=\"y\"/><p id=t show_when=\"#in:value=\">t</p>", nullptr, true,
                      u"collapse", false},
        ConditionCase{"FunctionAnswersEvenAfterAFailedShowWhen",
                      "<p id=t show_when=\"#missing\" enable_when=\"IsPremium()\">t</p>", nullptr, true, u"collapse",
                      false},
        ConditionCase{"HiddenElementIsAlsoDisabledBySettings",
                      "<p id=t show_when=\"#missing\" enable_when=\"config:check:zemro5/C/Flag==1\">t</p>", u"1", true,
                      u"collapse", true},
        ConditionCase{"NegatedEnableWhenAfterAFailedShowWhenEnables",
                      "<p id=t show_when=\"#missing\" enable_when=\"!#missing\">t</p>", nullptr, true, u"collapse",
                      false},
        ConditionCase{"EnableWhenAloneDisables", "<p id=t enable_when=\"#missing\">t</p>", nullptr, true, nullptr,
                      true},
        ConditionCase{"AMatchOnlyInsideAFrameDocumentCounts",
                      "<frame src=\"res:bound_frame.html\"></frame><p id=t show_when=\"#only_in_frame\">t</p>", nullptr,
                      true, u"visible", false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return info.param.name; });

// The page is loaded once per row, and no further event is sent before the checks, so the result
// comes from loading alone.
TEST_P(ConditionTest, IsAppliedOnceThePageIsLoaded) {
  const ConditionCase& condition = GetParam();
  if (condition.flag != nullptr) {
    SetSetting(u"zemro5/C/Flag", condition.flag);
  }
  if (!condition.withFactory) {
    app_->valueAdapterFactory = nullptr;
  }
  TestHtmlWindow window;
  window.Show(std::string("<html><body>") + condition.body + "</body></html>", MainHwnd());
  const htmlayout::dom::element target = window.GetElementW(u"t");
  ASSERT_TRUE(target.is_valid());
  const char16_t* visibility = target.get_style_attribute("visibility");
  // Without show_when the element must receive no visibility style, which is different from
  // receiving visible.
  if (condition.visibility == nullptr) {
    EXPECT_EQ(visibility, nullptr);
  } else {
    // This has to stop the test, because building a string from a null pointer on the next line
    // would be undefined behaviour.
    ASSERT_NE(visibility, nullptr);
    EXPECT_EQ(std::u16string(visibility), condition.visibility);
  }
  EXPECT_EQ(target.get_state(STATE_DISABLED), condition.disabled);
}

TEST_F(SettingsPageTest, AFunctionConditionIsAskedWithItsTextAndElement) {
  TestHtmlWindow window;
  window.Show("<html><body><p id=t show_when=\"!IsPremium()\">t</p></body></html>", MainHwnd());
  // The recorded text lacks the exclamation mark, so the negation is applied to the answer and is
  // not sent along. The application answers true here, and the inverted result collapses the
  // element.
  EXPECT_EQ(app_->Calls(u"EvaluateUiFunction"), (std::vector<std::u16string>{u"IsPremium()"}));
  EXPECT_EQ(std::u16string(window.GetElementW(u"t").get_style_attribute("visibility")), u"collapse");
}

// Changes of values and states reach the conditions of the whole document.
TEST_F(SettingsPageTest, AStateChangeOrUpdateUiAppliesTheConditionsAgain) {
  // The window's own answers to behaviour events, which the recording test window keeps for itself.
  class PlainWindow : public ZmHtm_Base {
   public:
    // The markup is handed over first, so that attaching the window to its parent already has a
    // page to load.
    void Show(std::string_view markup, HWND parent) {
      SetHtmlText(markup);
      AttachHtml(u"", nullptr, true, parent);
    }
  } window;
  window.Show(
      "<html><body><input type=checkbox id=\"c\"/><input type=text id=in value=\"a\"/>"
      "<p id=checked show_when=\"#c:checked\">t</p><p id=typed show_when=\"#in:value==b\">t</p></body></html>",
      MainHwnd());
  EXPECT_EQ(std::u16string(window.GetElementW(u"checked").get_style_attribute("visibility")), u"collapse");
  // The click goes in as input, so the checkbox changes through the engine and its event sets off
  // the new evaluation without any explicit call.
  hlengine::testing::Click(window.GetElementW(u"c"));
  EXPECT_EQ(std::u16string(window.GetElementW(u"checked").get_style_attribute("visibility")), u"visible");

  // Setting a value from code does not apply the conditions again: typed stays collapsed although
  // the input now reads b. It becomes visible only after the UpdateUI call below.
  window.GetElementW(u"in").set_value(json::value(std::u16string_view(u"b")));
  EXPECT_EQ(std::u16string(window.GetElementW(u"typed").get_style_attribute("visibility")), u"collapse");
  XCALL_PARAMS call;
  call.method_name = "UpdateUI";
  // A true result means that the window knows the method name.
  EXPECT_TRUE(window.handle_scripting_call(window.GetRootElement(), call));
  EXPECT_EQ(std::u16string(window.GetElementW(u"typed").get_style_attribute("visibility")), u"visible");
}

TEST_F(SettingsPageTest, SaveValueSavesTheElementWithThatId) {
  TestHtmlWindow window;
  // The RW attribute names the setting that the input is bound to, and SaveValue is expected to
  // write the input's text there.
  window.Show("<html><body><input type=text id=name RW=\"text:zemro5/C/N\" value=\"saved\"/></body></html>",
              MainHwnd());
  json::value id(std::u16string_view(u"name"));
  XCALL_PARAMS call;
  call.method_name = "SaveValue";
  call.argc = 1;
  // The argument array is the value held inside id, so id has to stay alive until the call has
  // returned.
  call.argv = &id.raw();
  EXPECT_TRUE(window.handle_scripting_call(window.GetRootElement(), call));
  EXPECT_EQ(Setting(u"zemro5/C/N"), u"saved");
  json::value missing(std::u16string_view(u"missing"));
  call.argv = &missing.raw();
  // The call still counts as handled when no element has the id. The result tells whether the
  // method is known, not whether something was saved.
  EXPECT_TRUE(window.handle_scripting_call(window.GetRootElement(), call));
}

}  // namespace
