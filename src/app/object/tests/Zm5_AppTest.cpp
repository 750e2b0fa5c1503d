#include "app/object/Zm5_App.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <semaphore>
#include <set>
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
#include "app/tests/SimulatedEngineTest.h"
#include "behaviors/accessibility/ZmBehav_IAccFactory.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "gdi/FontFaces.h"
#include "hlengine/MasterStyles.h"
#include "htmlui/CommandTracking.h"
#include "htmlui/ZmHtm_Base.h"
#include "htmlui/accesskeys.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "net/WinDns.h"
#include "notify/AppShutdown.h"
#include "notify/TrayWindowMessages.h"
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

class Zm5_AppTest : public apptest::Zm5_AppFixture {
 public:
  std::string JournalText() const { return Journal(); }
  size_t QueuedPopups() const { return app_->GetToasterManager()->QueuedCount(); }
  Zm5_App& App() const { return *app_; }
  bool CookieFileSaved() const {
    std::filesystem::path host;
    return machine::MapWindowsPath(app_->GetAppDataFolder() + u"\\ZEMRO Software\\Zemro\\Cache\\HTMLayout.xml", host) ==
               0 &&
           std::filesystem::exists(host);
  }

 protected:
  explicit Zm5_AppTest(bool withEngine = true) : Zm5_AppFixture(withEngine) { InstallResourceModules(); }
  ~Zm5_AppTest() override {
    app_.reset();
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    for (ResDLL* module : {static_cast<ResDLL*>(&modules.language), &modules.common, &modules.vorar,
                           static_cast<ResDLL*>(&modules.theme)}) {
      module->Free();
    }
    htmlui::SetUiLanguageId(1033);
    // The start posts to its tray window; what the test left must not reach the next one.
    win32::testing::DiscardPending();
  }

  // The common module and the English language module the build packs.
  void InstallResourceModules() const {
    const std::filesystem::path packed = ZM_PACKED_PROGRAM_FOLDER;
    std::filesystem::copy_file(packed / "CommonRes.dll", HostProgramFolder() / "CommonRes.dll");
    InstallLanguage(1033);
  }
  void InstallLanguage(int language) const {
    const std::filesystem::path folder = HostProgramFolder() / std::to_string(language);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(ZM_PACKED_PROGRAM_FOLDER) / "1033" / "UILangRes.dll",
                               folder / "UILangRes.dll");
  }

  std::filesystem::path HostProgramFolder() const {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(apptest::kProgramFolder, host), 0u);
    return host;
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
  bool Contains(const std::string& text, const std::string& part) const { return text.find(part) != std::string::npos; }

  // The event codes posted to the tray window since the last look.
  std::vector<WPARAM> TrayEvents() const {
    std::vector<WPARAM> codes;
    MSG message{};
    while (PeekMessageW(&message, app_->TrayIcon().GetSafeHwnd(), WM_APP, WM_APP, PM_REMOVE)) {
      codes.push_back(message.wParam);
    }
    return codes;
  }
  // Lets a running check's wait for the extensions' answer time out, and sees the thread done.
  void FinishMobileSecurityCheck() {
    clock_.Advance(5000);
    while (app_->MobileSecurityCheckRunning()) {
      std::this_thread::yield();
    }
  }
};

