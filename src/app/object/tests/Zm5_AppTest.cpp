#include "app/object/Zm5_App.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppTasks.h"
#include "app/object/PendingSteps.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "app/tests/SimulatedEngineTest.h"
#include "behaviors/accessibility/ZmBehav_IAccFactory.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "gdi/FontFaces.h"
#include "hlengine/MasterStyles.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "net/WinDns.h"
#include "notify/AppShutdown.h"
#include "notify/ZmPopupMessageParams.h"
#include "suite/common/SharedObjects.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "webview/CefApp.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/ProcessSettings.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"
#include "win32/Waits.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using apptest::Zm5_AppTest;

TEST_F(Zm5_AppTest, AQuitIsSwallowedUntilTheProgramShutsDown) {
  PostQuitMessage(0);
  EXPECT_TRUE(app_->PumpMessage());
  notify::SetShuttingDown(true);
  PostQuitMessage(0);
  EXPECT_FALSE(app_->PumpMessage());
}

TEST_F(Zm5_AppTest, EachIdleKickAndEachIdleCallRunsOneUiTask) {
  int runs = 0;
  app_->Tasks().PostToGui([&] { ++runs; });
  app_->Tasks().PostToGui([&] { ++runs; });
  app_->Tasks().PostToGui([&] { throw std::runtime_error("dropped"); });
  PostThreadMessageW(GetCurrentThreadId(), WM_KICKIDLE, 0, 0);
  EXPECT_TRUE(app_->PumpMessage());
  EXPECT_EQ(runs, 1);
  app_->OnIdle(0);
  EXPECT_EQ(runs, 2);
  EXPECT_NO_THROW(app_->OnIdle(1));
}

