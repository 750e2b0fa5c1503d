/*
 * Tests product installation through ProductInstallations, either by calling Run directly for its
 * exit code or by calling Start and waiting until Running turns false. The simulated engine
 * supplies the tool's exit code and keeps a journal, and the tests read the tool's command line
 * and the browser launches from it. A test clears the journal just before the step it looks at,
 * because setup and earlier steps write to it too. The second fixture adds registry keys, folders
 * and a setup.ini, so that page addresses and the kept brand in Offers.ini can be checked as well.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/TaskPool.h"
#include "app/object/CTrayWnd.h"
#include "app/object/IpmDomainResolver.h"
#include "app/object/PartnerOffers.h"
#include "app/object/ProductInstallations.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/OfferToolTesting.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "crt/Lock.h"
#include "crt/Utf.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"
#include "net/WinDns.h"
#include "notify/core/CSystemTray.h"
#include "registry/Registry.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "shell/MachineObjects.h"
#include "suite/util/UtilControl.h"
#include "tools/offering/Dropbox.h"
#include "tools/offering/Product.h"
#include "tools/offering/ProductManager.h"
#include "win32/FileMapping.h"
#include "win32/UniqueHandle.h"
#include "win32/Waits.h"
#include "win32/testing/MessagePump.h"

namespace {

// Fixture that owns its own ProductInstallations. It starts without admin rights, with tool exit
// code 0 and with no offers set up; a test that needs a product manager calls Offers().SetUp or
// Offers().Use itself.
class Zm5_AppInstallProductTest : public apptest::Zm5_AppTest {
 protected:
  Zm5_AppInstallProductTest() {
    // The engine has to be connected first, because SetToolExitCode writes its value through the
    // engine's Core interface.
    EXPECT_TRUE(app_->ConnectEngine());
    suite::util::SetAdmin(false);
    SetToolExitCode(0);
    apptest::InstallOfferTool();
  }
  ~Zm5_AppInstallProductTest() override {
    // An installation started by a test may still be using installations_, lock_ and the
    // application. Waiting here, before any member is destroyed, keeps them alive until it has
    // ended, even when a failed ASSERT left the test early.
    WaitForTheInstallation();
    suite::util::SetAdmin(false);
  }

  // Sets what the simulated tool run returns until the next call. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void SetToolExitCode(int32_t code) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://enginesim/State/RunProcessExitCode", code),
              0u);
  }
  // Calls Run instead of Start, so the result comes back as a return value and the journal is
  // complete when the call returns.
  DWORD Install(const ParamMap& parameters) { return installations_.Run(&parameters); }
  // Counts overlapping matches too, since the search moves on by one character: "aa" is found
  // twice in "aaa".
  size_t Count(const std::string& text, const std::string& part) const {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }
  // Spins without a time limit and serves no messages or GUI tasks, so an installation that needed
  // the UI thread would hang the test here.
  void WaitForTheInstallation() {
    while (installations_.Running()) {
      std::this_thread::yield();
    }
  }

  // Declared before installations_, whose initializer takes it. Members are built in declaration
  // order and destroyed in reverse, so the lock outlives its user.
  crt::Mutex lock_;
  // Made as the application makes its own, on the application's tray window and offers.
  ProductInstallations installations_{*app_, app_->TrayIcon(), app_->Offers(), lock_};
};

// A null parameter map ends the run with code 160, and this early exit must also leave the object
// marked as not running.
TEST_F(Zm5_AppInstallProductTest, WithoutParametersTheThreadAnswers160AndIsFreeForTheNext) {
  EXPECT_EQ(installations_.Run(nullptr), 160u);
  EXPECT_FALSE(installations_.Running());
}

// In both cases the answer is 0, the same as for a successful run, so only the absence of
// RunProcess in the journal shows that nothing was installed.
TEST_F(Zm5_AppInstallProductTest, WithoutAManagerOrForAnotherNameNothingIsInstalled) {
  for (const char16_t* name : {u"chrome", u"Dropbox", u"skydrive", u""}) {
    ClearJournal();
    EXPECT_EQ(Install({{u"product", name}, {u"silentInstall", u"1"}}), 0u);
    EXPECT_FALSE(Contains(Journal(), "RunProcess(")) << Journal();
  }
  // With the offers set up, only the name can stop the run. "Dropbox" with a capital still starts
  // nothing, while the table of the next test installs "dropbox", so names are compared with their
  // case.
  app_->Offers().SetUp(apptest::kProgramFolder);
  ClearJournal();
  EXPECT_EQ(Install({{u"product", u"Dropbox"}, {u"silentInstall", u"1"}}), 0u);
  EXPECT_FALSE(Contains(Journal(), "RunProcess(")) << Journal();
}

TEST_F(Zm5_AppInstallProductTest, TheToolRunsThroughTheEngineForAUserWithTheBrandAndAnswersItsExitCode) {
  app_->Offers().SetUp(apptest::kProgramFolder);
  // Each row gives the parameters, the exit code the tool is made to return, and text that must or
  // must not be in the journal. A missing or rejected brand falls back to KWTP: "A /x" has a space
  // and a slash, and the last gtoolbar brand has 17 letters, one too many. Only the value "1" of
  // makeDefaultBrowser adds -default.
  const struct {
    ParamMap parameters;
    int32_t exitCode;
    std::vector<std::string> inJournal;
    std::vector<std::string> notInJournal;
  } rows[] = {
      {{{u"product", u"gtoolbar"}}, 5, {"(4, -installGToolbar -bc=KWTP -bc=KWTP)"}, {"LaunchChrome(", "Dropbox"}},
      {{{u"product", u"gtoolbar"}, {u"brandCode", u"AB12cd"}}, 0, {"-bc=AB12cd -bc=AB12cd"}, {}},
      // Anything but 1 to 16 letters or digits would go onto the tool's command line as it is.
      {{{u"product", u"gtoolbar"}, {u"brandCode", u"A /x"}}, 0, {"-bc=KWTP"}, {"/x"}},
      {{{u"product", u"gtoolbar"}, {u"brandCode", u"ABCDEFGHIJKLMNOPQ"}}, 0, {"-bc=KWTP"}, {}},
      {{{u"product", u"dropbox"}},
       7,
       {"(4, -downloadDropbox -bc=KWTP -bc=KWTP)", "UpdateDropboxOffer(1)"},
       {"LaunchChrome("}},
      {{{u"product", u"chrome"}, {u"makeDefaultBrowser", u"1"}},
       0,
       {"(4, -installChrome -bc=KWTP -bc=KWTP -default)", "LaunchChrome(1"},
       {}},
      {{{u"product", u"chrome"}, {u"makeDefaultBrowser", u"2"}},
       0,
       {"(4, -installChrome -bc=KWTP -bc=KWTP)"},
       {"-default"}},
      // The reactivation tells the tool the brand of the installed browser, none here.
      {{{u"product", u"chrome-reactivate"}, {u"brandCode", u"AB12cd"}},
       3,
       {"(4, -setReactivation -fromCompleteDialog -bc=ZMCB)", "LaunchChrome(1"},
       {"-installChrome", "AB12cd"}},
  };
  for (const auto& row : rows) {
    SetToolExitCode(row.exitCode);
    ClearJournal();
    // The rows are const, so silentInstall is added to a copy. It keeps the progress dialog out of
    // every row.
    ParamMap parameters = row.parameters;
    parameters.Set(u"silentInstall", u"1");
    EXPECT_EQ(Install(parameters), static_cast<DWORD>(row.exitCode)) << Journal();
    const std::string journal = Journal();
    // Shows that the tool ran at all; without this a row's forbidden texts could be absent merely
    // because nothing was started.
    EXPECT_TRUE(Contains(journal, "RunProcess(4, -")) << journal;
    for (const std::string& part : row.inJournal) {
      EXPECT_TRUE(Contains(journal, part)) << part << "\n" << journal;
    }
    for (const std::string& part : row.notInJournal) {
      EXPECT_FALSE(Contains(journal, part)) << part << "\n" << journal;
    }
  }
}

TEST_F(Zm5_AppInstallProductTest, TheBrandGivenToOneInstallationStaysOutOfTheOfferChecks) {
  app_->Offers().SetUp(apptest::kProgramFolder);
  EXPECT_EQ(Install({{u"product", u"gtoolbar"}, {u"brandCode", u"PARTNER"}, {u"silentInstall", u"1"}}), 0u);
  // The installation itself writes -bc=PARTNER to the journal, so that has to go before the offer
  // check is looked at.
  ClearJournal();
  DWORD reason = 0;
  app_->Offers().ShouldDisplayOfferForProduct(u"gtoolbar", reason);
  EXPECT_FALSE(Contains(Journal(), "PARTNER")) << Journal();
}

// Each finished dropbox run writes UpdateDropboxOffer(1) once, so a count of 2 shows that both
// starts really ran and that the second was not turned away.
TEST_F(Zm5_AppInstallProductTest, OneInstallationRunsAtATimeAndItsEndFreesTheNextStart) {
  app_->Offers().SetUp(apptest::kProgramFolder);
  const ParamMap parameters{{u"product", u"dropbox"}, {u"silentInstall", u"1"}};
  ClearJournal();
  ASSERT_TRUE(installations_.Start(parameters));
  WaitForTheInstallation();
  ASSERT_TRUE(installations_.Start(parameters));
  WaitForTheInstallation();
  EXPECT_EQ(Count(Journal(), "UpdateDropboxOffer(1)"), 2u) << Journal();
}

TEST_F(Zm5_AppInstallProductTest, TheClientsDownloadReportsItsProgressThroughTheToolsSharedMemory) {
  app_->Offers().SetUp(apptest::kSetupFolder);
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(
                u"zemrocfg://enginesim/State/OfferToolDownloadDropboxProgress", 250),
            0u);
  const shell::MachineObjects machine;
  // Held here, as the page that follows the download holds it while the tool runs.
  const win32::UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4,
                                                       kdw::offering::kOfferToolProgressMapping));
  // The mapping is four bytes, one DWORD, backed by the paging file. A named mapping disappears
  // with its last handle, so this one must stay open until the progress has been read below.
  ASSERT_TRUE(mapping);
  EXPECT_EQ(Install({{u"product", u"dropbox"}, {u"silentInstall", u"1"}}), 0u);
  // A new manager has no memory of the installation, so the percentage it reports can only come
  // from the shared memory.
  auto manager = kdw::offering::CreateProductManager();
  // The result is not needed. The call makes the product in this manager, so that FindProduct
  // below can find it.
  manager->GetProduct(kdw::offering::kCloudStorageProduct);
  DWORD percent = 0;
  ASSERT_TRUE(manager->FindProduct(kdw::offering::kCloudStorageProduct)->GetProgress(percent));
  EXPECT_EQ(percent, 100u) << "250 written, capped";
}

// A manager is present, but GetProduct was never called on it, so it holds no products. That gives
// 1168, Windows' ERROR_NOT_FOUND, whereas having no manager at all gives 0.
TEST_F(Zm5_AppInstallProductTest, AProductTheManagerNeverMadeIsNotFound) {
  app_->Offers().Use(kdw::offering::CreateProductManager());
  for (const char16_t* name : {u"chrome", u"gtoolbar", u"dropbox"}) {
    ClearJournal();
    EXPECT_EQ(Install({{u"product", name}, {u"silentInstall", u"1"}}), 1168u) << crt::Utf16ToUtf8(name);
    EXPECT_FALSE(Contains(Journal(), "RunProcess(")) << Journal();
  }
  // The error path also has to free the object for the next installation.
  EXPECT_FALSE(installations_.Running());
}

// An installation the suite's environment knows, with the remote-content service's address resolved.
class Zm5_AppBrowserInstallTest : public Zm5_AppInstallProductTest {
 protected:
  // The base constructor has already connected the engine. Registry values, folders and setup.ini
  // are all written before Offers().SetUp, which comes last so that it finds the finished
  // environment.
  Zm5_AppBrowserInstallTest() {
    apptest::ResolveIpmAddress(*app_);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetText(key, u"ProgramFolder", apptest::kProgramFolder);
    SetText(key, u"DataFolder", kDataFolder);
    SetText(key, u"SetupFolder", std::u16string(apptest::kProgramFolder) + u"\\setup");
    RegCloseKey(key);
    std::filesystem::create_directories(Host(apptest::kProgramFolder) / "setup");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the offers are set up.
    std::ofstream(Host(apptest::kProgramFolder) / "setup" / "setup.ini") << "[Common]\r\nEdition=3\r\n";
    std::filesystem::create_directories(Host(kDataFolder));
    app_->Offers().SetUp(apptest::kProgramFolder);
  }

  static constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";

  // Registry sizes are in bytes and a REG_SZ value includes its terminating null: "ZMDC" is stored
  // as (4 + 1) * 2 = 10 bytes.
  static void SetText(HKEY key, const char16_t* name, const std::u16string& value) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
  }
  // Maps a Windows path to the place in the host's file system that stands for it. If the mapping
  // fails, the test is marked as failed and the returned path may be empty.
  static std::filesystem::path Host(const std::u16string& path) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }
  // Returns the whole file with its line ends, or an empty string when the file does not exist, so
  // "" in a test means that no brand was kept.
  static std::string OffersIni() {
    std::ifstream in(Host(std::u16string(kDataFolder) + u"\\Offers.ini"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Lets BuildIpmRequestUrl make the expected address, so the tests name only the element number.
  static std::string RequestAddress(int32_t element) {
    std::u16string url;
    EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
    return crt::Utf16ToUtf8(url);
  }
};

TEST_F(Zm5_AppBrowserInstallTest, AReactivationKeepsTheBrandItToldTheToolAndEachOperationOpensItsOwnPage) {
  // If both elements gave the same address, the rows below could not tell which page was opened.
  ASSERT_NE(RequestAddress(139), RequestAddress(169));
  const struct {
    const char16_t* product;
    int32_t element;
    const char* offers;
  } rows[] = {
      {u"chrome", 169, ""},
      {u"chrome-reactivate", 139, "[GoogleChrome]\r\nBrandCode=ZMCB\r\n"},
  };
  // The order of the rows matters: the plain installation must leave Offers.ini empty, which could
  // not be seen once the reactivation had written its brand. The brand kept is ZMCB, the one told
  // to the tool, not the INSTALL1 passed in.
  for (const auto& row : rows) {
    ClearJournal();
    EXPECT_EQ(Install({{u"product", row.product}, {u"brandCode", u"INSTALL1"}, {u"silentInstall", u"1"}}), 0u);
    EXPECT_TRUE(Contains(Journal(), "LaunchChrome(1, " + RequestAddress(row.element) + ") -> ")) << row.element << "\n"
                                                                                                 << Journal();
    EXPECT_EQ(OffersIni(), row.offers);
  }
}

TEST_F(Zm5_AppBrowserInstallTest, TheToolRunsForTheDefaultBrowserInstallAndTheReactivationsBrandIsKept) {
  // A browser of the suite's own distribution is installed, so the reactivation reports it as such.
  HKEY key = nullptr;
  // KEY_WOW64_32KEY puts the key into the 32-bit registry view. With the brand ZMDC found there,
  // the reactivation reports ZMCA instead of the ZMCB used when no browser is installed.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"Software\\Google\\Update\\ClientState\\{8A69D345-D564-463C-AFF1-A69D9E530F96}", 0,
                            nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  SetText(key, u"brand", u"ZMDC");
  RegCloseKey(key);
  // Makes the simulated tool leave this offer state behind when it installs the browser; the end
  // of the test reads it back.
  ASSERT_EQ(
      apptest::Context(*app_).Core()->SetPropertyString(u"zemrocfg://enginesim/State/OfferToolInstallChromeOffers",
                                                        u"OfferType=1;ProductInstallTried=1;InstallReturn=0"),
      0u);
  EXPECT_EQ(Install({{u"product", u"chrome"}, {u"makeDefaultBrowser", u"1"}, {u"silentInstall", u"1"}}), 0u);
  EXPECT_EQ(Install({{u"product", u"chrome-reactivate"}, {u"silentInstall", u"1"}}), 0u);
  const std::string journal = Journal();
  EXPECT_TRUE(Contains(journal, "RunProcess(4, -installChrome -bc=KWTP -bc=KWTP -default) -> 0")) << journal;
  EXPECT_TRUE(Contains(journal, "RunProcess(4, -setReactivation -fromCompleteDialog -bc=ZMCA) -> 0")) << journal;
  EXPECT_EQ(OffersIni(), "[GoogleChrome]\r\nBrandCode=ZMCA\r\n");
  // Reads the state with a manager that took no part in the installations, so InstallTried can
  // only come from what LoadOffers finds in the setup folder.
  auto manager = kdw::offering::CreateProductManager();
  manager->GetProduct(kdw::offering::kBrowserProduct);
  ASSERT_TRUE(manager->LoadOffers(std::u16string(apptest::kProgramFolder) + u"\\setup")) << "the tool's own state";
  EXPECT_TRUE(manager->FindProduct(kdw::offering::kBrowserProduct)->InstallTried());
}

TEST_F(Zm5_AppInstallProductTest, TheProgressDialogOpensAndClosesOnTheUiThreadWhichTheInstallationNeverWaitsFor) {
  htmlui::UiResourceModules& modules = htmlui::ResourceModules();
  ASSERT_EQ(modules.common.Load((std::u16string(apptest::kProgramFolder) + u"\\CommonRes.dll").c_str()), 0u);
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  // Counted after the owner and tray windows exist, so that a difference comes from the progress
  // dialog alone.
  const size_t before = app_->HtmlWindows().size();
  // Nothing here serves the UI thread's messages or tasks while the thread runs: a thread that waited for the
  // UI thread would never end.
  ASSERT_TRUE(installations_.Start({{u"product", u"dropbox"}}));
  WaitForTheInstallation();
  EXPECT_EQ(app_->HtmlWindows().size(), before);
  // The installation has left two GUI tasks behind, one that opens the dialog and one that closes
  // it. They run one at a time so the open dialog can be seen in between, and the pending messages
  // are then dispatched to finish the closing.
  apptest::Context(*app_).Tasks().RunOneGuiTask();
  EXPECT_EQ(app_->HtmlWindows().size(), before + 1) << "the dialog opens";
  apptest::Context(*app_).Tasks().RunOneGuiTask();
  win32::testing::DispatchPending();
  EXPECT_EQ(app_->HtmlWindows().size(), before) << "and closes once the installation is over";
}

TEST_F(Zm5_AppInstallProductTest, ASilentInstallationShowsNoProgressDialog) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  const size_t before = app_->HtmlWindows().size();
  ASSERT_TRUE(installations_.Start({{u"product", u"dropbox"}, {u"silentInstall", u"1"}}));
  WaitForTheInstallation();
  // Gives a dialog the same chance to open as in the test above, so the unchanged window count is
  // not just a task still waiting.
  apptest::Context(*app_).Tasks().RunOneGuiTask();
  win32::testing::DispatchPending();
  EXPECT_EQ(app_->HtmlWindows().size(), before);
}

}  // namespace