// An HTML window of the application with a plain window of its own.
class PlainHtmlWindow final : public ZmHtm_Base {
 public:
  PlainHtmlWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"broadcast test window";
    RegisterClassExW(&windowClass);
    window_ =
        CreateWindowExW(0, windowClass.lpszClassName, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~PlainHtmlWindow() override { DestroyWindow(window_); }
  HWND GetHwnd() const override { return window_; }

 private:
  HWND window_ = nullptr;
};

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

// The pages' command words, in the application's order.
constexpr std::u16string_view kCommandWords[] = {
    u"start_service",
    u"reset_settings",
    u"reset_sandmoor",
    u"switch_to_sandmoor",
    u"statistics",
    u"restart_computer",
    u"auto_update_on",
    u"fix_unprotected",
    u"shields_on",
    u"shield_on",
    u"self_defense_on",
    u"set_network_lock",
    u"set_silent_mode",
    u"fw_on",
    u"set_fw_mode",
    u"show_nagscreen",
    u"overlay_screen",
    u"launch_chrome",
    u"install_chrome",
    u"fix_network_stack",
    u"open_url",
    u"import_settings",
    u"export_settings",
    u"clean_scan_history",
    u"twitter",
    u"offer_boottime_scan",
    u"offer_rescuedisk",
    u"uninstall",
    u"snx_delete_contents",
    u"snx_storage_mount",
    u"load_chromium",
    u"account_disconnect",
    u"start_tunnelix",
    u"stop_tunnelix",
    u"snx_storage_unmount",
    u"show_dialog",
    u"show_network_connections",
    u"show_chest",
    u"show_scan_logs",
    u"show_fw_logs",
    u"show_fw_app_rules",
    u"show_app_store_window",
    u"show_fw_cleanup",
    u"install_language",
    u"privacy_policy",
    u"open_ipm_url",
    u"vps_details",
    u"remote_content_screen",
    u"virus_details",
    u"generate_vlab_report",
    u"browse_dir",
    u"open_dir",
    u"open_certificates",
    u"start_browser_cleanup",
    u"show_tunnelix_icon",
    u"export_certificate",
    u"start_scan",
    u"smart_scan",
    u"update_program",
    u"update_program_or_show_intersititial",
    u"load_settings_page",
    u"close_settings",
    u"skipfast_start_scan",
    u"skipfast_clean",
    u"skipfast_boot",
    u"skipfast_create_hdd",
    u"skipfast_create_cd",
    u"skipfast_create_usb",
    u"pair_account_simple",
    u"skipfast_login",
    u"install_mobile_security",
    u"show_easter_egg",
    u"install_from_url",
    u"install_dropbox",
    u"show_remote_toaster",
    u"hns_start_scan",
    u"hns_stop_scan",
    u"install_product",
    u"help",
    u"unpair_device",
    u"generate_report_silent",
    u"chromium_nag",
    u"fix_system_time",
    u"show_offline_toaster",
    u"hns_set_network",
    u"start_secure_dns",
    u"stop_secure_dns",
    u"show_reputation",
    u"open_update_page",
    u"write_ini",
};

// The words whose bodies are the application's own, shown by their effects.
const std::set<std::u16string_view> kDispatcherBodies = {
    u"start_service",           u"switch_to_sandmoor",  u"auto_update_on",      u"self_defense_on",
    u"stop_tunnelix",           u"snx_storage_unmount", u"skipfast_start_scan", u"skipfast_create_hdd",
    u"install_mobile_security", u"hns_stop_scan",       u"unpair_device",       u"fix_system_time"};

TEST_F(Zm5_AppTest, EveryCommandWordAnswersTrueAndReachesItsOwnHandler) {
  EXPECT_EQ(std::size(kCommandWords), 90u);
  EXPECT_EQ(kDispatcherBodies.size(), 12u);
  for (std::u16string_view word : kCommandWords) {
    app::ClearPendingSteps();
    ZmHtm_Command command(u"app:" + std::u16string(word));
    EXPECT_TRUE(app_->runCommand(command)) << crt::Utf16ToUtf8(word);
    if (word == u"install_mobile_security") {
      clock_.WaitForWaiters(1);
      FinishMobileSecurityCheck();
      app::ClearPendingSteps();
    }
    if (!kDispatcherBodies.contains(word)) {
      EXPECT_EQ(app::RecordedPendingSteps(), std::vector<std::string>{crt::Utf16ToUtf8(word)});
    }
  }
}

TEST_F(Zm5_AppTest, ACommandWordMatchesOnlyExactly) {
  for (std::u16string_view text :
       {u"app:Shields_On", u"app:", u"app", u"app:shields_on ", u"app:shields", u"app:unknown"}) {
    ZmHtm_Command command{text};
    EXPECT_FALSE(app_->runCommand(command)) << crt::Utf16ToUtf8(text);
  }
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  for (std::u16string_view text : {u"app::shields_on", u"shields_on"}) {
    app::ClearPendingSteps();
    ZmHtm_Command command{text};
    EXPECT_TRUE(app_->runCommand(command)) << crt::Utf16ToUtf8(text);
    EXPECT_EQ(app::RecordedPendingSteps(), std::vector<std::string>{"shields_on"});
  }
}

TEST_F(Zm5_AppTest, AHandlerReceivesTheArgumentsAndParameters) {
  ZmHtm_Command tunnel(u"app:start_tunnelix:3(x=1)");
  EXPECT_TRUE(app_->runCommand(tunnel));
  ASSERT_GE(tunnel.Tokens().size(), 3u);
  EXPECT_EQ(tunnel.Tokens()[2], u"3");
  EXPECT_EQ(tunnel.Params().Get(u"x"), u"1");
  ZmHtm_Command now(u"app:show_dialog(now)");
  EXPECT_TRUE(app_->runCommand(now));
  EXPECT_TRUE(now.Params().Has(u"now"));
  EXPECT_EQ(now.Params().GetInt(u"now"), 0);
  EXPECT_EQ(app::RecordedPendingSteps(), (std::vector<std::string>{"start_tunnelix:3(x=1)", "show_dialog(now=)"}));
}

TEST_F(Zm5_AppTest, TheDispatcherOwnBodiesActOnTheEngineOnlyWhenItIsThere) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  struct Case {
    std::u16string word;
    const char* failing;
    std::string journal;
    std::vector<WPARAM> broadcasts;
  };
  const Case cases[] = {
      {u"auto_update_on", nullptr, "SetPropertyString(zemrocfg://zemro5/Common/VPSUpdate, Auto) -> 0\n", {}},
      {u"self_defense_on", nullptr, "SetPropertyInt(zemrocfg://zemro5/SelfDefense/SelfDefense, 1) -> 0\n", {7}},
      {u"stop_tunnelix", nullptr, "DisconnectTunnelix() -> 0\n", {}},
      {u"snx_storage_unmount", nullptr, "UnmountSandboxStorage(0) -> 0\n", {}},
      {u"skipfast_start_scan", nullptr, "StartSkipfastScan() -> 0\n", {1}},
      {u"skipfast_start_scan", "StartSkipfastScan", "StartSkipfastScan() -> 5\n", {}},
      {u"skipfast_create_hdd", nullptr, "CreateSkipfastHdd() -> 0\n", {1, 45}},
      {u"skipfast_create_hdd", "CreateSkipfastHdd", "CreateSkipfastHdd() -> 5\n", {}},
      {u"hns_stop_scan", nullptr, "StopHomeNetworkScan() -> 0\n", {}},
      {u"fix_system_time", nullptr, "FixSystemTime() -> 0\n", {}},
  };
  for (const Case& c : cases) {
    ZmHtm_Command withoutCore(u"app:" + c.word);
    EXPECT_TRUE(app_->runCommand(withoutCore));
    EXPECT_TRUE(TrayEvents().empty()) << crt::Utf16ToUtf8(c.word);
  }
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  ASSERT_TRUE(app_->ConnectEngine());
  for (const Case& c : cases) {
    ClearJournal();
    if (c.failing != nullptr) {
      InjectFailure(c.failing, 5);
    }
    ZmHtm_Command command(u"app:" + c.word);
    EXPECT_TRUE(app_->runCommand(command));
    EXPECT_EQ(Journal(), c.journal) << crt::Utf16ToUtf8(c.word);
    EXPECT_EQ(TrayEvents(), c.broadcasts) << crt::Utf16ToUtf8(c.word);
  }
}

