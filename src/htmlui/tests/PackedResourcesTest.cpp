/*
 * Loads the packed resource modules from a temporary prefix and checks that each holds what the
 * program asks of it: a style sheet in the common module, texts in the English one, and an id and
 * version in the theme. The fixture copies the files first, and each test then loads the one
 * module it needs.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"

namespace {

const std::filesystem::path kPacked = ZM_PACKED_PREFIX;
// Relative on purpose: the same path is appended to the packed prefix and to the temporary root,
// and an absolute right-hand side would discard the left one.
const std::filesystem::path kProgram = std::filesystem::path("drive_c") / "Program Files" / "ZEMRO Software" / "Zemro";
const std::filesystem::path kThemes =
    std::filesystem::path("drive_c") / "ProgramData" / "ZEMRO Software" / "Zemro" / "themes";

// The modules the build packs, copied into a fresh prefix.
class PackedResourcesTest : public ::testing::Test {
 protected:
  PackedResourcesTest() {
    for (const auto& file :
         {kProgram / "CommonRes.dll", kProgram / "1033" / "UILangRes.dll", kThemes / "ThemeRes.dll"}) {
      // copy_file does not make missing folders, so the parents come first.
      std::filesystem::create_directories((prefix_.Root() / file).parent_path());
      std::filesystem::copy_file(kPacked / file, prefix_.Root() / file);
    }
  }
  // These two modules are shared by the process. The destructor body runs before prefix_ is
  // destroyed, so they are released while their files still exist.
  ~PackedResourcesTest() override {
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(PackedResourcesTest, TheCommonModuleHoldsTheMasterStyleSheet) {
  ASSERT_EQ(htmlui::ResourceModules().common.Load(u"CommonRes.dll"), ERROR_SUCCESS);
  ResLoader sheet(u"res:common.css", 2, nullptr);
  ASSERT_TRUE(sheet.HasContent());
  EXPECT_NE(sheet.ContentText().find("font-family"), std::string_view::npos);
}

TEST_F(PackedResourcesTest, TheEnglishModuleHoldsItsTexts) {
  ResDLL& language = htmlui::ResourceModules().language;
  ASSERT_EQ(language.Load(u"1033\\UILangRes.dll"), ERROR_SUCCESS);
  ASSERT_NE(language.FindString(u"1006"), nullptr);
  EXPECT_EQ(*language.FindString(u"1006"), u"You are protected");
  WCHAR text[16] = {};
  EXPECT_GT(language.LoadStringLocked(1002, text, 16), 0);
  EXPECT_EQ(std::u16string(text), u"Scan");
}

TEST_F(PackedResourcesTest, TheThemeModuleHasItsIdAndVersion) {
  ThemeResDll theme;
  ASSERT_EQ(theme.Load(u"C:\\ProgramData\\ZEMRO Software\\Zemro\\themes\\ThemeRes.dll"), ERROR_SUCCESS);
  EXPECT_EQ(theme.GetThemeId(), 1);
  EXPECT_EQ(theme.GetThemeVersion(), 1);
}

}  // namespace
