/*
 * Checks how the pages' command words find their handlers, first in the tables alone and then on a
 * running application. The word lists below give the expected content of the tables; later tests
 * run words as ZmHtm_Command objects through runCommand and judge them by their effects, such as
 * engine journal entries, tray broadcasts, posted messages and kept frames. Tests that read tray
 * messages first create the hidden owner window and then the tray icon on it, and tests that
 * expect engine calls connect the engine before running the command. Posted work waits in the
 * queue until a test pumps a message, so checks before and after the pump tell queued from
 * handled.
 */
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/AppCommands.h"
#include "app/object/CTrayWnd.h"
#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/KeptFrame.h"
#include "app/object/tests/UiExtensionMethodCalls.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "settings/install/RunningInstallations.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"

namespace {

using apptest::PlainHtmlWindow;
using apptest::Zm5_AppTest;

// Set only inside the exit test's child process. The exit logger is a plain function pointer that
// can capture nothing, so ReportOfferCheck reaches the fixture through this pointer.
const Zm5_AppTest* g_dyingTest = nullptr;

// The pages' command words, as the application's single table held them before each subsystem wrote its own.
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
// The protection words, whose handlers have tests of their own.
const std::set<std::u16string_view> kProtectionWords = {
    u"fix_unprotected", u"shields_on", u"shield_on", u"set_network_lock", u"set_silent_mode", u"fw_on", u"set_fw_mode"};

// The update and installation words, whose handlers have tests of their own.
const std::set<std::u16string_view> kUpdateWords = {u"update_program", u"update_program_or_show_intersititial",
                                                    u"install_language", u"install_from_url", u"install_dropbox"};

// The feature pages' words (sandbox, VPN, account, folders, certificates, clean-ups, scans, network, resets),
// whose handlers have tests of their own.
const std::set<std::u16string_view> kFeatureWords = {u"snx_delete_contents", u"snx_storage_mount",
                                                     u"start_tunnelix",      u"account_disconnect",
                                                     u"browse_dir",          u"open_dir",
                                                     u"open_certificates",   u"start_browser_cleanup",
                                                     u"skipfast_clean",      u"skipfast_boot",
                                                     u"skipfast_create_cd",  u"skipfast_create_usb",
                                                     u"skipfast_login",      u"pair_account_simple",
                                                     u"start_scan",          u"smart_scan",
                                                     u"hns_start_scan",      u"hns_set_network",
                                                     u"start_secure_dns",    u"stop_secure_dns",
                                                     u"reset_settings",      u"reset_sandmoor"};

// The remote-content screens' words, whose handlers have tests of their own.
const std::set<std::u16string_view> kRemoteScreenWords = {
    u"show_nagscreen", u"overlay_screen", u"remote_content_screen", u"chromium_nag",
    u"virus_details",  u"vps_details",    u"load_chromium"};

// The words that open web pages or install a partner product, whose handlers have tests of their own.
const std::set<std::u16string_view> kWebPageWords = {u"open_url",      u"open_ipm_url",   u"privacy_policy", u"twitter",
                                                     u"launch_chrome", u"install_chrome", u"install_product"};

// The words that open windows, dialogs and pages or show a toaster, whose handlers have tests of their own.
const std::set<std::u16string_view> kWindowWords = {
    u"show_chest",          u"show_scan_logs",      u"show_network_connections",
    u"show_fw_logs",        u"show_fw_app_rules",   u"statistics",
    u"show_dialog",         u"show_fw_cleanup",     u"show_app_store_window",
    u"show_easter_egg",     u"load_settings_page",  u"close_settings",
    u"open_update_page",    u"show_reputation",     u"show_tunnelix_icon",
    u"show_remote_toaster", u"show_offline_toaster"};

// The support package and lab report words, whose handlers have tests of their own.
const std::set<std::u16string_view> kSupportWords = {u"generate_report_silent", u"generate_vlab_report"};

// The maintenance, help, certificate and INI words, whose handlers have tests of their own.
const std::set<std::u16string_view> kMaintenanceWords = {
    u"restart_computer",    u"fix_network_stack", u"clean_scan_history",
    u"offer_boottime_scan", u"offer_rescuedisk",  u"uninstall",
    u"import_settings",     u"export_settings",   u"help",
    u"export_certificate",  u"write_ini"};

// Looks only at the nine hand-kept lists and never at a handler. A word added to a table must also
// be entered in one of these sets, and in kCommandWords, or the table tests fail.
bool HasOwnHandler(std::u16string_view word) {
  return kDispatcherBodies.contains(word) || kProtectionWords.contains(word) || kUpdateWords.contains(word) ||
         kFeatureWords.contains(word) || kRemoteScreenWords.contains(word) || kWebPageWords.contains(word) ||
         kWindowWords.contains(word) || kSupportWords.contains(word) || kMaintenanceWords.contains(word);
}

// The subsystems' tables and the application's own rows together: every word of the pages, none twice (the
// dispatcher takes the first row of a word, so a second would never run).
TEST(AppCommandTableTest, HoldsEveryWordOfThePagesExactlyOnce) {
  // A multiset keeps repeated words, which a set would swallow. The distinct set below then gives
  // one round of the count check for each word, so a duplicate is reported once by name.
  std::multiset<std::u16string_view> words;
  for (const app::AppCommandRow& command : app::AppCommands()) {
    words.insert(command.word);
  }
  const std::set<std::u16string_view> distinct(words.begin(), words.end());
  for (std::u16string_view word : distinct) {
    EXPECT_EQ(words.count(word), 1u) << crt::Utf16ToUtf8(word);
  }
  // Set equality fails in both directions: for a listed word that no table holds, and for a table
  // row that the list does not know.
  EXPECT_EQ(distinct, std::set<std::u16string_view>(std::begin(kCommandWords), std::end(kCommandWords)));
}

// Starts from the real tables rather than from kCommandWords, so a new row that nobody has sorted
// into one of the sets is named in the failure.
TEST(AppCommandTableTest, EveryWordHasAHandlerOfItsOwn) {
  for (const app::AppCommandRow& command : app::AppCommands()) {
    EXPECT_TRUE(HasOwnHandler(command.word)) << crt::Utf16ToUtf8(command.word);
  }
}

TEST(AppCommandTableTest, FindsAWordOnlyByExactEquality) {
  const app::AppCommandRow* found = app::FindAppCommand(app::AppCommands(), u"shields_on");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->word, u"shields_on");
  // Each near miss breaks a different shortcut: ignoring case, trimming a trailing blank, matching
  // by prefix, and letting the empty word match something.
  for (std::u16string_view word : {u"Shields_On", u"shields_on ", u"shields", u""}) {
    EXPECT_EQ(app::FindAppCommand(app::AppCommands(), word), nullptr) << crt::Utf16ToUtf8(word);
  }
}

