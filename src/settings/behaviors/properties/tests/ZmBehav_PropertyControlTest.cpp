/*
 * Exercises one control that serves several kinds of form: radio groups, custom checkboxes, a
 * report switch, a scan type chooser, a mail option and a label. Values mostly travel through the
 * GET and SET method calls, while getValue and setValue are called directly where the result code
 * matters. Some tests build a new PropertyPage for each case to start from the initial state. The
 * others run their cases on the fixture's page, where each one follows on from the last.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyControl.h"

#include <string>

#include <gtest/gtest.h>

#include "PropertyPage.h"
#include "crt/Utf.h"

namespace {

using settings::testing::CallGetValue;
using settings::testing::CallSetValue;
using settings::testing::PropertyPage;

class ZmBehav_PropertyControlTest : public ::testing::Test {
 protected:
  std::u16string Get(std::u16string_view id) { return CallGetValue(control_, page_.Find(id)); }
  // The result tells that the call was taken, not that a value changed: the element named plain
  // gives true here although setValue returns kUnknownForm for it.
  bool Set(std::u16string_view id, std::u16string_view text) { return CallSetValue(control_, page_.Find(id), text); }

  PropertyPage page_{"forms.htm"};
  ZmBehav_PropertyControl control_;
};

TEST_F(ZmBehav_PropertyControlTest, EveryReadableFormAnswersGetValue) {
  struct Case {
    const char16_t* id;
    const char16_t* text;
  };
  // These are the texts of an untouched page. With no radio chosen the group reads empty, and
  // custom_words reads as on, not as off, the word it gives when unchecked.
  const Case cases[] = {
      {u"radios", u""},
      {u"custom", u"0"},
      {u"custom_words", u"on"},
      {u"report_shared_value", u"None"},
      {u"scan_types", u"Default"},
      {u"mail_sh_attachment", u"0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get(c.id), c.text) << crt::Utf16ToUtf8(c.id);
  }
}

TEST_F(ZmBehav_PropertyControlTest, ALabelAndAnUnknownElementLeaveGetValueUnanswered) {
  std::u16string text;
  // The direct call shows the result code, which CallGetValue below reports only as
  // "(unanswered)".
  EXPECT_EQ(control_.getValue(page_.Find(u"label"), text), ZmBehav_PropertyControl::kUnknownForm);
  EXPECT_EQ(control_.getValue(page_.Find(u"plain"), text), ZmBehav_PropertyControl::kUnknownForm);
  EXPECT_EQ(Get(u"label"), u"(unanswered)");
  EXPECT_EQ(Get(u"plain"), u"(unanswered)");
}

TEST_F(ZmBehav_PropertyControlTest, SetValueIsTakenWhateverTheFormAndSetsALabel) {
  EXPECT_TRUE(Set(u"label", u"new text"));
  EXPECT_EQ(page_.ValueOf(u"label"), u"new text");
  EXPECT_TRUE(Set(u"plain", u"ignored"));
  EXPECT_EQ(page_.Find(u"plain").text(), u"plain");
  EXPECT_EQ(control_.setValue(page_.Find(u"plain"), u"x"), ZmBehav_PropertyControl::kUnknownForm);
}

TEST_F(ZmBehav_PropertyControlTest, ANullElementGivesNoElement) {
  std::u16string text;
  EXPECT_EQ(control_.getValue(nullptr, text), ZmBehav_PropertyControl::kNoElement);
  EXPECT_EQ(control_.setValue(nullptr, u"1"), ZmBehav_PropertyControl::kNoElement);
}

TEST_F(ZmBehav_PropertyControlTest, OtherMethodCallsAreDeclined) {
  METHOD_PARAMS params;
  // DO_CLICK is neither of the two value methods. FALSE leaves it to other handlers.
  params.methodID = DO_CLICK;
  EXPECT_FALSE(control_.handle_method_call(page_.Find(u"radios"), params));
}

TEST_F(ZmBehav_PropertyControlTest, SetValueTurnsNonStringValuesIntoText) {
  VALUE_PARAMS params;
  params.methodID = SET_VALUE;
  const json::value number(2);
  // The 2 is passed as a number and not as a string. params.val holds its own copy, which
  // ValueClear has to release once the call is done.
  ValueCopy(&params.val, &number.raw());
  EXPECT_TRUE(control_.handle_method_call(page_.Find(u"mail_sh_attachment"), params));
  ValueClear(&params.val);
  EXPECT_EQ(Get(u"mail_sh_attachment"), u"2");
}

TEST_F(ZmBehav_PropertyControlTest, SettingARadioGroupChecksTheMatchingRadioAndKeepsItsVisitedState) {
  struct Case {
    bool visitedBefore;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    // Each round needs its own page, as the visited mark and the checked radio would otherwise
    // carry over.
    PropertyPage page("forms.htm");
    if (c.visitedBefore) {
      // The arguments are the bits to set, the bits to clear and whether to redraw.
      page.Find(u"high").set_state(STATE_VISITED, 0, false);
    }
    ASSERT_TRUE(CallSetValue(control_, page.Find(u"radios"), u"high"));
    EXPECT_TRUE(page.Checked(u"high"));
    EXPECT_FALSE(page.Checked(u"low"));
    // Checking a radio may neither add nor remove the visited mark, so the bit is compared with
    // what was there before the set.
    EXPECT_EQ(page.Find(u"high").get_state(STATE_VISITED), c.visitedBefore);
    EXPECT_EQ(CallGetValue(control_, page.Find(u"radios")), u"high");
    ASSERT_TRUE(CallSetValue(control_, page.Find(u"radios"), u"low"));
    EXPECT_FALSE(page.Checked(u"high"));
    EXPECT_EQ(CallGetValue(control_, page.Find(u"radios")), u"low");
  }
}

TEST_F(ZmBehav_PropertyControlTest, ARadioValueIsComparedNeverReadAsSelector) {
  // A known choice comes first, so that a text without a match shows as low being kept.
  Set(u"radios", u"low");
  Set(u"radios", u"nothing");
  EXPECT_EQ(Get(u"radios"), u"low") << "no match changes nothing";
  // Put between the quotes of an attribute selector, this text would end the value and name the
  // high radio. As a plain text it equals no radio's value.
  Set(u"radios", u"x\"], widget[val=\"high");
  EXPECT_EQ(Get(u"radios"), u"low");
  // Quotes and a bracket inside a real value must not keep it from matching its own radio.
  Set(u"radios", u"say \"hi\"]");
  EXPECT_TRUE(page_.Checked(u"quoted"));
}

TEST_F(ZmBehav_PropertyControlTest, ACustomCheckboxUnchecksForZeroEmptyOrItsUncheckedWord) {
  struct Case {
    const char16_t* id;
    const char16_t* text;
    bool checked;
    const char16_t* readBack;
  };
  // For custom, 0 and the empty text uncheck and any other text, even off, checks and is kept as
  // the value. custom_words also unchecks for its own word off, and all three unchecking texts
  // then read back as that word, not as 0.
  const Case cases[] = {
      {u"custom", u"0", false, u"0"},
      {u"custom", u"", false, u"0"},
      {u"custom", u"5", true, u"5"},
      {u"custom", u"off", true, u"off"},
      {u"custom_words", u"off", false, u"off"},
      {u"custom_words", u"0", false, u"off"},
      {u"custom_words", u"yes", true, u"yes"},
      {u"custom_words", u"", false, u"off"},
  };
  for (const Case& c : cases) {
    // A new page for each row makes the box state the result of this one text.
    PropertyPage page("forms.htm");
    ASSERT_TRUE(CallSetValue(control_, page.Find(c.id), c.text));
    // The inner box has the form's id with _box added, such as custom_box.
    const std::u16string box = std::u16string(c.id) + u"_box";
    EXPECT_EQ(page.Checked(box), c.checked) << crt::Utf16ToUtf8(c.id) << " " << crt::Utf16ToUtf8(c.text);
    EXPECT_EQ(CallGetValue(control_, page.Find(c.id)), c.readBack) << crt::Utf16ToUtf8(c.text);
  }
}

TEST_F(ZmBehav_PropertyControlTest, TheReportSwitchGeneratesOnlyForAFileTypeAndAlwaysWritesIt) {
  struct Case {
    const char16_t* text;
    bool generate;
    const char16_t* readBack;
  };
  // HTML does not switch generation on. It is still written to the file type and to the val
  // attribute, but reads back as None because the generate box is unchecked.
  const Case cases[] = {
      {u"XML", true, u"XML"},    {u"TXT", true, u"TXT"},    {u"UTXT", true, u"UTXT"},
      {u"None", false, u"None"}, {u"HTML", false, u"None"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Set(u"report_shared_value", c.text));
    EXPECT_EQ(page_.Checked(u"generate"), c.generate) << crt::Utf16ToUtf8(c.text);
    EXPECT_EQ(page_.ValueOf(u"file_type"), c.text);
    EXPECT_EQ(std::u16string(page_.Find(u"report_shared_value").get_attribute("val")), c.text);
    EXPECT_EQ(Get(u"report_shared_value"), c.readBack);
  }
}

TEST_F(ZmBehav_PropertyControlTest, TheScanTypeChooserKeepsAllFilesDefaultOrTheExtensions) {
  struct Case {
    const char16_t* text;
    bool allFiles;
    const char16_t* extensions;
  };
  // The order matters: AllFiles has to empty the extensions left by the first row, and Default has
  // to uncheck the box that AllFiles checked.
  const Case cases[] = {
      {u"*.exe;*.dll", false, u"*.exe;*.dll"},
      {u"AllFiles", true, u""},
      {u"Default", false, u""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Set(u"scan_types", c.text));
    EXPECT_EQ(page_.Checked(u"all_files"), c.allFiles) << crt::Utf16ToUtf8(c.text);
    EXPECT_EQ(page_.ValueOf(u"extensions"), c.extensions) << crt::Utf16ToUtf8(c.text);
    EXPECT_EQ(Get(u"scan_types"), c.text);
  }
}

TEST_F(ZmBehav_PropertyControlTest, TheMailOptionSetsTheBoxAndOnlyKnownChoicesMoveTheRadios) {
  // 2 checks the box and picks the second radio. The 1 that follows moves to the first radio while
  // the box stays checked.
  ASSERT_TRUE(Set(u"mail_sh_attachment", u"2"));
  EXPECT_TRUE(page_.Checked(u"attachment_check"));
  EXPECT_FALSE(page_.Checked(u"attach_radio1"));
  EXPECT_TRUE(page_.Checked(u"attach_radio2"));
  EXPECT_EQ(Get(u"mail_sh_attachment"), u"2");

  ASSERT_TRUE(Set(u"mail_sh_attachment", u"1"));
  EXPECT_TRUE(page_.Checked(u"attach_radio1"));
  EXPECT_FALSE(page_.Checked(u"attach_radio2"));
  EXPECT_EQ(Get(u"mail_sh_attachment"), u"1");

  ASSERT_TRUE(Set(u"mail_sh_attachment", u"0"));
  EXPECT_FALSE(page_.Checked(u"attachment_check"));
  EXPECT_TRUE(page_.Checked(u"attach_radio1"));
  // The unchecked box decides this reading, since the first radio is still checked and would give
  // 1.
  EXPECT_EQ(Get(u"mail_sh_attachment"), u"0");

  // The choice is moved to the second radio by hand, first clearing one and then checking the
  // other. If 7 fell back to the first radio, the checks below would notice.
  page_.Find(u"attach_radio1").set_state(0, STATE_CHECKED);
  page_.Find(u"attach_radio2").set_state(STATE_CHECKED);
  ASSERT_TRUE(Set(u"mail_sh_attachment", u"7"));
  // Being neither 0 nor empty, 7 checks the box, but it names no radio.
  EXPECT_TRUE(page_.Checked(u"attachment_check"));
  EXPECT_FALSE(page_.Checked(u"attach_radio1"));
  EXPECT_TRUE(page_.Checked(u"attach_radio2"));
}

}  // namespace
