/*
 * Tests how Zm5_App starts up, first through its static step table and then through real
 * InitInstance runs. The table tests compare names, code and conditions with the lists above. The
 * fixture tests set engine and program settings and usually a command line, run InitInstance, and
 * judge it by its traces: the journal, the recorders, message boxes, stored settings and the
 * application's own state. Settings, recorders and the language module live outside the
 * application object, so tests that start several times replace app_ and set or clear what they
 * depend on before each start.
 */
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppIpmRequestSource.h"
#include "app/object/CommandTracking.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/NamedStep.h"
#include "app/object/PendingSteps.h"
#include "app/object/StartupSwitches.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "crt/Utf.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "net/WinDns.h"
#include "scan/RunningScanTracker.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "webview/CefApp.h"
#include "win32/ProcessSettings.h"
#include "win32/Recorders.h"

namespace {

using apptest::BoxTexts;
using apptest::Zm5_AppTest;

// The start's steps in their order, under the names the description of the start gives them.
constexpr std::string_view kStartUpSteps[] = {
    "SetUpUiLog",
    "SetProcessShutdownParameters",
    "secPreventHookDllInjection",
    "AddPrivateFonts",
    "ExecuteProcess",
    "ParseCommandLine",
    "CheckSingleInstance",
    "InitBehaviors",
    "InitCommonControls",
    "RegisterChestMessages",
    "LoadCommonDialogLibrary",
    "AfxOleInit",
    "AfxEnableControlContainer",
    "ConnectEngine",
    "InitHtmlayoutAndResources",
    "LoadProductEnvironmentAndOffers",
    "GetEdition",
    "CreateMainWindow",
    "RunQuickScanAtStartup",
    "ShowWelcomeDialog",
    "EndStartAfterWelcome",
    "StartBrowserCleanup",
    "OfferBrowserWebReputation",
    "OfferCloudStorage",
    "ReadRemoteElementAtStartup",
    "ShowRemoteElementAtStartup",
    "ShowFirstScreen",
    "RunningScanTracker::Refresh",
    "ApplySandmoorDesktopSettings",
    "ImportZemroComCookiesOnce",
    "OfferMobileSecurityOnce",
    "ImportLoginCookies",
    "ShowCleanupServiceToasterOnce",
    "RefreshPushPinState",
};

// The steps whose code comes later: the start only records them.
const std::set<std::string_view> kRecordedStartUpSteps = {};

// The steps that run only on their condition (Windows version, welcome before a reboot, consumer edition).
const std::set<std::string_view> kConditionalStartUpSteps = {
    "AddPrivateFonts", "ShowWelcomeDialog", "EndStartAfterWelcome", "OfferBrowserWebReputation", "OfferCloudStorage"};

// Comparing whole vectors catches a missing, extra, renamed or moved step at once. Adding a step
// to the application therefore means adding its name at the same position in kStartUpSteps.
TEST(Zm5_AppStartUpTableTest, HoldsEveryStepOnceInItsOrder) {
  std::vector<std::string_view> names;
  for (const Zm5_App::Step& step : Zm5_App::StartUpSteps()) {
    names.push_back(step.name);
  }
  EXPECT_EQ(names, std::vector<std::string_view>(std::begin(kStartUpSteps), std::end(kStartUpSteps)));
  // A set drops duplicates, so equal sizes mean no name occurs twice. This also guards the
  // expected list, since a name doubled in both places would pass the comparison above.
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

TEST(Zm5_AppStartUpTableTest, OnlyTheBuiltStepsHaveCodeAndOnlyTheConditionalOnesACondition) {
  for (const Zm5_App::Step& step : Zm5_App::StartUpSteps()) {
    // Both sides are booleans, so a mismatch in either direction fails. With kRecordedStartUpSteps
    // empty, every step in the table must have a run function.
    EXPECT_EQ(step.run == nullptr, kRecordedStartUpSteps.contains(step.name)) << step.name;
    // A condition added to an unlisted step fails here just as a condition removed from a listed
    // one does.
    EXPECT_EQ(step.when != nullptr, kConditionalStartUpSteps.contains(step.name)) << step.name;
  }
}

// What the first screen recorded: the start's steps before it that still record their names record only the
// product environment.
std::vector<std::string> FirstScreenSteps(const std::vector<std::string>& steps) {
  // Searches for the one name that marks the end of the earlier steps. If it was not recorded, the
  // whole list is returned, so an unexpected early step still shows up in the caller's comparison.
  const auto common = std::find(steps.begin(), steps.end(), "LoadProductEnvironmentAndOffers");
  return common == steps.end() ? steps : std::vector<std::string>(common + 1, steps.end());
}

TEST_F(Zm5_AppTest, StartUpTakesItsStepsInOrder) {
  std::u16string commandLine = u"/NOGUI";
  // The application gets a pointer into the string's own buffer, so commandLine has to stay alive
  // and unchanged until InitInstance returns.
  app_->m_lpCmdLine = commandLine.data();
  // Cleared just before the start so that the counts of exactly one below belong to this start
  // alone.
  win32::ClearProcessSettingsRecorders();
  ASSERT_TRUE(app_->InitInstance());
  EXPECT_FALSE(app_->StartFailed());
  EXPECT_TRUE(app_->WindowsReady());
  // No step merely recorded its name, which agrees with the empty kRecordedStartUpSteps.
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  // After the first screen the running-scan tracker looks for a running scan.
  const std::string journal = Journal();
  // Takes the last lookup, so the welcome setting only has to be read before that one. If the
  // setting was never read, find gives npos, the largest size_t, and the less-than check fails as
  // it should.
  const size_t lookup = journal.rfind("FindFirstTask(");
  ASSERT_NE(lookup, std::string::npos) << journal;
  EXPECT_LT(journal.find("GetPropertyInt(zemrocfg://zemro5/Common/ShowWelcomeScreen)"), lookup);
  EXPECT_NE(journal.find("FindTaskClose(", lookup), std::string::npos);
  EXPECT_NE(Journal().find("OpenUiExtensions(0) -> 50"), std::string::npos)
      << "the UI-extension poller asks the engine, which refuses, so nothing starts";
  ASSERT_EQ(win32::RecordedShutdownParameters().size(), 1u);
  // Without the user interface the working set is trimmed.
  ASSERT_EQ(win32::RecordedWorkingSetCalls().size(), 1u);
  // Windows takes a maximum of -1, together with a minimum of -1, as the request to empty the
  // working set; it is not a real limit.
  EXPECT_EQ(win32::RecordedWorkingSetCalls()[0].maximum, static_cast<SIZE_T>(-1));
}

// Edition 12 must produce both offer traces and edition 14 neither, which covers both outcomes of
// the conditions on the two offer steps.
TEST_F(Zm5_AppTest, OnlyAConsumerEditionIsMadeTheOffers) {
  for (const int32_t edition : {12, 14}) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", edition), 0u);
    // Destroys the old application before the next is built; assigning the new one directly would
    // construct it while the old one still existed.
    app_.reset();
    app_ = std::make_unique<Zm5_App>();
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    // Without this, the offers journaled for edition 12 would still be found when edition 14 is
    // checked.
    ClearJournal();
    ASSERT_TRUE(app_->InitInstance());
    const std::string journal = Journal();
    // The browser offer asks the engine's browser; the cloud offers read whether they are on offer.
    EXPECT_EQ(Contains(journal, "LaunchChrome(0, https://"), edition == 12) << edition;
    EXPECT_EQ(Contains(journal, "GetPropertyInt(zemrocfg://zemro5/Common/ShowDropbox)"), edition == 12) << edition;
  }
}

TEST_F(Zm5_AppTest, OnlyConsumerEditionsStartWithTrackingLoggersTheirWorkerAndPageCommandTracking) {
  for (const int32_t edition : {1, 2, 3, 12, 14, 13}) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", edition), 0u);
    app_ = std::make_unique<Zm5_App>();
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    ASSERT_TRUE(app_->InitInstance());
    // Of the six editions tried, 1, 2, 3 and 12 are tracked, 14 and 13 are not. The loggers, their
    // worker and the page tracking must agree on this.
    const bool tracked = edition != 14 && edition != 13;
    EXPECT_EQ(app_->GetLoggers().HasLoggers(), tracked) << edition;
    EXPECT_EQ(app_->GetLoggers().WorkerRunning(), tracked) << edition;
    EXPECT_EQ(app_->PageCommandTracking().IsOn(), tracked) << edition;
    // The application has to be gone before the sink is read, because the check is that its end
    // unhooks the tracking sink.
    app_.reset();
    EXPECT_EQ(htmlui::CurrentUiTrackingSink(), nullptr) << "no command reaches a gone application";
  }
}

