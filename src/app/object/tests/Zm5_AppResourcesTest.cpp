/*
 * Tests the resources the application loads at run time: HTML templates, language modules, private
 * fonts and theme modules. Template and language tests start the application through InitInstance
 * with /NOGUI, while the theme tests only connect the engine and call LoadThemeModule directly.
 * The loaded modules, the style sheet version and the installed font faces are shared by the whole
 * process, so tests compare before and after or reset them.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/HtmlSetupState.h"
#include "app/object/LanguageSwitch.h"
#include "app/object/ThemeModule.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "crt/Utf.h"
#include "gdi/FontFaces.h"
#include "hlengine/MasterStyles.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/CSystemTray.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"

namespace {

using apptest::BoxTexts;
using apptest::Zm5_AppTest;

// The scan-progress toaster's entry, as the pool holds it.
constexpr char kScanProgressOuter[] =
    "<div id=\"popup_scan_progress\" style=\"behavior: ZmBehav_ScanProgress\">\n"
    "    <div id=\"progress_row\"><div class=\"scan_title\"><b>%s</b> <span id=\"running\" IDS=\"9371\">in "
    "progress</span> <span class=\"percent\">%s</span></div></div>\n"
    "    <div id=\"scan_result_row\" hidden>\n"
    "      <div id=\"verdict\"></div>\n"
    "      <div class=\"result_buttons\">\n"
    "        <button id=\"fix_now\" class=\"primary\" hidden IDS=\"9311\">Show results</button>\n"
    "        <button id=\"show_in_main_window\" zm_command=\"load_page:page_scan\" IDS=\"9372\">Open Zemro</button>\n"
    "      </div>\n"
    "    </div>\n"
    "  </div>";
// The same entry without its outer div. The line breaks and spaces next to that div stay, because
// the text is compared exactly.
constexpr char kScanProgressInner[] =
    "\n"
    "    <div id=\"progress_row\"><div class=\"scan_title\"><b>%s</b> <span id=\"running\" IDS=\"9371\">in "
    "progress</span> <span class=\"percent\">%s</span></div></div>\n"
    "    <div id=\"scan_result_row\" hidden>\n"
    "      <div id=\"verdict\"></div>\n"
    "      <div class=\"result_buttons\">\n"
    "        <button id=\"fix_now\" class=\"primary\" hidden IDS=\"9311\">Show results</button>\n"
    "        <button id=\"show_in_main_window\" zm_command=\"load_page:page_scan\" IDS=\"9372\">Open Zemro</button>\n"
    "      </div>\n"
    "    </div>\n"
    "  ";
// The screen-saver scan's toaster.
constexpr char kScreenSaverScanOuter[] =
    "<div id=\"popup_ssaver_scan\" style=\"behavior: ZmBehav_SsaverScanPopup\">\n"
    "    <div><b>%s</b> <span class=\"percent\">%s</span></div>\n"
    "    <div id=\"verdict\"></div>\n"
    "    <div class=\"result_buttons\"><button id=\"fix_now\" class=\"primary\" IDS=\"9311\">Show "
    "results</button></div>\n"
    "  </div>";

// Asks for templates in two ways: TemplateUtf8, which can return an element with or without its
// own tag, and the optional handler, which gives UTF-16 and is compared with the outer form only.
// Before InitInstance both answer false.
TEST_F(Zm5_AppTest, TheOptionalHandlersAnswerFromTheTemplatePool) {
  std::u16string wide = u"untouched";
  std::string narrow = "untouched";
  EXPECT_FALSE(apptest::Services(*app_).CallOptionalHandler2(u"popup_scan_progress", wide))
      << "no pool before the start";
  EXPECT_FALSE(app_->Html().TemplateUtf8(u"popup_scan_progress", narrow, true));
  // m_lpCmdLine keeps only a pointer to these characters, so the string has to live as long as the
  // application may read it.
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());

  struct Row {
    const char16_t* id;
    bool outer;
    const char* html;  // null: no such element
  };
  // An id is taken literally, so a leading "#" finds nothing, and a null id is answered with false
  // like an unknown one.
  const Row rows[] = {
      {u"popup_scan_progress", true, kScanProgressOuter},
      {u"popup_scan_progress", false, kScanProgressInner},
      {u"popup_ssaver_scan", true, kScreenSaverScanOuter},
      {u"no_such_template", true, nullptr},
      {u"#popup_scan_progress", true, nullptr},
      {nullptr, true, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << &row - rows);
    // Set again for each row, so that a failed lookup can be seen to leave the caller's string as
    // it was.
    narrow = "untouched";
    EXPECT_EQ(app_->Html().TemplateUtf8(row.id, narrow, row.outer), row.html != nullptr);
    EXPECT_EQ(narrow, row.html != nullptr ? row.html : "untouched");
    if (row.outer) {
      wide = u"untouched";
      EXPECT_EQ(apptest::Services(*app_).CallOptionalHandler2(row.id, wide), row.html != nullptr);
      EXPECT_EQ(wide, row.html != nullptr ? crt::Utf8ToUtf16(row.html) : u"untouched");
    }
  }
}

// MasterStyles::Version changes whenever the sheet is installed again. Loading 1031 leaves it
// alone and loading 1025 afterwards changes it; the number is only compared, since its absolute
// value depends on what ran before.
TEST_F(Zm5_AppTest, OnlyASwitchOfTheWritingDirectionInstallsTheMasterStyleSheetAgain) {
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  InstallLanguage(1031);
  InstallLanguage(1025);
  const uint64_t before = hlengine::MasterStyles::Version();
  ASSERT_TRUE(app_->Languages().Load(1031));
  EXPECT_EQ(hlengine::MasterStyles::Version(), before);
  ASSERT_TRUE(app_->Languages().Load(1025));
  EXPECT_NE(hlengine::MasterStyles::Version(), before);
}

TEST_F(Zm5_AppTest, TheRunTimeLanguageSwitchAnnouncesItselfOrKeepsTheLanguage) {
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  ASSERT_NE(app_->TrayIcon().GetSafeHwnd(), nullptr) << "the start makes the tray window";
  InstallLanguage(1031);
  // Reading the tray events also uses them up; this call drops those left by the start, so that
  // the later check sees only the switch.
  TrayEvents();
  ClearJournal();
  EXPECT_TRUE(app_->Languages().Load(1031));
  EXPECT_EQ(htmlui::UiLanguageId(), 1031u);
  EXPECT_TRUE(Contains(Journal(), "NotifyLanguageLoaded"));
  EXPECT_EQ(TrayEvents(), std::vector<WPARAM>{EventCode(AppEvent::kLanguageChanged)});

  // Without the common module the program's box is the framework's, which the test reads.
  htmlui::ResourceModules().common.Free();
  win32::ClearRecorders();
  // No module was installed for 1025 in this test, so loading fails. The program then shows one
  // box, sends no event and keeps 1031 as its language.
  EXPECT_FALSE(app_->Languages().Load(1025));
  EXPECT_EQ(BoxTexts(),
            std::vector<std::u16string>{u"Failed to load language dll\nlanguage path: 1025\\UILangRes.dll"});
  EXPECT_EQ(htmlui::UiLanguageId(), 1031u);
  EXPECT_TRUE(TrayEvents().empty());
}

TEST_F(Zm5_AppTest, ThePrivateFontsOfTheDataFolderJoinTheInstalledFacesPastABrokenOne) {
  std::filesystem::path fonts;
  ASSERT_EQ(machine::MapWindowsPath(std::u16string(fsGetZemroDataPath()) + u"\\Fonts", fonts), 0u);
  std::filesystem::create_directories(fonts);
  // A file that is no font lies beside a real one, to show that one bad file does not stop the
  // others from being added.
  std::ofstream(fonts / "Broken.otf") << "not a font";
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "Sans.ttf");
  // Starts from an empty list, so DejaVu Sans can only be found through the copy in the data
  // folder, even on a machine that has it installed.
  gdi::SetInstalledFaces({});
  AddPrivateFonts();
  EXPECT_TRUE(gdi::IsFaceInstalled(u"DejaVu Sans"));
  // The list is shared by the process, so the real one is put back for later tests.
  gdi::ResetInstalledFaces();
}

// Fixture for offering a theme file in the data folder's themes directory. The utility state is
// reset before and after each test, so that nothing one test sets there reaches another.
class Zm5_AppThemeTest : public Zm5_AppTest {
 protected:
  Zm5_AppThemeTest() {
    suite::util::ResetUtil();
    std::filesystem::create_directories(ThemeFolder());
    EXPECT_TRUE(app_->ConnectEngine());
  }
  ~Zm5_AppThemeTest() override { suite::util::ResetUtil(); }

  static std::filesystem::path ThemeFolder() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(std::u16string(fsGetZemroDataPath()) + u"\\themes", host), 0u);
    return host;
  }
  // Puts the test theme with this id in place as ThemeRes.dll, replacing the one offered before.
  // Signing comes after the copy, because the signature has to belong to the file now lying there.
  static void OfferTheme(int id, bool signed_) {
    std::filesystem::copy_file(std::filesystem::path(ZM_TEST_THEMES) / ("theme" + std::to_string(id) + ".dll"),
                               ThemeFolder() / "ThemeRes.dll", std::filesystem::copy_options::overwrite_existing);
    if (signed_) {
      ASSERT_TRUE(suite::util::SignFile(std::u16string(fsGetZemroDataPath()) + u"\\themes\\ThemeRes.dll",
                                        u"ZEMRO Software", u"Theme"));
    }
  }
};

TEST_F(Zm5_AppThemeTest, OnlyASignedConsumerThemeNotBannedAndNotLoadedYetIsTaken) {
  struct Row {
    const char* name;
    int themeId;
    bool signed_;
    int32_t edition;
    bool loaded;
  };
  // Each refused row differs from the accepted one in a single respect: theme 13 without a
  // signature, theme 12 that is on the list "5,12", and theme 13 under edition 14 instead of 1.
  const Row rows[] = {
      {"unsigned", 13, false, 1, false},
      {"banned by 5,12", 12, true, 1, false},
      {"id 13", 13, true, 1, true},
      {"edition 14", 13, true, 14, false},
  };
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"BannedThemeIDs", u"5,12"), 0u);
  for (const Row& row : rows) {
    // A theme left loaded by an earlier row would influence the next one, both in
    // LoadThemeModule's answer and in IsLoaded.
    htmlui::ResourceModules().theme.Free();
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", row.edition), 0u);
    OfferTheme(row.themeId, row.signed_);
    EXPECT_EQ(LoadThemeModule(*app_, nullptr), row.loaded) << row.name;
    EXPECT_EQ(htmlui::ResourceModules().theme.IsLoaded(), row.loaded) << row.name;
  }
}

TEST_F(Zm5_AppThemeTest, TheSameIdAndVersionAreNotCopiedAgain) {
  OfferTheme(13, true);
  ASSERT_TRUE(LoadThemeModule(*app_, nullptr));
  EXPECT_EQ(htmlui::ResourceModules().theme.GetThemeId(), 13);
  // Loading works on a copy named ~ThemeRes.dll. With the first copy deleted, its absence after
  // the second call shows that nothing was copied again.
  std::filesystem::remove(ThemeFolder() / "~ThemeRes.dll");
  // False here means that no new theme was taken, not that none is loaded; the first one stays in
  // use.
  EXPECT_FALSE(LoadThemeModule(*app_, nullptr));
  EXPECT_FALSE(std::filesystem::exists(ThemeFolder() / "~ThemeRes.dll"));
  EXPECT_TRUE(htmlui::ResourceModules().theme.IsLoaded());
}

}  // namespace
