/*
 * Runs the pages' update and installation commands through the application and follows them in the
 * engine's journal, the recorded program starts and the utility calls. Program updates depend on
 * the simulated update session and an optional offer id, which are set before the command. Some
 * installations continue on a worker after the command returns, so those tests wait for a trace of
 * the work before they judge it. The installation tests add registry entries, folders and a served
 * installer, and reset the process-wide recorders when they end.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/object/ProgramUpdates.h"
#include "app/object/UpdateInterstitialOutcome.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "pages/services/UpdateStatusQuery.h"
#include "registry/Registry.h"
#include "settings/install/ZmDlg_InstallProduct.h"
#include "shell/Shell.h"
#include "suite/util/UtilControl.h"

namespace {

class Zm5_AppUpdateTest : public apptest::Zm5_AppTest {
 protected:
  Zm5_AppUpdateTest() { EXPECT_TRUE(app_->ConnectEngine()); }

  // The expectation covers the command being accepted, not its success: a command with an unusable
  // language id or no address also returns true.
  void Run(const std::u16string& text) {
    ZmHtm_Command command(text);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command));
  }
  void SetState(const std::u16string& key, const std::u16string& value) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString((u"zemrocfg://enginesim/State/" + key).c_str(),
                                                                value.c_str()),
              0u);
  }
  bool Journaled(const std::string& part) const { return Contains(Journal(), part); }
  // A worker task has run once its call is in the journal.
  void WaitForJournal(const std::string& part) const {
    // The loop has no time limit and ends only when the call appears, so the text must match what
    // the journal writes. Clear the journal before the command, or an older call ends the wait at
    // once.
    while (!Journaled(part)) {
      std::this_thread::yield();
    }
  }
};

struct UpdateRow {
  const char* what;
  const char16_t* programSession;
  const char* injected;
  bool started;
};

TEST_F(Zm5_AppUpdateTest, TheProgramUpdateStartsOnlyWhenItIsNotRunningAndItsIdReads) {
  const UpdateRow rows[] = {
      {"no update runs", u"0;0;0;0;0;", nullptr, true},
      {"the program update runs", u"1;1;3;0;0;Downloading", nullptr, false},
      {"the id does not read", u"0;0;0;0;0;", "GetProgramUpdateId", false},
  };
  // The session and the journal are set anew in each round, so a StartUpdate found below belongs
  // to the current row. The second row's session begins with 1 and blocks the start; the idle one
  // begins with 0.
  for (const UpdateRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetState(u"ProgramUpdateSession", row.programSession);
    ClearJournal();
    if (row.injected != nullptr) {
      // The first read is the update query's own.
      InjectFailure(row.injected, 5);
      // A single failure would be used up by the query, and the start would then read the id and
      // go ahead.
      InjectFailure(row.injected, 5);
    }
    Run(u"app:update_program");
    EXPECT_EQ(Journaled("StartUpdate("), row.started) << Journal();
  }
}

TEST_F(Zm5_AppUpdateTest, TheProgramUpdateKeepsTheQuerysAnswer) {
  // A running definitions update is a different case from a running program update: it is reported
  // by the query but does not block the start.
  SetState(u"DefinitionsUpdateSession", u"1;1;2;0;0;Downloading");
  UpdateStatusQuery status;
  UpdateInterstitialOutcome interstitial;
  const std::unique_ptr<Zm5_MainWnd> noMainWindow;
  // The object is built by hand with its own status query, so that the test can read the kind the
  // query last reported. The main window pointer is empty, and the update starts without one.
  ProgramUpdates updates(*app_, *app_, noMainWindow, *apptest::Services(*app_).GetToasterManager(), app_->Languages(),
                         status, interstitial);
  updates.UpdateProgram();
  EXPECT_EQ(status.LastReportedKind(), UpdateStatusQuery::kDefinitions);
  EXPECT_TRUE(Journaled("StartUpdate({5e1f0c2a-0002-4000-8000-000000000002}, 0)")) << "the definitions do not stop it";
}

TEST_F(Zm5_AppUpdateTest, WithoutAnOfferIdTheUpdateStartsAtOnceWithoutADialog) {
  ClearJournal();
  Run(u"app:update_program_or_show_intersititial");
  // The offer id is asked for before the start is decided; with none set, no popup is queued.
  EXPECT_TRUE(Journaled("GetProgramUpdateOfferId() -> "));
  EXPECT_TRUE(Journaled("StartUpdate("));
  EXPECT_EQ(QueuedPopups(), 0u);
}

TEST_F(Zm5_AppUpdateTest, AnInterstitialThatWasNotShownLetsTheUpdateStart) {
  // Any stored id makes the command request an interstitial; 77 is arbitrary. The request stays
  // queued, and the update must start all the same.
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://enginesim/State/ProgramUpdateOfferId", 77), 0u);
  ClearJournal();
  // Before the tray gives the popup manager its host, a request only waits in the queue.
  Run(u"app:update_program_or_show_intersititial");
  EXPECT_EQ(QueuedPopups(), 1u);
  EXPECT_TRUE(Journaled("StartUpdate("));
}

TEST_F(Zm5_AppUpdateTest, ALanguageIdThatIsNoPositiveNumberInstallsNothing) {
  // The text must be a number from start to end, so "12x" is not taken as 12. The number must also
  // fit a 16-bit language id: cut to 16 bits, 70000 would become 4464.
  for (const char16_t* text : {u"app:install_language", u"app:install_language:0", u"app:install_language:abc",
                               u"app:install_language:12x", u"app:install_language:70000"}) {
    ClearJournal();
    Run(text);
    EXPECT_FALSE(Journaled("Languages/Engine")) << std::u16string(text).size();
  }
}

TEST_F(Zm5_AppUpdateTest, TheDropboxOfferIsUpdatedOnAWorker) {
  ClearJournal();
  Run(u"app:install_dropbox");
  // The command returns before the worker has run, so checking the journal at once could miss the
  // call.
  WaitForJournal("UpdateDropboxOffer(1)");
}

TEST_F(Zm5_AppUpdateTest, AnInstallerFromAnAddressNeedsTheAddressAndASilentOneRunsOnAWorker) {
  ClearJournal();
  // The address is the required argument; a hash and the silent flag alone start no download.
  Run(u"app:install_from_url(hash=00,silent=1)");
  EXPECT_FALSE(Journaled("DownloadFile("));
  Run(u"app:install_from_url(url=https://example.com/setup.exe,silent=1)");
  WaitForJournal("DownloadFile(https://example.com/setup.exe");
}

// An installation the suite's environment knows: its folders in the registry, its setup file with English
// installed, and an installer the engine serves from an address.
class Zm5_AppInstallationTest : public Zm5_AppUpdateTest {
 protected:
  // Builds the installation from the outside in: registry entries, folders and setup file, then
  // the served installer. The recorders and the utility state are reset last, so that tests start
  // from the finished installation.
  Zm5_AppInstallationTest() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetText(key, u"ProgramFolder", apptest::kProgramFolder);
    SetText(key, u"DataFolder", kDataFolder);
    SetText(key, u"SetupFolder", std::u16string(apptest::kProgramFolder) + u"\\setup");
    RegCloseKey(key);
    std::filesystem::create_directories(Host(apptest::kProgramFolder) / "setup");
    std::ofstream(Host(apptest::kProgramFolder) / "setup" / "setup.ini")
        << "[Common]\r\nEdition=3\r\n[product.groups]\r\nzis_dll_eng=1\r\n";
    // Temp has to exist before the tests look for leftovers, because directory_iterator throws on
    // a missing folder.
    for (const char* folder : {"log", "Temp"}) {
      std::filesystem::create_directories(Host(kDataFolder) / folder);
    }
    std::filesystem::create_directories(Host(kServedInstaller).parent_path());
    std::filesystem::copy_file(ZM_OFFER_TOOL_STAND_IN, Host(kServedInstaller));
    // The engine is told which file answers for the address, so a download of kInstallerUrl needs
    // no network.
    reinterpret_cast<enginesim::SetServedFileFunction>(GetProcAddress(control_, enginesim::kSetServedFileExport))(
        kInstallerUrl, kServedInstaller);
    shell::ClearRecordedShellExecutes();
    suite::util::ResetUtil();
  }
  ~Zm5_AppInstallationTest() override {
    // The exit code set for recorded program starts is shared by the process and would otherwise
    // decide another test's installation.
    shell::SetRecordedExitCode(0);
    suite::util::ResetUtil();
  }

  static constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
  static constexpr const char16_t* kServedInstaller = u"C:\\Downloads\\setup.exe";
  static constexpr const char16_t* kInstallerUrl = u"https://dl.example.com/setup.exe";

  static void SetText(HKEY key, const char16_t* name, const std::u16string& value) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
  }
  static std::filesystem::path Host(const std::u16string& path) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }
  // The installer's folder made for one use is removed as the installation's last step.
  static bool InstallerFolderLeft() {
    for (const auto& entry : std::filesystem::directory_iterator(Host(std::u16string(kDataFolder) + u"\\Temp"))) {
      if (entry.path().filename().string().starts_with("zemroInstaller_")) {
        return true;
      }
    }
    return false;
  }
  static bool UtilCalled(const std::string& part) {
    for (const std::string& call : suite::util::RecordedUtilCalls()) {
      if (call.find(part) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(Zm5_AppInstallationTest, ALanguageIsStoredAndLoadedOnlyWhenItsInstallerSucceeded) {
  // The fixture puts a copy of the English module in the folder for 1031, so the language can be
  // loaded once its installer succeeds.
  InstallLanguage(1031);
  const struct {
    DWORD installerExit;
    bool stored;
  } rows[] = {{5, false}, {0, true}};
  // The failing row comes first because the language carries over: exit code 5 must leave 1033
  // active and store nothing, then 0 stores 1031 and switches to it. In the other order 1031 would
  // still be active when the failure is checked.
  for (const auto& row : rows) {
    shell::SetRecordedExitCode(row.installerExit);
    shell::ClearRecordedShellExecutes();
    ClearJournal();
    Run(u"app:install_language:1031");
    const auto calls = shell::RecordedShellExecutes();
    // This has to stop the test when the count is wrong, since the next line reads the first
    // element.
    ASSERT_EQ(calls.size(), 1u) << row.installerExit;
    EXPECT_EQ(calls[0].parameters, u" /change_groups");
    EXPECT_EQ(Journaled("SetPropertyInt(zemrocfg://zemro5/Languages/Engine, 1031)"), row.stored) << Journal();
    EXPECT_EQ(htmlui::UiLanguageId(), row.stored ? 1031u : 1033u) << row.installerExit;
  }
}

TEST_F(Zm5_AppInstallationTest, ASilentInstallerTheMakerDidNotSignIsRejectedAndNeverRuns) {
  Run(u"app:install_from_url(url=https://dl.example.com/setup.exe,silent=1)");
  // Both conditions are needed. The installer's folder is also absent before the worker begins, so
  // its absence alone would end the wait too early, while the signature call alone would not show
  // that the clean-up is done.
  while (!UtilCalled("FileVerifySignature(") || InstallerFolderLeft()) {
    std::this_thread::yield();
  }
  EXPECT_TRUE(UtilCalled(", 18) -> 0"));
  EXPECT_TRUE(shell::RecordedShellExecutes().empty()) << "rejected (577) before it could start";
}

TEST_F(Zm5_AppInstallationTest, ASilentValueOtherThanOneTakesTheDialog) {
  // The dialog runs on a page from the common module, which the fixture copies but does not load.
  LoadCommonModule();
  size_t shown = 0;
  // The hook closes the dialog as it initialises, so the modal call inside Run returns without a
  // user. Other dialogs on the same template are closed as well but not counted, which ties the
  // count of 1 to the install dialog.
  mfc::testing::DialogInitHook closeDialogs(htmlui::kHtmlDialogTemplate, [&shown](CDialog& dialog) {
    shown += dynamic_cast<ZmDlg_InstallProduct*>(&dialog) != nullptr ? 1 : 0;
    dialog.EndDialog(IDCANCEL);
  });
  ClearJournal();
  Run(u"app:install_from_url(url=https://dl.example.com/setup.exe,silent=2)");
  EXPECT_EQ(shown, 1u);
  EXPECT_FALSE(Journaled("DownloadFile(")) << "the dialog was closed before it downloaded";
}

}  // namespace