TEST_F(Zm5_AppTest, TheStartResolvesTheRemoteContentAddress) {
  net::ScopedResolverTable names;
  // Prepared before InitInstance, since the start sets the resolver going and it may ask for the
  // name straight away.
  apptest::KeepIpmResolverFromWaiting(names);
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  // The configured address serves at once; the resolver asks for it and ends on its public answer.
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), u"https://ipm.zemro.com/api/");
  // The resolver works on its own thread, so the test yields until a query appears. There is no
  // time limit: a resolver that never asks shows up as a hanging test.
  while (names.Queries().empty()) {
    std::this_thread::yield();
  }
  EXPECT_EQ(names.Queries()[0].name, u"ipm.zemro.com");
  // Ends the application while names still exists. app_ belongs to the fixture and would otherwise
  // outlive this local table, which the resolver uses.
  app_.reset();
}

// Here the resolver is not kept from waiting, so it is caught in the middle of its retry pause.
TEST_F(Zm5_AppTest, AResolverWaitingToAskAgainEndsWithTheApplicationObject) {
  net::ScopedResolverTable names;
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  // Both conditions are needed: two queries show that the first answer did not end the search, and
  // a waiter on the clock shows that the resolver is really sleeping when the application is
  // destroyed.
  while (names.Queries().size() < 2 || clock_.WaiterCount() == 0) {
    std::this_thread::yield();
  }
  // By now the address has moved from the configured one ending in /api/ to the one ending in
  // /program/api/.
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), u"https://ipm.zemro.com/program/api/");
  // The clock never moves: the object's end returns only because the resolver ended.
  app_.reset();
}