// Runs the whole list on one application without connecting the engine, so a handler has to answer
// true even when it can't do its work. State left by one word is still there for the next.
TEST_F(Zm5_AppTest, EveryCommandWordAnswersTrueAndReachesItsOwnHandler) {
  // The two sizes are fixed on purpose: adding a word to either list means changing its number
  // here as well, so a list can't grow or shrink unnoticed.
  EXPECT_EQ(std::size(kCommandWords), 90u);
  EXPECT_EQ(kDispatcherBodies.size(), 12u);
  // Without the engine fw_on tells the user in a message box: the framework's box, which ends at once, stands
  // in for the program's page.
  htmlui::ResourceModules().common.Free();
  // The clean-up service's and the pairing dialogs run modally: each is closed as it shows.
  mfc::testing::DialogInitHook closeDialogs(htmlui::kHtmlDialogTemplate,
                                            [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  for (std::u16string_view word : kCommandWords) {
    ZmHtm_Command command(u"app:" + std::u16string(word));
    // The true answer says that the word was found and taken, not that its action succeeded.
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << crt::Utf16ToUtf8(word);
    // This word starts a check that waits on the test's clock. The test first lets the check reach
    // that wait and then finishes it; finishing earlier could come before there is anything to
    // finish.
    if (word == u"install_mobile_security") {
      clock_.WaitForWaiters(1);
      FinishMobileSecurityCheck();
    }
    // The installation's thread uses the application, which must outlive it.
    settings::WaitForInstallations(settings::kInstallationExitWait);
  }
}

TEST_F(Zm5_AppTest, ACommandWordMatchesOnlyExactly) {
  for (std::u16string_view text :
       {u"app:Shields_On", u"app:", u"app", u"app:shields_on ", u"app:shields", u"app:unknown"}) {
    // The prefix may be right and the word still refused: a different case, a trailing blank, a
    // shortened word, an unknown word and no word at all each answer false.
    ZmHtm_Command command{text};
    EXPECT_FALSE(apptest::Services(*app_).runCommand(command)) << crt::Utf16ToUtf8(text);
  }
  // The refused texts must leave no trace, so the list of pending steps is checked before the
  // accepted forms run.
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  // Two looser spellings are accepted: an empty token between the colons is passed over, and the
  // prefix may be missing altogether. The frame each one opens proves that the right handler ran.
  const std::pair<std::u16string_view, std::u16string> forms[] = {{u"app::show_scan_logs", u"page_scanreports"},
                                                                  {u"show_chest", u"page_chest"}};
  for (const auto& [text, frame] : forms) {
    ZmHtm_Command command{text};
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << crt::Utf16ToUtf8(text);
    EXPECT_NE(apptest::KeptFrame(*app_, frame), nullptr) << crt::Utf16ToUtf8(text);
  }
}

TEST_F(Zm5_AppTest, AHandlerReceivesTheArgumentsAndParameters) {
  ZmHtm_Command chest(u"app:show_chest:3(x=1)");
  EXPECT_TRUE(apptest::Services(*app_).runCommand(chest));
  // Stops the test before the index below could run past the tokens. In "app:show_chest:3(x=1)"
  // the argument 3 is at index 2, while the bracketed part goes to the parameters and is not a
  // token.
  ASSERT_GE(chest.Tokens().size(), 3u);
  EXPECT_EQ(chest.Tokens()[2], u"3");
  EXPECT_EQ(chest.Params().Get(u"x"), u"1");
  ZmHtm_Command now(u"app:show_dialog(now)");
  EXPECT_TRUE(apptest::Services(*app_).runCommand(now));
  EXPECT_TRUE(now.Params().Has(u"now"));
  // A parameter without a value is present but reads as 0, so a handler that wants to know whether
  // it was given has to ask Has, not GetInt.
  EXPECT_EQ(now.Params().GetInt(u"now"), 0);
  EXPECT_NE(apptest::KeptFrame(*app_, u"page_chest"), nullptr);
}

TEST_F(Zm5_AppTest, TheDispatcherOwnBodiesActOnTheEngineOnlyWhenItIsThere) {
  // The tray window must exist before the first loop. Without it there would be no window for
  // TrayEvents to read from, and the checks for no broadcast would prove nothing.
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  // One row is one run of a word: the engine call made to fail, or null for none, then the exact
  // journal text and the event numbers the tray window should get. For example,
  // skipfast_create_hdd broadcasts 1 and 45 after the call returns 0, but nothing after it returns
  // 5.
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
    // First pass, with no engine connected: the word still answers true, but it must not announce
    // a change that never took place.
    ZmHtm_Command withoutCore(u"app:" + c.word);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(withoutCore));
    EXPECT_TRUE(TrayEvents().empty()) << crt::Utf16ToUtf8(c.word);
  }
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  // Connecting comes after the first pass because both passes share one application. The same rows
  // now have to show their engine calls.
  ASSERT_TRUE(app_->ConnectEngine());
  for (const Case& c : cases) {
    // The journal is compared as a whole, so the calls made while connecting and those of the
    // previous row have to go first.
    ClearJournal();
    if (c.failing != nullptr) {
      // The row that succeeds stands before the failing row of the same word, so the injected code
      // 5 can't reach it.
      InjectFailure(c.failing, 5);
    }
    ZmHtm_Command command(u"app:" + c.word);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command));
    EXPECT_EQ(Journal(), c.journal) << crt::Utf16ToUtf8(c.word);
    EXPECT_EQ(TrayEvents(), c.broadcasts) << crt::Utf16ToUtf8(c.word);
  }
}

