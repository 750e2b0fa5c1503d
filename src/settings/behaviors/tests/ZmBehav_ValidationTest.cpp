/*
 * Checks a behaviour that validates the fields of a form and opens or closes a group of buttons by
 * the result. The form's attributes list the required fields, a group of which one filled member
 * is enough, and the button pool. Attaching runs a first check and typing repeats it; the outcome
 * is left as a border and marker attributes on the fields and as "validate" on the pool, where the
 * tests read it. CheckValue is also tested alone, without a form being filled in.
 */
#include "settings/behaviors/validation/ZmBehav_Validation.h"

#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "hlengine/testing/TestInput.h"

namespace {

using htmlayout::dom::element;

// One required field and one pair, of which either member will do. The pool lies outside the form
// and is found by its id.
constexpr const char* kRequiredAndPair =
    "<div id=body><div id=form validate_edit=\"name\" validate_disj_edit=\"mail;phone\""
    " validate_button_pool=\"pool\">"
    "<input id=name type=text validation_type=name>"
    "<input id=mail type=text validation_type=email>"
    "<input id=phone type=text validation_type=name>"
    "</div><div id=pool></div></div>";

class ZmBehav_ValidationTest : public adaptertest::AdapterTest {
 protected:
  ZmBehav_ValidationTest() : AdapterTest(false) {}

  // Attaching already runs the first check, so tests can look at the marks straight after this
  // call.
  void ShowForm(std::string_view markup) {
    Show(markup);
    Find(u"form").attach_event_handler(&htmlayout::event_handler::element_proc, &validation_,
                                       HANDLE_KEY | HANDLE_BEHAVIOR_EVENT | HANDLE_METHOD_CALL);
  }
  // Goes through real focus and key input in the window, so the check is started by the
  // behaviour's own event handling.
  void Type(std::u16string_view id, std::u16string_view text) {
    hlengine::testing::Focus(Find(id));
    hlengine::testing::TypeText(window_->Hwnd(), text);
  }
  std::u16string Border(std::u16string_view id) const {
    const char16_t* border = Find(id).get_style_attribute("border");
    return border != nullptr ? border : u"(none)";
  }
  std::u16string Attribute(std::u16string_view id, const char* name) const {
    const char16_t* value = Find(id).get_attribute(name);
    return value != nullptr ? value : u"(none)";
  }
  // The marks of an invalid field: border, "myvalidate" and "invalid_value".
  void ExpectInvalid(std::u16string_view id) const {
    EXPECT_EQ(Border(id), u"Red 2px dotted");
    EXPECT_EQ(Attribute(id, "myvalidate"), u"no");
    EXPECT_EQ(Attribute(id, "invalid_value"), u"");
  }
  // The border is compared as literal text. Valid required fields read "2px solid transparent" and
  // pair fields "transparent 2px solid", so the caller passes the form it expects.
  void ExpectValid(std::u16string_view id, const char16_t* border) const {
    EXPECT_EQ(Border(id), border);
    EXPECT_EQ(Attribute(id, "myvalidate"), u"ok");
    EXPECT_EQ(Attribute(id, "invalid_value"), u"(none)");
  }