// Runs one start per row. In the fifth row the outro, the welcome setting and both switches
// compete, and the outro wins: no welcome appears and the welcome setting keeps its 1 for a later
// start.
TEST_F(Zm5_AppTest, TheFirstScreenTakesExactlyOneBranch) {
  // The steps are those still recorded by name after the product environment, trimmed means one
  // working-set call, welcomes counts welcome dialogs, and opened tells whether the main window
  // has a handle when InitInstance returns.
  struct Row {
    const char16_t* commandLine;
    int32_t setupOutro;
    int32_t welcomeScreen;
    std::vector<std::string> steps;
    bool trimmed;
    int welcomes;
    bool opened;
  };
  // With the user interface shown, the main window waits for the browser's start; the welcome dialog's loop
  // serves that start, so a welcome asked for by the setting alone has the main window open beneath it.
  const Row rows[] = {
      {u"", 0, 0, {}, false, 0, false},
      {u"/welcome", 0, 0, {}, false, 1, false},
      {u"", 0, 1, {}, false, 1, true},
      // The switch itself acts: with the safe desktop off it only tells the user so.
      {u"/sdmoorbrowser", 0, 0, {}, false, 0, false},
      // The outro goes to a worker (its own tests follow it); the user interface is not shown.
      {u"/welcome /sdmoorbrowser", 1, 1, {}, false, 0, false},
      {u"/silent", 0, 0, {}, true, 0, false},
  };
  // The welcome is told by its element in the plain address.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", 0), 0u);
  int welcomes = 0;
  // Closes every dialog made from the HTML template at once, so that no modal loop holds up the
  // test. Only remote-content dialogs are candidates for the count.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    if (auto* welcome = dynamic_cast<ZmHtm_DlgRemoteContent*>(&dialog)) {
      // The closing ampersand keeps longer numbers such as 100 from matching. The comparison
      // yields 0 or 1, which is added to the count.
      welcomes += std::u16string_view(welcome->ContentUrl().GetString()).find(u"p_elm=10&") != std::u16string::npos;
    }
    dialog.EndDialog(IDCANCEL);
  });
  for (const Row& row : rows) {
    // The hook serves all rows, so its count starts again for each of them.
    welcomes = 0;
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
    EXPECT_EQ(welcomes, row.welcomes) << name;
    ASSERT_NE(app_->MainWindow(), nullptr) << name;
    EXPECT_EQ(app_->MainWindow()->GetSafeHwnd() != nullptr, row.opened) << name;
    // Only some rows get as far as starting the browser, for example through the welcome dialog's
    // loop, and only those have one to shut down before the next row.
    if (app_->IsBrowserInitialized()) {
      cef_shutdown();
    }
    // The one-shot requests are reset once acted on.
    int32_t value = -1;
    EXPECT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/Common/ShowSetupOutro", &value), 0u);
    EXPECT_EQ(value, 0) << name;
    EXPECT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/Common/ShowWelcomeScreen", &value), 0u);
    // With the outro at 1 the welcome request was not acted on and keeps the row's value; in the
    // other rows it must read 0, whether it was 1 or already 0.
    EXPECT_EQ(value, row.setupOutro != 0 ? row.welcomeScreen : 0) << name;
  }
}