TEST_F(Zm5_AppTest, AUiTaskPostedByAWorkerRunsOnTheUiThreadOnceTheTrayWindowIsWoken) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  std::thread::id ranOn;
  std::binary_semaphore posted(0);
  PostWorkerTask([&] {
    PostGuiTask([&] { ranOn = std::this_thread::get_id(); });
    posted.release();
  });
  posted.acquire();
  EXPECT_EQ(ranOn, std::thread::id());
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, tray, WM_KICKIDLE, WM_KICKIDLE, PM_NOREMOVE));
  while (ranOn == std::thread::id() && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    EXPECT_TRUE(app_->PumpMessage());
  }
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(Zm5_AppTest, TheOwnerWindowClosesOnlyAtShutdown) {
  CTrayWnd& owner = app_->OwnerWindow();
  ASSERT_TRUE(owner.CreateHidden());
  const HWND window = owner.GetSafeHwnd();
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE | 0x2, 0);
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window));
  notify::SetShuttingDown(true);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Zm5_AppTest, TheSessionEndWithoutItsQuestionDoesNothing) {
  ASSERT_TRUE(app_->ConnectEngine());
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ClearJournal();
  SendMessageW(app_->OwnerWindow().GetSafeHwnd(), WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(notify::IsShuttingDown());
  EXPECT_FALSE(Contains(Journal(), "Disconnect"));
  MSG message{};
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Zm5_AppTest, TheSessionEndAfterItsQuestionDisconnectsSavesAndQuits) {
  ASSERT_TRUE(app_->ConnectEngine());
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ClearJournal();
  app::ClearPendingSteps();
  const HWND owner = app_->OwnerWindow().GetSafeHwnd();
  EXPECT_EQ(SendMessageW(owner, WM_QUERYENDSESSION, 0, 0), TRUE);
  SendMessageW(owner, WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(notify::IsShuttingDown());
  EXPECT_EQ(Journal(), "Disconnect() -> 0\n");
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  EXPECT_TRUE(CookieFileSaved());
  EXPECT_FALSE(app_->PumpMessage());
}

TEST_F(Zm5_AppTest, ConnectingRegistersTheSessionAndStoresTheHandledGadget) {
  const DWORD installed = 1;
  {
    Zm5_EngineInterfaces other;
    ASSERT_TRUE(other.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    ASSERT_EQ(other.core()->SetUIValue(u"bIsGadgetInstalled", &installed, sizeof installed), 0u);
  }
  ClearJournal();
  std::u16string commandLine = u"/nogui";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->ConnectEngine());
  const std::string journal = Journal();
  EXPECT_TRUE(Contains(journal, "RegisterUiSession(WinSta0, Default, " + std::to_string(GetCurrentProcessId()) +
                                    ", /nogui) -> 0\nNotifyUiStarted(0) -> 0\n"))
      << journal;
  EXPECT_TRUE(Contains(journal,
                       "GetUIValue(bIsGadgetInstalled, 4) -> 0\nHandleDesktopGadget(1) -> 0\n"
                       "SetUIValue(bIsGadgetInstalled, 4) -> 0\n"))
      << journal;
  DWORD stored = 0;
  EXPECT_EQ(app_->LoadUiValue(u"bIsGadgetInstalled", &stored, sizeof stored), 0);
  EXPECT_EQ(stored, 2u);
  // Last, the directory count looks when it last ran.
  EXPECT_TRUE(Contains(journal, "GetPropertyInt(zemrocfg://zemro5/Lan/ComputersInADLastTime) -> ")) << journal;
}

TEST_F(Zm5_AppTest, AFailingOptionalStepLetsTheConnectionGoOn) {
  InjectFailure("RegisterUiSession", 5);
  InjectFailure("NotifyUiStarted", 5);
  InjectFailure("GetUIValue", 2);
  ASSERT_TRUE(app_->ConnectEngine());
  EXPECT_NE(app_->Core(), nullptr);
  EXPECT_TRUE(Contains(Journal(), "HandleDesktopGadget(0) -> 0\n"));
}

// The steps after the common ones (edition, main window, quick scan, clean-up, offers, remote element) up to
// the safe-browsing desktop's settings after the first screen.
std::vector<std::string> FirstScreenSteps(const std::vector<std::string>& steps) {
  const auto branch = std::find(steps.begin(), steps.end(), "ShowRemoteElementAtStartup");
  const auto desktop = std::find(steps.begin(), steps.end(), "ApplySandmoorDesktopSettings");
  return branch == steps.end() ? steps : std::vector<std::string>(branch + 1, desktop);
}

TEST_F(Zm5_AppTest, StartUpTakesItsStepsInOrder) {
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  win32::ClearProcessSettingsRecorders();
  ASSERT_TRUE(app_->InitInstance());
  EXPECT_FALSE(app_->StartFailed());
  EXPECT_TRUE(app_->WindowsReady());
  EXPECT_EQ(
      app::RecordedPendingSteps(),
      (std::vector<std::string>{"LoadProductEnvironmentAndOffers", "RunQuickScanAtStartup", "StartBrowserCleanup",
                                "OfferBrowserWebReputation", "OfferCloudStorage", "ShowRemoteElementAtStartup",
                                "ApplySandmoorDesktopSettings", "ImportZemroComCookiesOnce", "OfferMobileSecurityOnce",
                                "ImportLoginCookies", "ShowCleanupServiceToasterOnce", "RefreshPushPinState"}));
  // After the first screen the running-scan tracker looks for a running scan.
  const std::string journal = Journal();
  const size_t lookup = journal.rfind("FindFirstTask(");
  ASSERT_NE(lookup, std::string::npos) << journal;
  EXPECT_LT(journal.find("GetPropertyInt(zemrocfg://zemro5/Common/ShowWelcomeScreen)"), lookup);
  EXPECT_NE(journal.find("FindTaskClose(", lookup), std::string::npos);
  EXPECT_NE(Journal().find("OpenUiExtensions(0) -> 50"), std::string::npos)
      << "the UI-extension poller asks the engine, which refuses, so nothing starts";
  ASSERT_EQ(win32::RecordedShutdownParameters().size(), 1u);
  // Without the user interface the working set is trimmed.
  ASSERT_EQ(win32::RecordedWorkingSetCalls().size(), 1u);
  EXPECT_EQ(win32::RecordedWorkingSetCalls()[0].maximum, static_cast<SIZE_T>(-1));
}

TEST_F(Zm5_AppTest, OnlyConsumerEditionsStartWithTrackingLoggersTheirWorkerAndPageCommandTracking) {
  for (const int32_t edition : {1, 2, 3, 12, 14, 13}) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", edition), 0u);
    app_ = std::make_unique<Zm5_App>();
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    ASSERT_TRUE(app_->InitInstance());
    const bool tracked = edition != 14 && edition != 13;
    EXPECT_EQ(app_->GetLoggers().HasLoggers(), tracked) << edition;
    EXPECT_EQ(app_->GetLoggers().WorkerRunning(), tracked) << edition;
    EXPECT_EQ(app_->PageCommandTracking().IsOn(), tracked) << edition;
    app_.reset();
    EXPECT_EQ(htmlui::CurrentUiTrackingSink(), nullptr) << "no command reaches a gone application";
  }
}

TEST_F(Zm5_AppTest, TheStartResolvesTheRemoteContentAddress) {
  net::ScopedResolverTable names;
  apptest::KeepIpmResolverFromWaiting(names);
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  ASSERT_NE(app_->ResolverThread(), nullptr);
  EXPECT_EQ(WaitForSingleObject(app_->ResolverThread(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(app_->IpmDomain(), u"https://ipm.zemro.com/api/");
}

TEST_F(Zm5_AppTest, AResolverWaitingToAskAgainEndsWithTheApplicationObject) {
  net::ScopedResolverTable names;
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  while (names.Queries().size() < 2 || clock_.WaiterCount() == 0) {
    std::this_thread::yield();
  }
  EXPECT_EQ(app_->IpmDomain(), u"https://ipm.zemro.com/program/api/");
  // The clock never moves: the object's end returns only because the resolver ended.
  app_.reset();
}

TEST_F(Zm5_AppTest, TheFirstScreenTakesExactlyOneBranch) {
  struct Row {
    const char16_t* commandLine;
    int32_t setupOutro;
    int32_t welcomeScreen;
    std::vector<std::string> steps;
    bool trimmed;
  };
  // With the user interface shown, the main window waits for the browser's start.
  const Row rows[] = {
      {u"", 0, 0, {}, false},
      {u"/welcome", 0, 0, {"ShowWelcomeDialog"}, false},
      {u"", 0, 1, {"ShowWelcomeDialog"}, false},
      {u"/sdmoorbrowser", 0, 0, {"CSystemTray::SwitchToSandmoor"}, false},
      {u"/welcome /sdmoorbrowser", 1, 1, {"ShowSetupOutroAsync"}, false},
      {u"/silent", 0, 0, {}, true},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ShowSetupOutro", row.setupOutro), 0u);
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ShowWelcomeScreen", row.welcomeScreen), 0u);
    app_.reset();
    app_ = std::make_unique<Zm5_App>();
    std::u16string commandLine = row.commandLine;
    app_->m_lpCmdLine = commandLine.data();
    app::ClearPendingSteps();
    win32::ClearProcessSettingsRecorders();
    ASSERT_TRUE(app_->InitInstance());
    const std::string name = crt::Utf16ToUtf8(row.commandLine) + " " + std::to_string(row.setupOutro);
    EXPECT_EQ(FirstScreenSteps(app::RecordedPendingSteps()), row.steps) << name;
    EXPECT_EQ(win32::RecordedWorkingSetCalls().size(), row.trimmed ? 1u : 0u) << name;
    ASSERT_NE(app_->MainWindow(), nullptr) << name;
    EXPECT_EQ(app_->MainWindow()->GetSafeHwnd(), nullptr) << name;
    // The one-shot requests are reset once acted on.
    int32_t value = -1;
    EXPECT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/Common/ShowSetupOutro", &value), 0u);
    EXPECT_EQ(value, 0) << name;
    EXPECT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/Common/ShowWelcomeScreen", &value), 0u);
    EXPECT_EQ(value, row.setupOutro != 0 ? row.welcomeScreen : 0) << name;
  }
}

TEST_F(Zm5_AppTest, TheBrowserStartOpensTheMainWindowOnlyWhenTheUserInterfaceIsShown) {
  struct Row {
    const char16_t* commandLine;
    bool opened;
  };
  for (const Row& row : {Row{u"/NOGUI", false}, Row{u"", true}}) {
    app_.reset();
    app_ = std::make_unique<Zm5_App>();
    std::u16string commandLine = row.commandLine;
    app_->m_lpCmdLine = commandLine.data();
    ASSERT_TRUE(app_->InitInstance());
    EXPECT_EQ(app_->MainWindow()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(app_->GetBrowserUserAgent(), 0);
    EXPECT_TRUE(app_->IsBrowserInitialized());
    EXPECT_EQ(app_->MainWindow()->GetSafeHwnd() != nullptr, row.opened) << crt::Utf16ToUtf8(row.commandLine);
    cef_shutdown();
  }
}

TEST_F(Zm5_AppTest, TheWelcomeBeforeARebootEndsTheStartWithoutFailing) {
  std::u16string commandLine = u"/welcome_pre_reboot";
  app_->m_lpCmdLine = commandLine.data();
  EXPECT_FALSE(app_->InitInstance());
  EXPECT_FALSE(app_->StartFailed());
  EXPECT_EQ(app::RecordedPendingSteps().back(), "ShowWelcomeDialog");
}

std::vector<std::u16string> BoxTexts() {
  std::vector<std::u16string> texts;
  for (const win32::MessageBoxCall& box : win32::RecordedMessageBoxes()) {
    texts.push_back(box.text);
  }
  return texts;
}

TEST_F(Zm5_AppTest, TheStartLanguageFallsBackToEnglishAndStoresItOnlyAfterAFailedLibrary) {
  struct Row {
    std::optional<int32_t> configured;
    std::vector<std::u16string> boxes;
    int32_t storedAfter;
  };
  const Row rows[] = {
      {std::nullopt, {}, -1},
      {1031, {u"Failed to load language dll [1031\\UILangRes.dll]"}, 1033},
      {0, {}, 0},
  };
  for (const Row& row : rows) {
    if (row.configured) {
      ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Languages/Engine", *row.configured), 0u);
    }
    app_.reset();
    htmlui::ResourceModules().language.Free();
    app_ = std::make_unique<Zm5_App>();
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    win32::ClearRecorders();
    win32::ClearProcessSettingsRecorders();
    ASSERT_TRUE(app_->InitInstance());
    EXPECT_EQ(BoxTexts(), row.boxes);
    EXPECT_EQ(htmlui::UiLanguageId(), 1033u);
    int32_t stored = -1;
    kdw::settings::GetProperty(u"zemrocfg://zemro5/Languages/Engine", &stored);
    EXPECT_EQ(stored, row.storedAfter);
    EXPECT_TRUE(app_->Html().htmlReady);
    EXPECT_EQ(win32::RecordedImeDisables(), std::vector<DWORD>{static_cast<DWORD>(-1)});
  }
}

TEST_F(Zm5_AppTest, TheStartKeepsTheEngineVersionTheHelpFileAndTheRemoteContentFacts) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/VersionWord", 0x15030123), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ShowUiAtStartup", 1), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Lan/ComputersInAD", 42), 0u);
  suite::util::SetLanguagePath(u"C:\\Help");
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  suite::util::ResetUtil();
  EXPECT_EQ(app_->Html().engineVersion.major, 0x15);
  EXPECT_EQ(app_->Html().engineVersion.minor, 3);
  EXPECT_EQ(app_->Html().engineVersion.build, 0x123);
  EXPECT_EQ(app_->helpFilePath, u"C:\\Help\\zemro5_1033.chm");
  EXPECT_TRUE(app_->Switches().showUi) << "the one-shot request overrides the command line";
  int32_t showUi = -1;
  kdw::settings::GetProperty(u"zemrocfg://zemro5/Common/ShowUiAtStartup", &showUi);
  EXPECT_EQ(showUi, 0);
  EXPECT_EQ(app_->Html().computersInAd, 42);
  EXPECT_EQ(app_->Html().freeInBusiness, -1);
  EXPECT_TRUE(app_->Html().browserWanted);
}

TEST_F(Zm5_AppTest, TheOptionalHandlersAnswerFromTheTemplatePool) {
  std::u16string wide = u"untouched";
  std::string narrow = "untouched";
  EXPECT_FALSE(app_->CallOptionalHandler2(u"popup_scan_progress", wide)) << "no pool before the start";
  EXPECT_FALSE(app_->CallOptionalHandler3(u"popup_scan_progress", narrow, true));
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());

  struct Row {
    const char16_t* id;
    bool outer;
    const char* html;  // null: no such element
  };
  const Row rows[] = {
      {u"popup_scan_progress", true,
       "<div id=\"popup_scan_progress\"><b>%s</b> <span class=\"percent\">%s</span></div>"},
      {u"popup_scan_progress", false, "<b>%s</b> <span class=\"percent\">%s</span>"},
      {u"no_such_template", true, nullptr},
      {u"#popup_scan_progress", true, nullptr},
      {nullptr, true, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << &row - rows);
    narrow = "untouched";
    EXPECT_EQ(app_->CallOptionalHandler3(row.id, narrow, row.outer), row.html != nullptr);
    EXPECT_EQ(narrow, row.html != nullptr ? row.html : "untouched");
    if (row.outer) {
      wide = u"untouched";
      EXPECT_EQ(app_->CallOptionalHandler2(row.id, wide), row.html != nullptr);
      EXPECT_EQ(wide, row.html != nullptr ? crt::Utf8ToUtf16(row.html) : u"untouched");
    }
  }
}

TEST_F(Zm5_AppTest, WithoutTheCommonModuleTheStartFailsAfterItsBox) {
  std::filesystem::remove(HostProgramFolder() / "CommonRes.dll");
  win32::ClearRecorders();
  EXPECT_FALSE(app_->InitInstance());
  EXPECT_TRUE(app_->StartFailed());
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Failed to load CommonRes.dll"});
}

TEST_F(Zm5_AppTest, APoolPageWithoutARootFailsTheStartWithoutABox) {
  std::filesystem::remove(HostProgramFolder() / "CommonRes.dll");
  std::filesystem::copy_file(std::filesystem::path(ZM_HTMLUI_TEST_MODULES) / "common.dll",
                             HostProgramFolder() / "CommonRes.dll");
  win32::ClearRecorders();
  EXPECT_FALSE(app_->InitInstance());
  EXPECT_TRUE(app_->StartFailed());
  EXPECT_TRUE(BoxTexts().empty());
}

// The test engine is a build without the extra exports.
TEST_F(Zm5_AppTest, AnEngineLackingAnExtraExportIsReportedOnceAndTheStartGoesOn) {
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ClearJournal();
  ASSERT_TRUE(app_->InitInstance());
  const std::string journal = Journal();
  const size_t first = journal.find("ReportUiLibraryMismatch");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(journal.find("ReportUiLibraryMismatch", first + 1), std::string::npos);
  EXPECT_FALSE(app_->StartFailed());
}

TEST_F(Zm5_AppTest, OnlyASwitchOfTheWritingDirectionInstallsTheMasterStyleSheetAgain) {
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  InstallLanguage(1031);
  InstallLanguage(1025);
  const uint64_t before = hlengine::MasterStyles::Version();
  ASSERT_TRUE(app_->LoadLanguageResources(1031));
  EXPECT_EQ(hlengine::MasterStyles::Version(), before);
  ASSERT_TRUE(app_->LoadLanguageResources(1025));
  EXPECT_NE(hlengine::MasterStyles::Version(), before);
}

TEST_F(Zm5_AppTest, TheRunTimeLanguageSwitchAnnouncesItselfOrKeepsTheLanguage) {
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  ASSERT_NE(app_->TrayIcon().GetSafeHwnd(), nullptr) << "the start makes the tray window";
  InstallLanguage(1031);
  TrayEvents();
  ClearJournal();
  EXPECT_TRUE(app_->LoadLanguageResources(1031));
  EXPECT_EQ(htmlui::UiLanguageId(), 1031u);
  EXPECT_TRUE(Contains(Journal(), "NotifyLanguageLoaded"));
  EXPECT_EQ(TrayEvents(), std::vector<WPARAM>{kLanguageChangedEvent});

  // Without the common module the program's box is the framework's, which the test reads.
  htmlui::ResourceModules().common.Free();
  win32::ClearRecorders();
  EXPECT_FALSE(app_->LoadLanguageResources(1025));
  EXPECT_EQ(BoxTexts(),
            std::vector<std::u16string>{u"Failed to load language dll\nlanguage path: 1025\\UILangRes.dll"});
  EXPECT_EQ(htmlui::UiLanguageId(), 1031u);
  EXPECT_TRUE(TrayEvents().empty());
}

TEST_F(Zm5_AppTest, ThePrivateFontsOfTheDataFolderJoinTheInstalledFacesPastABrokenOne) {
  std::filesystem::path fonts;
  ASSERT_EQ(machine::MapWindowsPath(std::u16string(fsGetZemroDataPath()) + u"\\Fonts", fonts), 0u);
  std::filesystem::create_directories(fonts);
  std::ofstream(fonts / "Broken.otf") << "not a font";
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "Sans.ttf");
  gdi::SetInstalledFaces({});
  AddPrivateFonts();
  EXPECT_TRUE(gdi::IsFaceInstalled(u"DejaVu Sans"));
  gdi::ResetInstalledFaces();
}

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
  const Row rows[] = {
      {"unsigned", 13, false, 1, false},
      {"banned by 5,12", 12, true, 1, false},
      {"id 13", 13, true, 1, true},
      {"edition 14", 13, true, 14, false},
  };
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"BannedThemeIDs", u"5,12"), 0u);
  for (const Row& row : rows) {
    htmlui::ResourceModules().theme.Free();
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", row.edition), 0u);
    OfferTheme(row.themeId, row.signed_);
    EXPECT_EQ(app_->LoadThemeResDll(false), row.loaded) << row.name;
    EXPECT_EQ(htmlui::ResourceModules().theme.IsLoaded(), row.loaded) << row.name;
  }
}