TEST_F(Zm5_AppTest, StartingTheServiceGoesThroughTheUtilityObjectWithOrWithoutTheEngine) {
  suite::util::ResetUtil();
  ZmHtm_Command command(u"app:start_service");
  EXPECT_TRUE(app_->runCommand(command));
  EXPECT_EQ(suite::util::RecordedUtilCalls(), std::vector<std::string>{"StartZemroService(1) -> 0"});
  suite::util::ResetUtil();
}

TEST_F(Zm5_AppTest, ABroadcastReachesEachHtmlWindowInOrderThenTheTrayWindow) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  {
    PlainHtmlWindow first;
    PlainHtmlWindow second;
    EXPECT_EQ(app_->BroadcastNotification(27, 0xFFFF0000), 0);
    std::vector<HWND> order;
    MSG message{};
    while (PeekMessageW(&message, nullptr, WM_APP, WM_APP, PM_REMOVE)) {
      EXPECT_EQ(message.wParam, 27u);
      EXPECT_EQ(message.lParam, 0xFFFF0000);
      order.push_back(message.hwnd);
    }
    EXPECT_EQ(order, (std::vector<HWND>{first.GetHwnd(), second.GetHwnd(), app_->TrayIcon().GetSafeHwnd()}));
  }
  app_->BroadcastNotification(2, 0);
  EXPECT_EQ(TrayEvents(), std::vector<WPARAM>{2});
}