// In both rounds the main window object exists without a handle after InitInstance. Asking for the
// user agent starts the browser, and that start opens the window for the empty command line but
// not for /NOGUI.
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
    // Ends this round's browser so that the next round's application begins without one.
    cef_shutdown();
  }
}

// InitInstance returns false here as it does for an error, so StartFailed is what tells a
// deliberate early end from a failed start.
TEST_F(Zm5_AppTest, TheWelcomeBeforeARebootEndsTheStartWithoutFailing) {
  std::u16string commandLine = u"/welcome_pre_reboot";
  app_->m_lpCmdLine = commandLine.data();
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  EXPECT_FALSE(app_->InitInstance());
  EXPECT_FALSE(app_->StartFailed());
  EXPECT_EQ(hook.Runs(), 1);
}

// All three rows end up with language 1033. Nothing configured and a configured 0 get there
// silently and leave the setting alone; 1031 names a library that cannot be loaded, so a box
// appears and 1033 is stored.
TEST_F(Zm5_AppTest, TheStartLanguageFallsBackToEnglishAndStoresItOnlyAfterAFailedLibrary) {
  struct Row {
    std::optional<int32_t> configured;
    std::vector<std::u16string> boxes;
    int32_t storedAfter;
  };
  // The row without a setting has to come first, because the later rows write the setting and
  // nothing removes it again.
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
    // The language module is held outside the application object, so destroying the application
    // does not unload it. Freed here, it has to be loaded again by the next start.
    htmlui::ResourceModules().language.Free();
    app_ = std::make_unique<Zm5_App>();
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    win32::ClearRecorders();
    win32::ClearProcessSettingsRecorders();
    ASSERT_TRUE(app_->InitInstance());
    EXPECT_EQ(BoxTexts(), row.boxes);
    EXPECT_EQ(htmlui::UiLanguageId(), 1033u);
    // Stays -1 when the setting does not exist, which is how the first row proves that the
    // fallback was not stored. The return value is left unchecked for that reason.
    int32_t stored = -1;
    kdw::settings::GetProperty(u"zemrocfg://zemro5/Languages/Engine", &stored);
    EXPECT_EQ(stored, row.storedAfter);
    EXPECT_TRUE(app_->Html().htmlReady);
    // For the Windows call that disables the input method editor, a thread id of -1 means all
    // threads of the process.
    EXPECT_EQ(win32::RecordedImeDisables(), std::vector<DWORD>{static_cast<DWORD>(-1)});
  }
}