TEST_F(Zm5_AppThemeTest, TheSameIdAndVersionAreNotCopiedAgain) {
  OfferTheme(13, true);
  ASSERT_TRUE(app_->LoadThemeResDll(false));
  EXPECT_EQ(htmlui::ResourceModules().theme.GetThemeId(), 13);
  std::filesystem::remove(ThemeFolder() / "~ThemeRes.dll");
  EXPECT_FALSE(app_->LoadThemeResDll(true));
  EXPECT_FALSE(std::filesystem::exists(ThemeFolder() / "~ThemeRes.dll"));
  EXPECT_TRUE(htmlui::ResourceModules().theme.IsLoaded());
}

TEST_F(Zm5_AppTest, TheApplicationsOwnSmallAnswers) {
  EXPECT_EQ(app_->GetDevResourcePath(),
            app_->GetProgramFolder() + u"\\..\\..\\..\\Zemro500\\Resources\\CommonRes\\html\\");
  EXPECT_EQ(app_->GetToasterManager(), app_->GetToasterManager());
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseLocalizedLogo", 1), 0u);
  EXPECT_FALSE(app_->UseLocalizedLogo(false));
  EXPECT_TRUE(app_->UseLocalizedLogo(true));
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseLocalizedLogo", 2), 0u);
  EXPECT_TRUE(app_->UseLocalizedLogo(false));
  EXPECT_FALSE(app_->UseLocalizedLogo(true));
}

