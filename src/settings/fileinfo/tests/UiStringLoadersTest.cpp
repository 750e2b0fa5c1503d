/*
 * Tests the lookups that turn an id written as text into a string of the loaded language module.
 * The fixture copies the test module below a temporary prefix, and a test that needs texts then
 * loads it through its Windows path. The loaded module is state shared by the whole process, so
 * the fixture frees it when a test ends, which the test without a module relies on.
 */
#include "settings/fileinfo/UiStringLoaders.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"

namespace {

// The language module of the fixtures: 101-103 and 65535 in 1033, 101 and an empty 102 in 1031, the named texts
// 7001 and an empty 7002.
class UiStringLoadersTest : public ::testing::Test {
 protected:
  // The folder stands for C:\Programs\1033 below the prefix, the place LoadLanguage names, so the
  // copy has to be there before it is called.
  UiStringLoadersTest() {
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(ZM_TEST_LANGUAGE_MODULE, folder_ / "UILangRes.dll");
  }
  ~UiStringLoadersTest() override { htmlui::ResourceModules().language.Free(); }

  // ASSERT_EQ returns from the function it stands in, so this helper must return void, and a
  // failed load does not end the body of the calling test.
  static void LoadLanguage() {
    ASSERT_EQ(htmlui::ResourceModules().language.Load(u"C:\\Programs\\1033\\UILangRes.dll"), ERROR_SUCCESS);
  }

  // Declared before folder_, whose initializer calls prefix_.Root(): members are initialized in
  // the order of their declaration.
  machine::TemporaryPrefix prefix_;
  std::filesystem::path folder_ = prefix_.Root() / "drive_c" / "Programs" / "1033";
  char16_t buffer_[4096] = {};
};

struct LanguageCase {
  const char16_t* id;
  LANGID language;
  bool found;
  // Null when found is false; the tests read it only after checking found.
  const char16_t* text;
};

class LoadStringForLanguageTest : public UiStringLoadersTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LoadStringForLanguageTest, ReadsTheLanguagesTableAndFallsBackTo1033) {
  LoadLanguage();
  EXPECT_EQ(LoadStringForLanguage(GetParam().id, buffer_, 4096, GetParam().language), GetParam().found);
  if (GetParam().found) {
    EXPECT_EQ(std::u16string(buffer_), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadStringForLanguageTest,
    ::testing::Values(LanguageCase{u"101", 1031, true, u"Jetzt prüfen"}, LanguageCase{u"101", 1033, true, u"Scan now"},
                      // Empty in 1031: the 1033 text.
                      LanguageCase{u"102", 1031, true, u"Stop the scan"},
                      // In 1031's block but not in its table.
                      LanguageCase{u"103", 1031, true, u"Only here"},
                      // No 1031 block at all, and no table in 1036.
                      LanguageCase{u"65535", 1031, true, u"Last"}, LanguageCase{u"101", 1036, true, u"Scan now"},
                      LanguageCase{u"104", 1031, false, nullptr}, LanguageCase{u"104", 1033, false, nullptr},
                      LanguageCase{u"65536", 1033, false, nullptr}, LanguageCase{u"scan", 1033, false, nullptr},
                      LanguageCase{u"", 1033, false, nullptr}));

TEST_F(UiStringLoadersTest, LoadStringForLanguageCutsToTheBuffer) {
  LoadLanguage();
  // A size of 5 leaves four characters and the terminator, so "Scan now" comes back as "Scan", and
  // a cut text still counts as found.
  ASSERT_TRUE(LoadStringForLanguage(u"101", buffer_, 5, 1033));
  EXPECT_EQ(std::u16string(buffer_), u"Scan");
}

// Does not call LoadLanguage, so both loaders run without a module and must answer false.
TEST_F(UiStringLoadersTest, WithoutLanguageModuleNothingIsFound) {
  EXPECT_FALSE(LoadStringForLanguage(u"101", buffer_, 4096, 1033));
  EXPECT_FALSE(LoadStringByIdText(u"101", buffer_, 4096));
}

struct IdTextCase {
  const char16_t* id;
  bool found;
  const char16_t* text;
};

class LoadStringByIdTextTest : public UiStringLoadersTest, public ::testing::WithParamInterface<IdTextCase> {};

TEST_P(LoadStringByIdTextTest, LoadsOnlyIdsThatAreNumbers) {
  LoadLanguage();
  // With a character already in the buffer, the text must be written from the start: text appended
  // to it would compare unequal.
  buffer_[0] = u'x';
  EXPECT_EQ(LoadStringByIdText(GetParam().id, buffer_, 4096), GetParam().found);
  if (GetParam().found) {
    EXPECT_EQ(std::u16string(buffer_), GetParam().text);
  }
}

// "4294967397" is 101 beyond 32 bits: saturated, never read as 101.
INSTANTIATE_TEST_SUITE_P(Cases, LoadStringByIdTextTest,
                         ::testing::Values(IdTextCase{u"101", true, u"Scan now"}, IdTextCase{u"65535", true, u"Last"},
                                           IdTextCase{u"104", false, nullptr},
                                           IdTextCase{u"4294967397", false, nullptr},
                                           IdTextCase{u"2147483647", false, nullptr},
                                           IdTextCase{u"-101", false, nullptr}, IdTextCase{u"1o1", false, nullptr}));

TEST_F(UiStringLoadersTest, NamedTextsComeFromTheLanguageModulesTable) {
  LoadLanguage();
  // Checked for null first, because building a std::u16string from a null pointer is undefined.
  ASSERT_NE(LookupNamedString(u"7001"), nullptr);
  EXPECT_EQ(std::u16string(LookupNamedString(u"7001")), u"Zemro Suite");
  // The table keeps no empty text.
  EXPECT_EQ(LookupNamedString(u"7002"), nullptr);
  EXPECT_EQ(LookupNamedString(u"7003"), nullptr);
  EXPECT_EQ(LookupNamedString(nullptr), nullptr);
}

}  // namespace