  ZmBehav_Validation validation_;
};

TEST_F(ZmBehav_ValidationTest, NothingFilledMarksTheRequiredFieldAndThePairsFirstField) {
  ShowForm(kRequiredAndPair);
  ExpectInvalid(u"name");
  ExpectInvalid(u"mail");
  // The second member is marked valid although it is empty as well; the pair's failure is shown on
  // its first field alone.
  ExpectValid(u"phone", u"transparent 2px solid");
  EXPECT_EQ(Attribute(u"pool", "validate"), u"no");
}

TEST_F(ZmBehav_ValidationTest, TypingReChecksEveryFieldAndOpensThePool) {
  ShowForm(kRequiredAndPair);
  Type(u"name", u"Anna");
  ExpectValid(u"name", u"2px solid transparent");
  // The required field is now filled, but the pair is still empty and keeps the pool closed.
  EXPECT_EQ(Attribute(u"pool", "validate"), u"no");

  // One member of the pair is enough, and the pair's mark is always on its first field.
  Type(u"phone", u"12");
  ExpectValid(u"mail", u"transparent 2px solid");
  EXPECT_EQ(Attribute(u"pool", "validate"), u"ok");

  // "anna@" is no address, yet the pair still holds because the phone field satisfies it.
  Type(u"mail", u"anna@");
  ExpectValid(u"mail", u"transparent 2px solid");
  EXPECT_EQ(Attribute(u"pool", "validate"), u"ok");
}

TEST_F(ZmBehav_ValidationTest, AMissingRequiredFieldStopsTheCheckSilently) {
  // "ghost" names no element. The check goes through the list in order, so "name" is marked before
  // it stops, while "city", the pair and the pool are not reached and keep no attribute at all.
  ShowForm(
      "<div id=body><div id=form validate_edit=\"name;ghost;city\" validate_disj_edit=\"mail\""
      " validate_button_pool=\"pool\">"
      "<input id=name type=text validation_type=name><input id=city type=text validation_type=name>"
      "<input id=mail type=text validation_type=email></div><div id=pool></div></div>");
  ExpectInvalid(u"name");
  for (const char16_t* untouched : {u"city", u"mail"}) {
    EXPECT_EQ(Attribute(untouched, "myvalidate"), u"(none)");
    EXPECT_EQ(Attribute(untouched, "invalid_value"), u"(none)");
  }
  EXPECT_EQ(Attribute(u"pool", "validate"), u"(none)");
}

TEST_F(ZmBehav_ValidationTest, AnElementNamedAfterACheckCanSuppressIt) {
  // The span's id equals the field's validation type. Its suppress_validation switches that check
  // off, so a text that is no address passes.
  ShowForm(
      "<div id=body><div id=form validate_edit=\"address\" validate_button_pool=\"pool\">"
      "<input id=address type=text validation_type=email value=\"not an address\">"
      "<span id=email suppress_validation></span></div><div id=pool></div></div>");
  ExpectValid(u"address", u"2px solid transparent");
  EXPECT_EQ(Attribute(u"pool", "validate"), u"ok");
}

TEST_F(ZmBehav_ValidationTest, ChecksByType) {
  struct Case {
    const char16_t* text;
    const char16_t* check;
    bool valid;
  };
  // "name" asks for a non-empty text. "email" accepts the umlaut that "email_ascii" refuses. A
  // check that is unknown, empty or null fails whatever the text is.
  const Case cases[] = {
      {u"x", u"name", true},
      {u"", u"name", false},
      {u"anna@example.org", u"email", true},
      {u"anna@example", u"email", false},
      {u"j\u00F6rg@example.org", u"email", true},
      {u"j\u00F6rg@example.org", u"email_ascii", false},
      {u"jorg@example.org", u"email_ascii", true},
      {u"x", u"phone", false},
      {u"x", nullptr, false},
      {u"x", u"", false},
  };
  Show("<div id=form></div>");
  for (const Case& c : cases) {
    EXPECT_EQ(validation_.CheckValue(c.text, c.check, Find(u"form")), c.valid)
        << crt::Utf16ToUtf8(c.text) << " " << (c.check != nullptr ? crt::Utf16ToUtf8(c.check) : "(null)");
  }
  // Without a form element to look in, the value passes even under the unknown check that failed
  // above.
  EXPECT_TRUE(validation_.CheckValue(u"x", u"phone", nullptr));
}

TEST_F(ZmBehav_ValidationTest, AFormWithoutAPoolSetsNoValidateAttribute) {
  // The page has an element called "pool", but the form does not name it, so it must stay
  // untouched. The field itself is still checked.
  ShowForm(
      "<div id=body><div id=form validate_edit=\"name\"><input id=name type=text validation_type=name></div>"
      "<div id=pool></div></div>");
  ExpectInvalid(u"name");
  EXPECT_EQ(Attribute(u"pool", "validate"), u"(none)");
  EXPECT_EQ(Attribute(u"form", "validate"), u"(none)");
}

TEST_F(ZmBehav_ValidationTest, TheRefreshEventIsAnsweredWithoutEffect) {
  ShowForm(kRequiredAndPair);
  // With the mark removed, a check started by the event would write it again. The event is
  // reported as handled, but no mark returns.
  Find(u"name").remove_attribute("myvalidate");
  EXPECT_TRUE(Find(u"form").send_event(kRefreshEvent));
  EXPECT_EQ(Attribute(u"name", "myvalidate"), u"(none)");
}

}  // namespace