TEST_F(Zm5_AppTest, TheTwoBuiltInBehavioursAreTheAccessKeysAndTheAccessibleElementFactory) {
  EXPECT_NE(dynamic_cast<accesskeys*>(app_->FindBehavior("accesskeys")), nullptr);
  EXPECT_NE(dynamic_cast<ZmBehav_IAccFactory*>(app_->FindBehavior("ZmBehav_IAccFactory")), nullptr);
}

TEST_F(Zm5_AppTest, APageViewIsQueuedForTheTrackingLoggersAsKindTwo) {
  app_->TrackPageView(u"page_status");
  const std::optional<kdw::ui::logs::LogEntry> entry = app_->GetLoggers().TakeEntry();
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->kind, 2);
  EXPECT_EQ(entry->text, u"page_status");
  EXPECT_EQ(entry->label, u"");
}

TEST_F(Zm5_AppTest, AnApplicationCommandRunsLaterThroughTheTrayWindow) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  app::ClearPendingSteps();
  app_->PostAppCommand(u"start_tunnelix");
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  EXPECT_TRUE(app_->PumpMessage());
  EXPECT_EQ(app::RecordedPendingSteps(), std::vector<std::string>{"start_tunnelix"});
}

class Zm5_AppWithoutEngineTest : public Zm5_AppTest {
 protected:
  Zm5_AppWithoutEngineTest() : Zm5_AppTest(false) {}
};