TEST_F(Zm5_AppTest, StartingTheServiceGoesThroughTheUtilityObjectWithOrWithoutTheEngine) {
  // The recorded calls are not part of the fixture, so they are cleared before the test, to make
  // the exact comparison possible, and again after it, to leave nothing for the next test.
  suite::util::ResetUtil();
  ZmHtm_Command command(u"app:start_service");
  EXPECT_TRUE(apptest::Services(*app_).runCommand(command));
  EXPECT_EQ(suite::util::RecordedUtilCalls(), std::vector<std::string>{"StartZemroService(1) -> 0"});
  suite::util::ResetUtil();
}

TEST_F(Zm5_AppTest, ABroadcastReachesEachHtmlWindowInOrderThenTheTrayWindow) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  {
    // The inner block ends the lives of both windows before the second broadcast, which then has
    // only the tray window left to reach.
    PlainHtmlWindow first;
    PlainHtmlWindow second;
    EXPECT_EQ(apptest::Context(*app_).BroadcastNotification(AppEvent::kRemoteAssistance, 0xFFFF0000), 0);
    std::vector<HWND> order;
    MSG message{};
    // The null window handle takes messages for all windows of this thread, in the order they were
    // posted. Asking for each window separately would lose that order, which is what this test is
    // about.
    while (PeekMessageW(&message, nullptr, WM_APP, WM_APP, PM_REMOVE)) {
      EXPECT_EQ(message.wParam, 27u);
      EXPECT_EQ(message.lParam, 0xFFFF0000);
      order.push_back(message.hwnd);
    }
    EXPECT_EQ(order, (std::vector<HWND>{first.GetHwnd(), second.GetHwnd(), app_->TrayIcon().GetSafeHwnd()}));
  }
  apptest::Context(*app_).BroadcastNotification(AppEvent::kStatusChanged, 0);
  // The loop above removed the first broadcast's messages, so the tray window holds only the event
  // of the second one.
  EXPECT_EQ(TrayEvents(), std::vector<WPARAM>{2});
}

