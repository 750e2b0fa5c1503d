// The field checks the application answers for frame windows, and the address checks of the forms.

#include "settings/behaviors/validation/ValueChecks.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

// The path as the application sees it on Windows; the fixture maps it to a host file before
// copying the module there.
constexpr const char16_t* kLanguageModule = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";

class ValueChecksTest : public adaptertest::AdapterTest {
 protected:
  // The folder and the copy must exist before Load. EXPECT is used because ASSERT cannot be used
  // in a constructor.
  ValueChecksTest() : AdapterTest(false) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kLanguageModule, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_LANGUAGE_MODULE, host);
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
  }
  ~ValueChecksTest() override { htmlui::ResourceModules().language.Free(); }

  // The application's answer for a field named `validation` holding `text`.
  bool Validate(std::u16string_view text, const char16_t* validation, std::u16string& message) {
    json::value value{text};
    return apptest::Services(*app_).ValidateValue(value.raw(), validation, message);
  }
  // Puts the number in place of the "%s" in string 4071; the 2 skips the placeholder itself.
  // Building the text from the loaded module keeps the expectation independent of its wording.
  static std::u16string OutOfRange(std::u16string_view number) {
    const std::u16string format = htmlui::LanguageString(4071);
    const size_t at = format.find(u"%s");
    return format.substr(0, at) + std::u16string(number) + format.substr(at + 2);
  }
  static std::u16string NotPortOrRange() { return htmlui::LanguageString(4073) + u'\n' + htmlui::LanguageString(4072); }
};

TEST_F(ValueChecksTest, PortListsAreCheckedEntryByEntry) {
  struct Case {
    const char16_t* text;
    bool valid;
    std::u16string message;
  };
  // Empty entries are skipped, so ",80,,443," passes, and leading zeros do not count, so "0065535"
  // is 65535. The message names the offending number and not the whole list: "80,70000" reports
  // 70000, and "1-4294967376" reports its upper end. An entry with two dashes is neither a port
  // nor a range. The larger of the oversized numbers is 2^64 + 80, which would wrap to 80 even in
  // 64 bits.
  const Case cases[] = {
      {u"80,443", true, {}},
      {u"1000-2000", true, {}},
      {u"65535", true, {}},
      {u"", true, {}},
      {u",80,,443,", true, {}},
      {u"0065535", true, {}},
      // Ranges of non-numbers and reversed ranges are not checked further.
      {u"http-https", true, {}},
      {u"2000-1000", true, {}},
      {u"65536", false, OutOfRange(u"65536")},
      {u"80,70000", false, OutOfRange(u"70000")},
      {u"1000-65536", false, OutOfRange(u"65536")},
      {u"1-2-3", false, NotPortOrRange()},
      {u"http", false, NotPortOrRange()},
      // Beyond 32 bits a number read into a machine word wraps into range (2^32 + 80 would become 80).
      {u"4294967376", false, OutOfRange(u"4294967376")},
      {u"18446744073709551696", false, OutOfRange(u"18446744073709551696")},
      {u"1-4294967376", false, OutOfRange(u"4294967376")},
  };
  ASSERT_FALSE(htmlui::LanguageString(4071).empty());
  for (const Case& c : cases) {
    std::u16string message;
    EXPECT_EQ(Validate(c.text, u"ports_list", message), c.valid) << crt::Utf16ToUtf8(c.text);
    EXPECT_EQ(message, c.message) << crt::Utf16ToUtf8(c.text);
  }
}

TEST_F(ValueChecksTest, OtherNamesAndFieldsWithoutANamePass) {
  // 65536 would be refused as a port, so passing shows that no port check ran. "Ports_List" shows
  // that the name is compared with regard to case.
  for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"", u"email", u"Ports_List"}) {
    std::u16string message;
    EXPECT_TRUE(Validate(u"65536", name, message));
    EXPECT_TRUE(message.empty());
  }
}

TEST(ValueChecks, AllDigitsWantsAtLeastOneDigitAndNothingElse) {
  EXPECT_TRUE(IsAllDigits(u"0"));
  EXPECT_TRUE(IsAllDigits(u"0123456789"));
  EXPECT_FALSE(IsAllDigits(u""));
  EXPECT_FALSE(IsAllDigits(u"12 "));
  EXPECT_FALSE(IsAllDigits(u"-1"));
  // A full-width digit one: a digit in Unicode, but not one of the ASCII digits wanted here.
  EXPECT_FALSE(IsAllDigits(u"\uFF11"));
}

TEST(ValueChecks, EmailAddressesAndTheirAsciiForm) {
  struct Case {
    const char16_t* text;
    bool email;
    bool ascii;
  };
  // The two checks are independent, and a text can pass either one alone. An address needs exactly
  // one "@" and a dot after it that is not the last character; the dot in "anna.berg@localhost"
  // stands before the "@" and does not help. Nothing is required in front of the "@". The ASCII
  // form is narrower than its name: "+" and the space are refused too, while an empty text passes.
  const Case cases[] = {
      {u"anna@example.org", true, true},
      {u"@example.org", true, true},
      {u"first_last-1@mail.example.org", true, true},
      {u"anna@example.", false, true},
      {u"anna@@example.org", false, true},
      {u"anna@x@example.org", false, true},
      {u"anna@localhost", false, true},
      {u"anna.berg@localhost", false, true},
      {u"", false, true},
      {u"j\u00F6rg@example.org", true, false},
      {u"anna+tag@example.org", true, false},
      {u"anna @example.org", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsEmailAddress(c.text), c.email) << crt::Utf16ToUtf8(c.text);
    EXPECT_EQ(IsEmailAscii(c.text), c.ascii) << crt::Utf16ToUtf8(c.text);
  }
}

}  // namespace