TEST_F(Zm5_AppTest, UnpairingAnswersAtOnceAndDisconnectsWhenTheTrayGetsToIt) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  app::ClearPendingSteps();
  ZmHtm_Command unpair(u"app:unpair_device");
  EXPECT_TRUE(app_->runCommand(unpair));
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  EXPECT_TRUE(app_->PumpMessage());
  EXPECT_EQ(app::RecordedPendingSteps(), std::vector<std::string>{"account_disconnect"});
}

TEST_F(Zm5_AppTest, OneMobileSecurityCheckRunsAtATime) {
  const auto starts = [] {
    const std::vector<std::string> steps = app::RecordedPendingSteps();
    return std::count(steps.begin(), steps.end(), "InstallMobileSecurityThread");
  };
  ZmHtm_Command first(u"app:install_mobile_security");
  EXPECT_TRUE(app_->runCommand(first));
  clock_.WaitForWaiters(1);
  EXPECT_TRUE(app_->MobileSecurityCheckRunning());
  ZmHtm_Command whileRunning(u"app:install_mobile_security");
  EXPECT_TRUE(app_->runCommand(whileRunning));
  FinishMobileSecurityCheck();
  EXPECT_EQ(starts(), 1);

  ZmHtm_Command afterwards(u"app:install_mobile_security");
  EXPECT_TRUE(app_->runCommand(afterwards));
  clock_.WaitForWaiters(1);
  FinishMobileSecurityCheck();
  EXPECT_EQ(starts(), 2);
}

void ReportOfferCheck(const char*) {
  std::fprintf(stderr, "offer check running: %d\n", g_dyingTest->App().MobileSecurityCheckRunning() ? 1 : 0);
}

TEST_F(Zm5_AppTest, ExitWaitsForARunningOfferCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_dyingTest = this;
        ZmHtm_Command offer(u"app:install_mobile_security");
        app_->runCommand(offer);
        clock_.WaitForWaiters(1);
        // The check is answered only once exit waits for it too, so it ends inside that wait.
        std::thread answer([this] {
          clock_.WaitForWaiters(2);
          SetEvent(CreateEventW(nullptr, TRUE, FALSE, u"Local\\InstallMobileSecurityWaitEvent"));
        });
        answer.detach();
        win32::SetExitLogger(&ReportOfferCheck);
        app_->ExitInstance();
      },
      ::testing::ExitedWithCode(0), "offer check running: 0");
}

TEST_F(Zm5_AppTest, UiExtensionCommandsHandTheirWordAndTabbedTokensToThePoller) {
  for (const char16_t* text : {u"vps:check:a:b", u"vps:check", u"vps:run:`x:y`"}) {
    ZmHtm_Command command(text);
    EXPECT_TRUE(command.ExecuteEx(nullptr)) << crt::Utf16ToUtf8(text);
  }
  ZmHtm_Command noWord(u"vps");
  EXPECT_FALSE(app_->RunUiExtensionCommand(noWord));
  using Handed = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(app_->UiExtensions().HandedCommands(),
            (Handed{{u"check", u"a\tb\t"}, {u"check", u""}, {u"run", u"x:y\t"}}));
}

TEST_F(Zm5_AppTest, TrayWordsArePostedAndHandledOnlyWhenTheTrayWindowGetsToThem) {
  ZmHtm_Command beforeTheWindow(u"app:switch_to_sandmoor");
  EXPECT_TRUE(app_->runCommand(beforeTheWindow));
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  app::ClearPendingSteps();

  ZmHtm_Command unpair(u"app:unpair_device");
  EXPECT_TRUE(app_->runCommand(unpair));
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, tray, WM_ZM_UNPAIR_DEVICE, WM_ZM_UNPAIR_DEVICE, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);

  ZmHtm_Command sandmoor(u"app:switch_to_sandmoor");
  EXPECT_TRUE(app_->runCommand(sandmoor));
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  EXPECT_TRUE(app_->PumpMessage());
  EXPECT_EQ(app::RecordedPendingSteps(), std::vector<std::string>{"CSystemTray::SwitchToSandmoor"});
}

}  // namespace
