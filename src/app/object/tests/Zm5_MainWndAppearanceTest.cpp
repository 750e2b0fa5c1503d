/*
 * Exercises how the main window picks its first page and fits its document to the settings: the
 * tutorial, the store entry, the edition and product names, the custom logo and the usage
 * counters. Most tests write engine settings first and then open the window, which reads them as
 * it is set up. A setting changed while the window is open shows only after a call or notification
 * that makes the window look again.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/TutorialFirstPage.h"
#include "app/base/runtime/UiStats.h"
#include "app/base/texts/EditionTexts.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/MainWndFixture.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"
#include "utilities/LinguisticCase.h"
#include "win32/MessageQueue.h"

namespace {

using apptest::MainWindowUnderTest;

constexpr const char16_t* kInstallTime = u"zemrocfg://zemro5/Common/InstallTime";
constexpr const char16_t* kExpirationDays = u"zemrocfg://zemro5/tutorial/ExpirationDays";
constexpr const char16_t* kShownVersion = u"zemrocfg://zemro5/tutorial/PageLastShownVersion";
constexpr const char16_t* kCustomLogo = u"zemrocfg://zemro5/Common/CustomLogo";
constexpr int64_t kDay = 86400;

class Zm5_MainWndAppearanceTest : public apptest::MainWndFixture {
 protected:
  static void InstalledSecondsAgo(int64_t seconds) {
    // The setting holds seconds since 1970 in 32 bits, so the cast keeps its value until 2038.
    SetEngineInt(kInstallTime, static_cast<int32_t>(_time64(nullptr) - seconds));
  }
  // Translates a name in the program's Windows folder into a path that the standard file streams
  // can open, so the tests touch the same file as the window.
  static std::filesystem::path ProgramFile(const char16_t* name) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(std::u16string(apptest::kProgramFolder) + u"\\" + name, host), 0u);
    return host;
  }
  void SetEdition(int32_t edition) const {
    SetEngineInt(u"zemrocfg://enginesim/State/Edition", edition);
    // Product state is kept apart from the setting, so writing the edition alone would leave the
    // old one in force.
    apptest::Context(*app_).Product().Refresh(*apptest::Context(*app_).Core());
  }
};

TEST_F(Zm5_MainWndAppearanceTest, TheTutorialIsTheFirstPageOnlyWithinItsDays) {
  struct Row {
    int64_t installedAgo;
    const char16_t* page;
  };
  // The limit is exclusive. With 3 days, or 259200 seconds, an installation exactly that old gets
  // the status page, and one of 259199 seconds still gets the tutorial.
  const Row rows[] = {{3 * kDay, u"page_status"}, {3 * kDay - 1, u"page_tutorial"}};
  for (const Row& row : rows) {
    SetEngineInt(kExpirationDays, 3);
    // Showing the tutorial records the version, so the record is emptied for each row; otherwise a
    // row could fail for that reason and not for its age.
    SetEngineText(kShownVersion, u"");
    InstalledSecondsAgo(row.installedAgo);
    MainWindowUnderTest& window = OpenWindow();
    EXPECT_EQ(window.ContentsPage(), row.page) << row.installedAgo;
  }
  EXPECT_TRUE(WasTutorialChosen());
}

TEST_F(Zm5_MainWndAppearanceTest, TheTutorialIsChosenOncePerVersion) {
  SetEngineText(kShownVersion, u"");
  InstalledSecondsAgo(kDay);
  MainWindowUnderTest& window = OpenWindow();
  ASSERT_EQ(window.ContentsPage(), u"page_tutorial");
  window.ShowTab(u"", u"page_scan", false);
  // The installation is still within its days, so only the recorded version keeps the window from
  // going back to the tutorial.
  window.CheckTutorialPage();
  EXPECT_EQ(window.ContentsPage(), u"page_scan");
}

TEST_F(Zm5_MainWndAppearanceTest, TheBusinessEditionIsNeverAskedForTheTutorial) {
  SetEngineText(kShownVersion, u"");
  InstalledSecondsAgo(kDay);
  MakeWindow();
  // The edition changes after the window is made but before it is first shown, so it is in force
  // when the first page is chosen.
  SetEdition(14);
  window_->ShowAndActivate();
  EXPECT_EQ(window_->ContentsPage(), u"page_status");
  char16_t shown[256] = {};
  apptest::Context(*app_).Core()->GetPropertyString(kShownVersion, shown, 256);
  EXPECT_EQ(std::u16string(shown), u"") << "the version is not marked either";
}

TEST_F(Zm5_MainWndAppearanceTest, TheStoreShowsOnlyWhenBothSettingsAllowItAndNeverInTheWorkplaceEdition) {
  struct Row {
    int32_t edition;
    int32_t recommendations;
    int32_t remoteContent;
    bool hidden;
  };
  // The second and third rows each turn off one setting, and either is enough to hide the store.
  // In the last row both allow it, and the edition alone hides it.
  const Row rows[] = {{1, 1, 1, false}, {1, 0, 1, true}, {1, 1, 0, true}, {14, 1, 1, true}};
  for (const Row& row : rows) {
    SetEngineInt(u"zemrocfg://enginesim/State/Edition", row.edition);
    SetEngineInt(u"zemrocfg://zemro5/Common/ShowRecommendationFeatures", row.recommendations);
    SetEngineInt(u"zemrocfg://zemro5/Common/AppearanceRemoteContent", row.remoteContent);
    MainWindowUnderTest& window = OpenWindow();
    window.ApplyAppearance();
    EXPECT_EQ(window.Has(u"store", "hidden"), row.hidden) << row.edition << row.recommendations << row.remoteContent;
  }
}

TEST_F(Zm5_MainWndAppearanceTest, HidingTheStoreWhileItIsShownGoesToTheStatusPage) {
  MainWindowUnderTest& window = OpenWindow();
  window.ShowTab(u"", u"page_appstore", false);
  ASSERT_EQ(window.ContentsBody(), u"appstore_page");
  SetEngineInt(u"zemrocfg://zemro5/Common/ShowRecommendationFeatures", 0);
  // The notification makes the open window read the changed setting. As the page on show has just
  // been hidden, the window also has to leave it.
  window.SendNotification(AppEvent::kProtectionChanged, 0);
  EXPECT_TRUE(window.Has(u"store", "hidden"));
  EXPECT_EQ(window.ContentsPage(), u"page_status");
  EXPECT_EQ(window.ContentsBody(), u"status_page");
}

TEST_F(Zm5_MainWndAppearanceTest, TheMainDocumentShowsTheEditionAndTheProduct) {
  MainWindowUnderTest& window = OpenWindow();
  std::u16string name = htmlui::LanguageString(GetEditionNameStringId(apptest::Context(*app_).Core()));
  MakeUpperLinguistic(name);
  // Without this check an empty title would match an empty name.
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(window.Find(u"_title").text(), name);
  const char16_t* product = window.Find(u"body").get_attribute("product");
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(std::u16string(product), apptest::Context(*app_).Product().GetProductName());
}

TEST_F(Zm5_MainWndAppearanceTest, ALogoWhoseFileIsMissingIsTakenAway) {
  SetEngineText(kCustomLogo, u"https://partner.example/logo.png");
  MainWindowUnderTest& window = OpenWindow();
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the window looks for it.
  std::ofstream(ProgramFile(u"CustomLogo")) << "logo";
  window.UpdateCustomLogo();
  ASSERT_EQ(window.Find(u"custom_logo").children_count(), 1u);
  EXPECT_TRUE(window.Has(u"_title", "custom_logo"));

  // The setting still names a logo; the missing file alone makes the window remove the image and
  // the title's class.
  std::filesystem::remove(ProgramFile(u"CustomLogo"));
  window.UpdateCustomLogo();
  EXPECT_EQ(window.Find(u"custom_logo").children_count(), 0u);
  EXPECT_FALSE(window.Has(u"_title", "custom_logo"));
}

TEST_F(Zm5_MainWndAppearanceTest, ANewLogoFromTheRefreshReachesThePage) {
  testing_support::LoopbackHttpServer server;
  // The answer is registered before the window opens, because opening it already starts the
  // download.
  server.Answer("/logo.png", {200, {}, "partner logo"});
  SetEngineText(kCustomLogo, crt::Utf8ToUtf16(server.Url("/logo.png")).c_str());
  MainWindowUnderTest& window = OpenWindow();
  // The window's set-up started the refresh; its broadcast is the message that ends this wait.
  MSG message{};
  // The page is looked at before each wait, so the loop does not block once the logo is there. A
  // quit message ends it too, and the check after it then fails.
  while (window.Find(u"custom_logo").children_count() == 0 && GetMessageW(&message, nullptr, 0, 0)) {
    DispatchMessageW(&message);
  }
  EXPECT_TRUE(window.Has(u"_title", "custom_logo"));
  std::ifstream logo(ProgramFile(u"CustomLogo"));
  std::string content;
  std::getline(logo, content);
  EXPECT_EQ(content, "partner logo");
}

TEST_F(Zm5_MainWndAppearanceTest, TheUsageMessageCountsOnlyIndexesOfTheTable) {
  MainWindowUnderTest& window = OpenWindow();
  // Other actions may have counted already, so the test compares against these starting values and
  // not against zero.
  const uint32_t help = PendingUiCount(UiCounter::kHelpOpened);
  const uint32_t opened = PendingUiCount(UiCounter::kGuiOpened);
  // 9 is the first index past the table. The other two have the same low 32 bits but differ as
  // 64-bit values, one large and positive, the other negative, so both ends of the range check are
  // tried.
  for (const LPARAM index : {LPARAM{9}, LPARAM{0xFFFFFFFF}, LPARAM{-1}}) {
    EXPECT_EQ(window.SendMessage(0x613, 0, index), 0) << index;
  }
  EXPECT_EQ(PendingUiCount(UiCounter::kHelpOpened), help);
  // 8 is the last valid index and belongs to the help counter. The message returns 0 for good and
  // bad indexes alike, so only the counters tell them apart.
  EXPECT_EQ(window.SendMessage(0x613, 0, 8), 0);
  EXPECT_EQ(PendingUiCount(UiCounter::kHelpOpened), help + 1);
  EXPECT_EQ(PendingUiCount(UiCounter::kGuiOpened), opened);
}

}  // namespace