TEST_F(Zm5_AppWithoutEngineTest, TheConnectionFails) {
  EXPECT_FALSE(app_->ConnectEngine());
  EXPECT_EQ(app_->Core(), nullptr);
}

// What a process ending itself in a death test leaves: the recorded steps and the engine's journal, on one
// line of standard error.
const Zm5_AppTest* g_dyingTest = nullptr;

void ReportSteps(const char*) {
  std::string line = "steps:";
  for (const std::string& step : app::RecordedPendingSteps()) {
    line += " " + step;
  }
  std::string journal = g_dyingTest->JournalText();
  std::replace(journal.begin(), journal.end(), '\n', ';');
  Zm5_App& app = g_dyingTest->App();
  std::fprintf(stderr, "%s journal: %s cookies saved: %d queued popups: %zu pool: %d analytics: %d\n", line.c_str(),
               journal.c_str(), g_dyingTest->CookieFileSaved() ? 1 : 0, g_dyingTest->QueuedPopups(),
               app.Html().pool != nullptr ? 1 : 0, app.RemoteContent().AnalyticsDialog() != nullptr ? 1 : 0);
}

TEST_F(Zm5_AppTest, ExitInstanceTakesItsStepsInOrderAndEndsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_dyingTest = this;
        app_->ConnectEngine();
        app_->RemoteContent().ShowGoogleAnalyticsDialog(u"ipm://analytics", false);
        ClearJournal();
        app::ClearPendingSteps();
        app_->GetToasterManager()->QueueRequest(ZmPopupMessageParams());
        win32::SetExitLogger(&ReportSteps);
        app_->ExitInstance();
      },
      ::testing::ExitedWithCode(0),
      "steps: WaitForProductInstallThread CloseLoginCookieEvents DeleteFrameWindows StopBrowserCleanupWatcher "
      // The analytics window, deleted after the engine is let go, still hands it its placement.
      "journal: Disconnect\\(\\) -> 0;SetUIValue\\(rect_v8_GOOGLE_ANALYTICS_DUMMY, 16\\) -> 0; cookies saved: 1 "
      "queued popups: 0 pool: 0 analytics: 0");
}