TEST_F(Zm5_AppTest, TheStartKeepsTheEngineVersionTheHelpFileAndTheRemoteContentFacts) {
  // The word splits into major 0x15 from the top byte, minor 0x03 from the next byte and build
  // 0x0123 from the low 16 bits.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/VersionWord", 0x15030123), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/ShowUiAtStartup", 1), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Lan/ComputersInAD", 42), 0u);
  suite::util::SetLanguagePath(u"C:\\Help");
  std::u16string commandLine = u"/NOGUI";
  app_->m_lpCmdLine = commandLine.data();
  ASSERT_TRUE(app_->InitInstance());
  // The language path is shared state, so it is put back once the start has built helpFilePath
  // from it and before the checks, which read only the stored result.
  suite::util::ResetUtil();
  EXPECT_EQ(app_->Html().engineVersion.major, 0x15);
  EXPECT_EQ(app_->Html().engineVersion.minor, 3);
  EXPECT_EQ(app_->Html().engineVersion.build, 0x123);
  EXPECT_EQ(app_->helpFilePath, u"C:\\Help\\zemro5_1033.chm");
  EXPECT_TRUE(app_->Switches().showUi) << "the one-shot request overrides the command line";
  int32_t showUi = -1;
  kdw::settings::GetProperty(u"zemrocfg://zemro5/Common/ShowUiAtStartup", &showUi);
  // The request was set to 1 above; reading 0 shows that the start used it up, so it will not
  // force the user interface on a second time.
  EXPECT_EQ(showUi, 0);
  // Remote-content requests send what the start read.
  const remotecontent::IpmStartValues values = app_->IpmRequests().GetIpmStartValues();
  EXPECT_EQ(values.versionMajor, 0x15);
  EXPECT_EQ(values.versionBuild, 0x123);
  EXPECT_EQ(values.computersInDirectory, 42);
  // This test sets no value for this one, so the request carries -1.
  EXPECT_EQ(values.freeInBusiness, -1);
  EXPECT_TRUE(app_->IsBrowserReady());
}

// A missing module is reported to the user and then fails the start; the next test covers a module
// that is present but unusable.
TEST_F(Zm5_AppTest, WithoutTheCommonModuleTheStartFailsAfterItsBox) {
  std::filesystem::remove(HostProgramFolder() / "CommonRes.dll");
  win32::ClearRecorders();
  EXPECT_FALSE(app_->InitInstance());
  EXPECT_TRUE(app_->StartFailed());
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Failed to load CommonRes.dll"});
}

TEST_F(Zm5_AppTest, APoolPageWithoutARootFailsTheStartWithoutABox) {
  // The file has to go first, because copy_file without options fails when the target already
  // exists.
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
  // Leaves only this start's lines in the journal, so that the count of reports below is exact.
  ClearJournal();
  ASSERT_TRUE(app_->InitInstance());
  const std::string journal = Journal();
  const size_t first = journal.find("ReportUiLibraryMismatch");
  ASSERT_NE(first, std::string::npos);
  // Searching on from just past the first hit must find nothing, which together with the check
  // above means exactly one report.
  EXPECT_EQ(journal.find("ReportUiLibraryMismatch", first + 1), std::string::npos);
  EXPECT_FALSE(app_->StartFailed());
}

}  // namespace