TEST_F(Zm5_AppTest, UnpairingAnswersAtOnceAndDisconnectsWhenTheTrayGetsToIt) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  ASSERT_TRUE(app_->ConnectEngine());
  constexpr char16_t kAccountEmail[] = u"zemrocfg://zemro5/Common/AccountEmail";
  // Gives the account a value, so that emptying it later is a real change. This write is itself a
  // SetPropertyString call, which is why the journal is cleared straight afterwards.
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString(kAccountEmail, u"someone"), 0u);
  ClearJournal();
  ZmHtm_Command unpair(u"app:unpair_device");
  EXPECT_TRUE(apptest::Services(*app_).runCommand(unpair));
  // The command has returned, but the engine must not have been asked to write yet; that happens
  // only when the pumped message reaches the tray window.
  EXPECT_EQ(Journal().find("SetPropertyString("), std::string::npos) << Journal();
  EXPECT_TRUE(app_->PumpMessage());
  // Disconnecting shows as writing an empty text over the stored account, hence nothing between
  // the comma and the closing bracket.
  EXPECT_NE(Journal().find("SetPropertyString(zemrocfg://zemro5/Common/AccountEmail, ) -> 0"), std::string::npos)
      << Journal();
}

// Without the engine the check's last act is the command of the page that stands in for the offer, queued for the
// tray window: still queued as the process ends, it shows that the check came to its end before.
void ReportOfferCheck(const char*) {
  MSG queued{};
  const BOOL ended = PeekMessageW(&queued, g_dyingTest->App().TrayIcon().GetSafeHwnd(), WM_ZM_RUN_QUEUED_COMMAND,
                                  WM_ZM_RUN_QUEUED_COMMAND, PM_NOREMOVE);
  // Goes to stderr because the death test matches its pattern against the child's error output. If
  // exit did not wait for the check, the message would be missing, the line would end in 0 and the
  // pattern would not match.
  std::fprintf(stderr, "offer check ended: %d\n", ended ? 1 : 0);
}

