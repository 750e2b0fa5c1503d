/*
 * Runs "res:" URLs and direct module loads against small resource DLLs copied into a simulated
 * program folder. The fixture installs the files, a test loads them into the shared set behind
 * ResourceModules(), and ResLoader then searches that set for the name and kind it is given. Since
 * that set and the UI language outlive a test, the fixture's destructor frees the modules and sets
 * the language back. The engine data loader is driven over the same modules, with a recording
 * writer at its end.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "htmlui/resources/EngineDataLoader.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"

namespace {

const std::filesystem::path kModules = ZM_HTMLUI_TEST_MODULES;

// The program folder holds the common, "VorarRes.dll", language and theme modules of the fixtures.
class ResourceModulesTest : public ::testing::Test {
 protected:
  ResourceModulesTest() {
    // copy_file does not create parent folders, so these must exist before the installs. Creating
    // "1033" also creates the whole path down to the program folder.
    std::filesystem::create_directories(programFolder_ / "1033");
    std::filesystem::create_directories(programFolder_ / "themes");
    Install("common.dll", "CommonRes.dll");
    Install("vorar.dll", "VorarRes.dll");
    Install("language.dll", "1033/UILangRes.dll");
    Install("theme.dll", "themes/ThemeRes.dll");
    Install("plaintheme.dll", "themes/PlainRes.dll");
    Install("caller.dll", "Caller.dll");
  }
  ~ResourceModulesTest() override {
    // The body of a destructor runs before the members are destroyed, so the modules are let go
    // while the files under prefix_ still exist.
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    modules.language.Free();
    modules.common.Free();
    modules.vorar.Free();
    modules.theme.Free();
    // The mirroring test switches the language; a value left over from it would turn the style
    // sheets of later tests around.
    htmlui::SetUiLanguageId(1033);
  }

  void Install(const char* fixture, const char* name) {
    // Without an overwrite option copy_file throws when the target exists, so a name can be
    // installed only once per prefix.
    std::filesystem::copy_file(kModules / fixture, programFolder_ / name);
  }

  // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
  // runs on with whatever was loaded. Short names are resolved against the program folder, while
  // the theme module is given by its full path.
  static void LoadAll() {
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    ASSERT_EQ(modules.common.Load(u"CommonRes.dll"), ERROR_SUCCESS);
    ASSERT_EQ(modules.vorar.Load(u"VorarRes.dll"), ERROR_SUCCESS);
    ASSERT_EQ(modules.language.Load(u"1033\\UILangRes.dll"), ERROR_SUCCESS);
    ASSERT_EQ(modules.theme.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\themes\\ThemeRes.dll"), ERROR_SUCCESS);
  }

  static std::string Loaded(const char16_t* url, UINT kind = 0, HMODULE module = nullptr) {
    ResLoader loader(url, kind, module);
    // The marker keeps a resource that was not found apart from one that is found but empty.
    return loader.HasContent() ? std::string(loader.ContentText()) : "<none>";
  }

  // Must stay ahead of programFolder_, whose initializer calls prefix_.Root(); members are
  // initialized in the order of their declaration.
  machine::TemporaryPrefix prefix_;
  std::filesystem::path programFolder_ = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
};

TEST_F(ResourceModulesTest, ModulesAreSearchedInTheirOrder) {
  LoadAll();
  EXPECT_EQ(Loaded(u"res:shared.html"), "vorar shared");
  EXPECT_EQ(Loaded(u"res:commononly.html"), "common only");
  EXPECT_EQ(Loaded(u"res:$lang.html"), "vorar lang") << "VorarRes.dll comes before the language module";
  // The "$" only selects modules and is no part of the name: VorarRes.dll has no such page, so the
  // search goes on to the language module.
  EXPECT_EQ(Loaded(u"res:$langonly.html"), "language only");
  EXPECT_EQ(Loaded(u"res:langonly.html"), "<none>") << "only res:$ searches the language module";
  // With "#" the theme module's copy is taken; the same name without it gives the common module's
  // copy.
  EXPECT_EQ(Loaded(u"res:#themed.html"), "theme themed");
  EXPECT_EQ(Loaded(u"res:themed.html"), "common themed");
  EXPECT_EQ(Loaded(u"res:#commononly.html"), "<none>") << "the theme module's answer is final";
  EXPECT_EQ(Loaded(u"res:absent.html"), "<none>");
}

TEST_F(ResourceModulesTest, TheCallersModuleComesRightAfterVorarRes) {
  LoadAll();
  // Mapped as data, the DLL runs no code and serves only its resources. The handle belongs to the
  // test, which frees it once the lookups are done.
  HMODULE caller = LoadLibraryExW(u"Caller.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(caller, nullptr);
  EXPECT_EQ(Loaded(u"res:shared.html", 0, caller), "vorar shared");
  EXPECT_EQ(Loaded(u"res:calleronly.html", 0, caller), "caller only");
  // The module is still mapped at this point, so being loaded is not enough: its handle must be
  // passed to the loader.
  EXPECT_EQ(Loaded(u"res:calleronly.html"), "<none>");
  FreeLibrary(caller);
}

TEST_F(ResourceModulesTest, WithoutAThemeModuleTheCommonModuleAnswersThemeUrls) {
  // Only the common module is loaded. A loaded theme module that lacks the page would end the
  // search, but an absent one lets it continue.
  ASSERT_EQ(htmlui::ResourceModules().common.Load(u"CommonRes.dll"), ERROR_SUCCESS);
  EXPECT_EQ(Loaded(u"res:#themed.html"), "common themed");
}

TEST_F(ResourceModulesTest, StylesAndPagesAreMirroredForRightToLeftLanguagesButImagesNever) {
  LoadAll();
  EXPECT_EQ(Loaded(u"res:common.css", 2), "body{margin-left:4px;padding-right:2px}");
  htmlui::SetUiLanguageId(1037);
  EXPECT_EQ(Loaded(u"res:common.css", 2), "body{margin-right:4px;padding-left:2px}");
  // The image's bytes contain "margin-left" on purpose, so mirroring by mistake would show up as a
  // changed text.
  EXPECT_EQ(Loaded(u"res:logo.png", 1), "PNGmargin-left");
  htmlui::SetUiLanguageId(1025);
  // Kind 0 mirrors the same sheet too, so kind 2 is not a condition for mirroring.
  EXPECT_EQ(Loaded(u"res:common.css", 0), "body{margin-right:4px;padding-left:2px}");
}

TEST_F(ResourceModulesTest, KindsSelectTheResourceType) {
  LoadAll();
  EXPECT_EQ(Loaded(u"res:logo.png", 1), "PNGmargin-left");
  // The kind is part of the lookup: the name that kind 1 finds does not exist under the type of
  // kind 0.
  EXPECT_EQ(Loaded(u"res:logo.png", 0), "<none>");
  EXPECT_EQ(Loaded(u"res:common.css", 4), "<none>");
}

TEST_F(ResourceModulesTest, TheLanguageModuleKeepsItsStringsXmlAndStringTable) {
  ResDLL& language = htmlui::ResourceModules().language;
  ASSERT_EQ(language.Load(u"1033\\UILangRes.dll"), ERROR_SUCCESS);
  ASSERT_NE(language.FindString(u"101"), nullptr);
  EXPECT_EQ(*language.FindString(u"101"), u"Scan now!");
  // Entities stay undecoded, and the text runs to the last closing tag of its line, so inner tags
  // become part of the string.
  EXPECT_EQ(*language.FindString(u"103"), u"a &amp; b</str> <str idsx=\"104\">c");
  EXPECT_EQ(language.FindString(u"0"), nullptr);
  EXPECT_EQ(language.FindString(u"102"), nullptr);
  WCHAR buffer[32] = {};
  // This text comes from the string table, not from the XML strings. The answer 7 is the length of
  // "Updates" without its terminator, and 32 is the room in characters.
  EXPECT_EQ(language.LoadStringLocked(202, buffer, 32), 7);
  EXPECT_EQ(std::u16string(buffer), u"Updates");
}

TEST_F(ResourceModulesTest, ReloadingALanguageKeepsNothingOfTheOneBefore) {
  ResDLL& language = htmlui::ResourceModules().language;
  ASSERT_EQ(language.Load(u"1033\\UILangRes.dll"), ERROR_SUCCESS);
  EXPECT_EQ(language.Reload(u"CommonRes.dll"), ERROR_SUCCESS);
  // The module loaded now has no string 101, so a hit could only be left over from the language
  // module.
  EXPECT_EQ(language.FindString(u"101"), nullptr);
  EXPECT_TRUE(language.IsLoaded());
}

TEST_F(ResourceModulesTest, AMissingModuleAnswersTheLoadersError) {
  ResDLL module(false);
  EXPECT_EQ(module.Load(u"Absent.dll"), ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(module.IsLoaded());
  // The full path is worked out and kept even when the load fails.
  EXPECT_EQ(module.Path(), u"C:\\Program Files\\ZEMRO Software\\Zemro\\Absent.dll");
  EXPECT_EQ(module.Free(), ERROR_SUCCESS);
}

TEST_F(ResourceModulesTest, PathsWithADriveOrNetworkPrefixAreTakenAsTheyAre) {
  ResDLL module(false);
  // The result is ignored because only the path matters here, and that is set whether or not the
  // file exists.
  module.Load(u"D:\\Elsewhere\\X.dll");
  EXPECT_EQ(module.Path(), u"D:\\Elsewhere\\X.dll");
  module.Load(u"\\\\server\\share\\X.dll");
  EXPECT_EQ(module.Path(), u"\\\\server\\share\\X.dll");
}

TEST_F(ResourceModulesTest, TheThemeModuleGivesItsIdAndVersion) {
  ThemeResDll theme;
  ASSERT_EQ(theme.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\themes\\ThemeRes.dll"), ERROR_SUCCESS);
  EXPECT_EQ(theme.GetThemeId(), 7);
  EXPECT_EQ(theme.GetThemeVersion(), 3);
}

TEST_F(ResourceModulesTest, AThemeModuleWithoutConfigurationIsFreedAgain) {
  ThemeResDll theme;
  // The DLL itself is there, so this code reports the missing configuration; a missing DLL gives
  // ERROR_MOD_NOT_FOUND, as below.
  EXPECT_EQ(theme.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\themes\\PlainRes.dll"), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(theme.IsLoaded());
  EXPECT_EQ(theme.GetThemeId(), 0);
  EXPECT_EQ(theme.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\themes\\Absent.dll"), ERROR_MOD_NOT_FOUND);
}

// A global, because the writer is a plain function whose parameters leave no place for a test's
// own object.
std::u16string g_written;

// Joins URL, kind and data with spaces, for example "res:commononly.html 0 common only". The
// length comes from size, so the data needs no terminator.
BOOL RecordWrite(LPCWSTR url, UINT kind, LPCBYTE data, UINT size) {
  g_written = std::u16string(url) + u" " + crt::Utf8ToUtf16(std::to_string(kind)) + u" " +
              crt::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  return TRUE;
}

TEST_F(ResourceModulesTest, TheEngineDataLoaderHandsFoundResourcesToTheWriter) {
  LoadAll();
  g_written.clear();
  EXPECT_TRUE(htmlui::LoadEngineData(u"res:commononly.html", 0, &RecordWrite));
  EXPECT_EQ(g_written, u"res:commononly.html 0 common only");
  // Cleared so that the final check proves that neither refused URL reached the writer.
  g_written.clear();
  EXPECT_FALSE(htmlui::LoadEngineData(u"res:absent.html", 0, &RecordWrite));
  EXPECT_FALSE(htmlui::LoadEngineData(u"file:///x.html", 0, &RecordWrite));
  EXPECT_TRUE(g_written.empty());
}

}  // namespace
