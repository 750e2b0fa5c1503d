// The page-element check: dependencies, availability and texts in the UI language.

#include "browser/bridge/VisitDomFunctions.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "BridgeTesting.h"
#include "crt/ErrorCodes.h"
#include "htmlui/resources/UiResourceModules.h"

namespace bridgetest {
namespace {

// Builds one page element as visitDOM expects it: a list of components, a condition and a text id,
// each of which may be empty. The tests send lists of such elements and compare the JSON object
// returned for each, whose members depend, avail and html appear only for the parts that were
// asked. Components and conditions are answered by host_, texts by the language module that the
// fixture loads. LocalizeTextId is also tested alone.
CefRefPtr<CefListValue> Element(const char16_t* components, const char16_t* condition, const char16_t* textId) {
  return Texts({components, condition, textId});
}

// The language module of the string loaders' tests: "101" is "Jetzt prüfen" in German, the named text "7001"
// is "Zemro Suite".
class VisitDomFunctionsTest : public BridgeTest {
 protected:
  VisitDomFunctionsTest() {
    const std::filesystem::path folder = prefix_.Root() / "drive_c" / "Programs" / "1031";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZM_TEST_LANGUAGE_MODULE, folder / "UILangRes.dll");
    // The copy must be in place before it is loaded through its Windows path. EXPECT is used
    // because the return hidden in ASSERT does not compile in a constructor.
    EXPECT_EQ(htmlui::ResourceModules().language.Load(u"C:\\Programs\\1031\\UILangRes.dll"), ERROR_SUCCESS);
  }
  // The module is held in state shared by the whole process, so it is freed here, before the base
  // class gives up the prefix holding its file, and later tests start without it.
  ~VisitDomFunctionsTest() override { htmlui::ResourceModules().language.Free(); }
};

TEST_F(VisitDomFunctionsTest, EachListOfThreeTextsGetsItsObjectAndAnyOtherArgumentNone) {
  host_.installedComponents = {u"zis_cmp_secdns"};
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  arguments->SetList(0, Element(u"zis_cmp_secdns", u"", u""));
  arguments->SetString(1, CefString(u"plain text"));
  arguments->SetList(2, Element(u"", u"", u""));
  const CefRefPtr<CefListValue> results = Call(u"visitDOM", arguments);
  ASSERT_EQ(results->GetSize(), 3u);
  EXPECT_EQ(results->GetString(0).ToString16(), u"{\"depend\":\"yes\"}\n");
  // Results keep the position of their argument. Writing entry 2 leaves a null at the skipped
  // entry 1, so the page can still match objects to elements.
  EXPECT_EQ(results->GetType(1), VTYPE_NULL);
  // Three empty texts ask for nothing, which gives an empty object and not a null.
  EXPECT_EQ(results->GetString(2).ToString16(), u"{}\n");
}

TEST_F(VisitDomFunctionsTest, DependencyAvailabilityAndTextTogether) {
  host_.installedComponents = {u"zis_cmp_vpn"};
  host_.trueConditions = {u"!free"};
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  // Components are separated by semicolons and one installed component is enough: zis_cmp_fw is
  // missing, zis_cmp_vpn is there.
  arguments->SetList(0, Element(u"zis_cmp_fw;zis_cmp_vpn", u"!free", u"101"));
  // The minus sign marks a named text, an id without it a string resource. A dependency answered
  // with no does not hold back the text.
  arguments->SetList(1, Element(u"zis_cmp_fw", u"free", u"-7001"));
  arguments->SetList(2, Texts({u"zis_cmp_fw", u"free"}));
  const CefRefPtr<CefListValue> results = Call(u"visitDOM", arguments);
  // The skipped element is the last one, so nothing after it makes the list longer and no null
  // appears.
  ASSERT_EQ(results->GetSize(), 2u) << "a list of two texts is skipped";
  EXPECT_EQ(results->GetString(0).ToString16(),
            u"{\"depend\":\"yes\",\"avail\":\"yes\",\"html\":\"Jetzt pr\u00fcfen\"}\n");
  EXPECT_EQ(results->GetString(1).ToString16(), u"{\"depend\":\"no\",\"avail\":\"no\",\"html\":\"Zemro Suite\"}\n");
}

TEST_F(VisitDomFunctionsTest, AnEnglishUiNeverAddsATextAndPagesKeepTheirOwn) {
  // Both ids below have a text in the loaded module, so it is the language alone that leaves the
  // html member out.
  host_.uiLanguage = 1033;
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  arguments->SetList(0, Element(u"", u"", u"101"));
  arguments->SetList(1, Element(u"", u"", u"-7001"));
  const CefRefPtr<CefListValue> results = Call(u"visitDOM", arguments);
  EXPECT_EQ(results->GetString(0).ToString16(), u"{}\n");
  EXPECT_EQ(results->GetString(1).ToString16(), u"{}\n");
}

struct TextIdCase {
  const char* name;
  const char16_t* id;
  std::optional<std::u16string> text;
};

// Built on the fixture above, because the lookups need the loaded language module.
class LocalizeTextIdTest : public VisitDomFunctionsTest, public ::testing::WithParamInterface<TextIdCase> {};

TEST_P(LocalizeTextIdTest, NamedTextsStringResourcesAndNothingForTheRest) {
  EXPECT_EQ(LocalizeTextId(GetParam().id, 1031), GetParam().text);
}

// Resource 102 is missing in German and falls back to the English text, but a missing named text
// has no such fallback here. An id without a text gives no value, which differs from an empty
// text; the words null and abc count as such ids too.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizeTextIdTest,
    ::testing::Values(TextIdCase{"Resource", u"101", u"Jetzt pr\u00fcfen"},
                      TextIdCase{"ResourceOnlyInEnglish", u"102", u"Stop the scan"},
                      TextIdCase{"Named", u"-7001", u"Zemro Suite"}, TextIdCase{"NamedMissing", u"-7003", std::nullopt},
                      TextIdCase{"ResourceMissing", u"9999", std::nullopt}, TextIdCase{"Null", u"null", std::nullopt},
                      TextIdCase{"Empty", u"", std::nullopt}, TextIdCase{"NoNumber", u"abc", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bridgetest