void ReportThreads(const char*) {
  std::fprintf(stderr, "tracking worker: %d resolver: %s\n", g_dyingTest->App().GetLoggers().WorkerRunning() ? 1 : 0,
               g_dyingTest->App().ResolverThread() != nullptr ? "kept" : "ended");
}

TEST_F(Zm5_AppTest, ExitStopsTheTrackingWorkerAndEndsAResolverThatWaits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_dyingTest = this;
        net::ScopedResolverTable names;
        std::u16string commandLine = u"/NOGUI";
        app_->m_lpCmdLine = commandLine.data();
        if (app_->InitInstance() && app_->GetLoggers().WorkerRunning()) {
          while (names.Queries().size() < 2 || clock_.WaiterCount() == 0) {
            std::this_thread::yield();
          }
          win32::SetExitLogger(&ReportThreads);
          app_->ExitInstance();
        }
      },
      ::testing::ExitedWithCode(0), "tracking worker: 0 resolver: ended");
}

TEST_F(Zm5_AppWithoutEngineTest, TheStartFailsAndExitsWithNonZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!app_->InitInstance()) {
          app_->ExitInstance();
        }
      },
      ::testing::ExitedWithCode(kExitStartFailed), "");
}

TEST_F(Zm5_AppTest, ASecondInstanceEndsWithZeroAfterSignallingTheFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HANDLE first = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EXIT(
      {
        if (!app_->InitInstance()) {
          app_->ExitInstance();
        }
      },
      ::testing::ExitedWithCode(0), "");
  CloseHandle(first);
}

}  // namespace