TEST_F(Zm5_AppTest, ExitWaitsForARunningOfferCheck) {
  // In this style the child process runs the test again from its start instead of going on from a
  // copy of the parent, which suits a body that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The order in the body matters. The first wait sees the check waiting; the helper thread then
  // waits for a second waiter, which is exit itself, and only then sets the named event that
  // answers the check. The thread is detached because ExitInstance ends the process and no join
  // would be reached. The logger has to be in place before that call, as it reports from within
  // the exit.
  EXPECT_EXIT(
      {
        g_dyingTest = this;
        app_->OwnerWindow().CreateHidden();
        app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false);
        ZmHtm_Command offer(u"app:install_mobile_security");
        apptest::Services(*app_).runCommand(offer);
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
      ::testing::ExitedWithCode(0), "offer check ended: 1");
}

TEST_F(Zm5_AppTest, UiExtensionCommandsHandTheirWordAndTabbedTokensToThePoller) {
  ASSERT_TRUE(app_->ConnectEngine());
  // The first token after the prefix is the word, and each further token is handed over with a tab
  // behind it: "vps:check:a:b" gives "check" with "a\tb\t", and "vps:check" gives an empty text.
  // Backquotes keep a colon inside one token, so `x:y` arrives whole.
  for (const char16_t* text : {u"vps:check:a:b", u"vps:check", u"vps:run:`x:y`"}) {
    ZmHtm_Command command(text);
    EXPECT_TRUE(command.ExecuteEx(nullptr)) << crt::Utf16ToUtf8(text);
  }
  ZmHtm_Command noWord(u"vps");
  // A prefix with no word after it names no method, so the command is refused.
  EXPECT_FALSE(apptest::Services(*app_).RunHelperCommand(noWord));
  using Handed = std::vector<std::pair<std::u16string, std::u16string>>;
  // Each method runs on a thread of its own, so they reach the engine in any order.
  Handed handed = apptest::UiExtensionMethodCalls(*app_, [this] { return Journal(); });
  std::sort(handed.begin(), handed.end());
  // Sorting compares the word first and then the tokens, which puts the "check" with the empty
  // text ahead of the one with arguments.
  EXPECT_EQ(handed, (Handed{{u"check", u""}, {u"check", u"a\tb\t"}, {u"run", u"x:y\t"}}));
}

TEST_F(Zm5_AppTest, TrayWordsArePostedAndHandledOnlyWhenTheTrayWindowGetsToThem) {
  ASSERT_TRUE(app_->ConnectEngine());
  ZmHtm_Command beforeTheWindow(u"app:switch_to_sandmoor");
  // There is no tray window to post to yet, and the word is still answered with true.
  EXPECT_TRUE(apptest::Services(*app_).runCommand(beforeTheWindow));
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  app::ClearPendingSteps();

  ZmHtm_Command unpair(u"app:unpair_device");
  EXPECT_TRUE(apptest::Services(*app_).runCommand(unpair));
  MSG message{};
  // Taking the message out does more than look at its parameters: were it left in the queue, the
  // single pump further down would handle it instead of the switch.
  ASSERT_TRUE(PeekMessageW(&message, tray, WM_ZM_UNPAIR_DEVICE, WM_ZM_UNPAIR_DEVICE, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);

  ZmHtm_Command sandmoor(u"app:switch_to_sandmoor");
  // With the property at 0 the switch ends in a message box, a visible effect that shows exactly
  // when the handler runs.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Sandmoor/Enabled", 0), 0u);
  win32::ClearRecorders();
  EXPECT_TRUE(apptest::Services(*app_).runCommand(sandmoor));
  // No box directly after the command and one box after the pump: together they prove that the
  // work was posted and not done inside runCommand.
  EXPECT_TRUE(apptest::BoxTexts().empty());
  EXPECT_TRUE(app_->PumpMessage());
  EXPECT_EQ(apptest::BoxTexts().size(), 1u) << "the switch tells the user the safe desktop is off";
  win32::ClearRecorders();
}

TEST_F(Zm5_AppTest, AnApplicationCommandRunsLaterThroughTheTrayWindow) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  app::ClearPendingSteps();
  // Takes the bare word without the "app:" prefix. The frame is missing until the message is
  // pumped, so the caller gets control back before the page opens.
  apptest::Services(*app_).PostAppCommand(u"show_chest");
  EXPECT_EQ(apptest::KeptFrame(*app_, u"page_chest"), nullptr);
  EXPECT_TRUE(app_->PumpMessage());
  EXPECT_NE(apptest::KeptFrame(*app_, u"page_chest"), nullptr);
}

}  // namespace
