/*
 * Checks how LocalizeElements rewrites the elements of a scope: IDS replaces the text with a
 * string of the language module, and to_upper or 2upper puts the shown text in capitals. The
 * fixture installs and loads a language module in a temporary prefix, runs the function on a small
 * page and reads the elements back. A last test runs without the module.
 */
#include "htmlui/resources/LocalizeElements.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/TestPage.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"

namespace {

using hlengine::testing::TestPage;

struct LocalizeCase {
  const char* name;
  const char* markup;
  const char16_t* text;
  const char* inner;
};

// The fixtures' language module: 201 "Protection", 203 "<b>Bold</b> words"; 999 is not there.
class LocalizeElementsTest : public ::testing::TestWithParam<LocalizeCase> {
 protected:
  LocalizeElementsTest() {
    const std::filesystem::path folder =
        prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "1033";
    // The copy has to be in place before Load, which finds the module by its path relative to the
    // program folder.
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(ZM_HTMLUI_TEST_MODULES) / "language.dll",
                               folder / "UILangRes.dll");
    EXPECT_EQ(htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll"), ERROR_SUCCESS);
  }
  // The modules are shared by all tests of the process, and the test without a language depends on
  // none being loaded.
  ~LocalizeElementsTest() override { htmlui::ResourceModules().language.Free(); }

  machine::TemporaryPrefix prefix_;
};

TEST_P(LocalizeElementsTest, ShowsTheTextOfTheElement) {
  TestPage page(std::string("<html><body><div id=scope>") + GetParam().markup + "</div></body></html>");
  LocalizeElements(page.Find(u"#scope"));
  const htmlayout::dom::element target(page.Find(u"#t"));
  // Text and inner markup are compared separately, since the text alone cannot tell a rendered tag
  // from an escaped one. An own text shown as A <B> must still have its angle brackets escaped in
  // the markup.
  EXPECT_EQ(target.text(), GetParam().text);
  EXPECT_EQ(target.get_html(false), GetParam().inner);
}

// When the number cannot be read or has no string, the element keeps old, its own text.
INSTANTIATE_TEST_SUITE_P(
    Attributes, LocalizeElementsTest,
    ::testing::Values(
        LocalizeCase{"String", "<span id=t IDS=201>old</span>", u"Protection", "Protection"},
        LocalizeCase{"NotANumber", "<span id=t IDS=abc>old</span>", u"old", "old"},
        LocalizeCase{"NumberWithoutString", "<span id=t IDS=999>old</span>", u"old", "old"},
        LocalizeCase{"UnreadableNumber", "<span id=t IDS=2147483647>old</span>", u"old", "old"},
        LocalizeCase{"StringUpperCased", "<span id=t IDS=201 to_upper>old</span>", u"PROTECTION", "PROTECTION"},
        LocalizeCase{"StringUpperCasedByTheOtherName", "<span id=t IDS=201 2upper>old</span>", u"PROTECTION",
                     "PROTECTION"},
        LocalizeCase{"OwnTextUpperCased", "<span id=t to_upper>own text</span>", u"OWN TEXT", "OWN TEXT"},
        // What the page wrote as text stays text when it comes back in capitals.
        LocalizeCase{"OwnTextStaysText", "<span id=t to_upper>a &lt;b&gt;</span>", u"A <B>", "A &lt;B&gt;"},
        LocalizeCase{"MarkupOfTheStringRenders", "<span id=t IDS=203>old</span>", u"Bold words", "<b>Bold</b> words"},
        LocalizeCase{"NestedElementsToo", "<p><span id=t IDS=201>old</span></p>", u"Protection", "Protection"}),
    [](const ::testing::TestParamInfo<LocalizeCase>& info) { return std::string(info.param.name); });

// Each element of a scope shows its own text, whatever a longer one before it showed.
TEST_F(LocalizeElementsTest, EveryElementOfAScopeShowsItsOwnText) {
  // The longest text comes first: Bold words has 10 characters and AB only 2, so leftovers of an
  // earlier element would show. The last number has no string, so kept must stay and not turn into
  // the text before it.
  TestPage page(
      "<html><body><span id=a IDS=203>old</span><span id=b IDS=201 to_upper>old</span>"
      "<span id=c to_upper>ab</span><span id=d IDS=999>kept</span></body></html>");
  LocalizeElements(page.Root());
  EXPECT_EQ(htmlayout::dom::element(page.Find(u"#a")).text(), u"Bold words");
  EXPECT_EQ(htmlayout::dom::element(page.Find(u"#b")).text(), u"PROTECTION");
  EXPECT_EQ(htmlayout::dom::element(page.Find(u"#c")).text(), u"AB");
  EXPECT_EQ(htmlayout::dom::element(page.Find(u"#d")).text(), u"kept");
}

// Uses no fixture, so no language module is loaded. Number 201 then finds no string and old stays,
// while the capitals need only the element's own text.
TEST(LocalizeElementsWithoutLanguageTest, KeepsEveryTextButTheCapitals) {
  TestPage page("<html><body><span id=a IDS=201>old</span><span id=b to_upper>own</span></body></html>");
  LocalizeElements(page.Root());
  EXPECT_EQ(htmlayout::dom::element(page.Find(u"#a")).text(), u"old");
  EXPECT_EQ(htmlayout::dom::element(page.Find(u"#b")).text(), u"OWN");
}

}  // namespace
