/*
 * Runs the start-up actions one at a time over a test application and a simulated engine, and
 * judges them by the engine's journal, the settings left behind, and the window messages, shell
 * launches and files they cause. The fixture builds a StartUpActions of its own from the
 * application's parts, so a test can call one action without running a whole start. Delayed work
 * sits on pool workers that pause on a clock moved by hand: a test first waits until the worker is
 * paused, then advances the clock. Derived fixtures add the login cookies' files and events, and
 * the push pin's registry key and stats file.
 */
#include "app/object/StartUpActions.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AppAccountPageHost.h"
#include "app/object/AppBrowserCleanupHost.h"
#include "app/object/AppNotifications.h"
#include "app/object/BrowserAddresses.h"
#include "app/object/CTrayWnd.h"
#include "app/object/IpmDomainResolverThread.h"
#include "app/object/LoginCookieEvents.h"
#include "app/object/NamedStep.h"
#include "app/object/OneShotSetting.h"
#include "app/object/PendingSteps.h"
#include "app/object/StartUpWaits.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ForwardingCore.h"
#include "app/object/tests/UiExtensionMethodCalls.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "browser/ZmChromiumMarketWnd.h"
#include "browser/behaviors/ZmBehav_PageAccount.h"
#include "browsercleanup/ZmBehav_BrowserCleanup.h"
#include "crt/Utf.h"
#include "fs/WholeFiles.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDialog.h"
#include "mfc/DialogInitHook.h"
#include "net/WinDns.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "registry/Registry.h"
#include "shell/Shell.h"
#include "suite/crypto/DataProtection.h"
#include "suite/settings/Settings.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/LocalMemory.h"
#include "win32/Waits.h"
#include "win32/Window.h"

namespace {

using apptest::Zm5_AppTest;

// Compared as literal text. If the journal ever spelled the call differently, the rows expecting
// no scan would still pass, and only those expecting one would notice.
constexpr char kQuickScan[] = "StartTask({93876F24-B4F5-4dbc-97B9-762CD8066719}, 0)";

// Moves on by one character after each hit, so overlapping hits count as well: "aa" occurs twice
// in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// What the tray window was asked to show.
struct ToasterRequest {
  std::u16string page;
  std::u16string content;
  int32_t lifeTime;
  BYTE silent;
  bool factory;
};

// A window procedure is a plain function with no fixture to reach, so the requests are kept in a
// static. They outlive a test, which is why the fixture's constructor empties them.
std::vector<ToasterRequest>& ToasterRequests() {
  static std::vector<ToasterRequest> requests;
  return requests;
}

// The remote toasters the tray window was asked for: element and toaster kind.
std::vector<std::pair<WPARAM, LPARAM>>& RemoteToasterRequests() {
  static std::vector<std::pair<WPARAM, LPARAM>> requests;
  return requests;
}

// The procedure the tray window had before CreateTray replaced it. It must be set before
// RecordToasterRequest forwards a message.
WNDPROC& TrayProcedure() {
  static WNDPROC procedure = nullptr;
  return procedure;
}

// Takes notes and then hands every message on to the earlier procedure, so the tray window still
// does its own work and the sender gets the real result.
LRESULT RecordToasterRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x8401) {
    RemoteToasterRequests().emplace_back(wParam, lParam);
  }
  if (message == 0x83E9) {
    // For this message lParam is a pointer to the sender's structure, so the texts are copied out
    // now rather than the pointer being kept for later checks.
    const auto* request = reinterpret_cast<const ZmPopupMessageParams*>(lParam);
    ToasterRequests().push_back({request->templateId.GetString(), request->contentRef.GetString(),
                                 request->lifeTimeSeconds, request->showInSilentMode, request->factory != nullptr});
  }
  return CallWindowProcW(TrayProcedure(), window, message, wParam, lParam);
}

class StartUpActionsTest : public Zm5_AppTest {
 protected:
  // The journal is emptied after the engine is connected, so that the calls made while connecting
  // are not taken for those of an action under test.
  StartUpActionsTest() {
    ToasterRequests().clear();
    RemoteToasterRequests().clear();
    EXPECT_TRUE(app_->ConnectEngine());
    ClearJournal();
    MakeActions();
  }
  // The application goes first: its behaviours use the actions' clean-up host, and its pool's workers pause on the
  // actions' waits until they are stopped.
  ~StartUpActionsTest() override {
    waits_.Stop();
    // The application belongs to a base class, so without this reset it would be destroyed after
    // the members of this class, including the clean-up host its behaviours use.
    app_.reset();
  }

  // The start's actions over the test's application, made as the application makes its own, with pauses of their
  // own and a resolver that has not started.
  void MakeActions() {
    // The actions were given the clean-up host and the resolver, so they go before either is
    // replaced. This matters when a test calls MakeActions a second time.
    actions_.reset();
    cleanupHost_ = std::make_unique<AppBrowserCleanupHost>(*app_, app_->Icons(), app_->Notifications());
    resolver_ = std::make_unique<IpmDomainResolverThread>(app_->IpmRequests().BaseUrl());
    actions_ = std::make_unique<StartUpActions>(StartUpActionParts{.context = *app_,
                                                                   .behaviors = *app_,
                                                                   .folders = *app_,
                                                                   .waits = waits_,
                                                                   .tray = app_->TrayIcon(),
                                                                   .uiExtensions = app_->UiExtensions(),
                                                                   .loginCookies = app_->LoginCookies(),
                                                                   .notifications = app_->Notifications(),
                                                                   .browserCleanup = *cleanupHost_,
                                                                   .resolver = *resolver_,
                                                                   .mainWindow = noMainWindow_});
  }
  // The application's own actions, as the start runs them.
  void RunStartUpStep(std::string_view name) {
    for (const Zm5_App::Step& step : Zm5_App::StartUpSteps()) {
      if (step.name == name) {
        step.Run(*app_);
        return;
      }
    }
    // A renamed step fails here; otherwise the test would go on without having run anything.
    ADD_FAILURE() << "no start-up step " << name;
  }

  void CreateTray() {
    ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
    ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
    // SetWindowLongPtrW returns the procedure it replaces, which is kept for forwarding. Toasters
    // asked for before this point are not recorded, so tests call CreateTray before the action.
    TrayProcedure() = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(app_->TrayIcon().GetSafeHwnd(), GWLP_WNDPROC,
                                                                  reinterpret_cast<LONG_PTR>(&RecordToasterRequest)));
  }
  // Starts from -1, a value no test here expects, so a read that fails shows up as a mismatch
  // instead of passing for 0.
  static int32_t Setting(const char16_t* url) {
    int32_t value = -1;
    kdw::settings::GetProperty(url, &value);
    return value;
  }
  // The assertion returns only from this helper. After a failed write the test is marked as failed
  // but still runs on.
  static void Set(const char16_t* url, int32_t value) { ASSERT_EQ(kdw::settings::SetProperty(url, value), 0u); }
  // Waits, without time passing, until the journal holds the text.
  void AwaitJournal(const std::string& part) const {
    // The loop has no time limit, so wait only for text that a worker already released by the
    // clock is bound to write.
    while (!Contains(Journal(), part)) {
      std::this_thread::yield();
    }
  }
  // The remote-content service's address, so element addresses can be built.
  void ResolveRemoteContentAddress() { apptest::ResolveIpmAddress(*app_); }

  // Members are destroyed in reverse order, so the actions, declared last, go before the waits,
  // the host and the resolver they were given.
  StartUpWaits waits_;
  // No test here fills this pointer: the actions run as in a start that has no main window yet.
  std::unique_ptr<Zm5_MainWnd> noMainWindow_;
  std::unique_ptr<AppBrowserCleanupHost> cleanupHost_;
  std::unique_ptr<IpmDomainResolverThread> resolver_;
  std::unique_ptr<StartUpActions> actions_;
  bool Recorded(const std::string& step) const {
    const std::vector<std::string> steps = app::RecordedPendingSteps();
    return std::find(steps.begin(), steps.end(), step) != steps.end();
  }
};

TEST_F(StartUpActionsTest, TheQuickScanRequestStartsOneScanOnlyOnceItIsCleared) {
  struct Row {
    const char* name;
    int32_t request;
    const char* failing;
    bool scans;
    int32_t after;
  };
  // In the two failing rows the request stays at 1 and no scan starts. Scanning without having
  // cleared the request would repeat the scan at each later start.
  const Row rows[] = {
      {"asked", 1, nullptr, true, 0},
      {"not asked", 0, nullptr, false, 0},
      {"clearing fails", 1, "SetPropertyInt", false, 1},
      {"unreadable", 1, "GetPropertyInt", false, 1},
  };
  for (const Row& row : rows) {
    Set(u"zemrocfg://zemro5/Common/LaunchQuickScanAtStartup", row.request);
    ClearJournal();
    if (row.failing != nullptr) {
      // Injected only after Set has stored the request, so that the failure is left for the action
      // to meet.
      InjectFailure(row.failing, 5);
    }
    actions_->RunQuickScanAtStartup();
    EXPECT_EQ(Count(Journal(), kQuickScan), row.scans ? 1u : 0u) << row.name;
    EXPECT_EQ(Setting(u"zemrocfg://zemro5/Common/LaunchQuickScanAtStartup"), row.after) << row.name;
  }
  // The next start finds the request cleared.
  Set(u"zemrocfg://zemro5/Common/LaunchQuickScanAtStartup", 1);
  ClearJournal();
  actions_->RunQuickScanAtStartup();
  actions_->RunQuickScanAtStartup();
  EXPECT_EQ(Count(Journal(), kQuickScan), 1u);
}

// An engine that answers a write without keeping it.
class ForgetfulCore final : public apptest::ForwardingCore {
 public:
  using apptest::ForwardingCore::ForwardingCore;
  // Reports success but passes nothing on. Reads still reach the engine behind it, so a request of
  // 1 reads back as 1 after being "cleared".
  DWORD SetPropertyInt(LPCWSTR, int32_t) override { return 0; }
};

// Three calls on one setting. The forgetful engine leaves it at 1, so the first call refuses; the
// faithful one then finds that 1, clears it and agrees; the last call finds 0 and refuses again.
TEST_F(StartUpActionsTest, ARequestThatDoesNotReadBackClearedIsNotActedOn) {
  Set(u"zemrocfg://zemro5/Common/LaunchQuickScanAtStartup", 1);
  ForgetfulCore forgetful(*apptest::Context(*app_).Core());
  EXPECT_FALSE(ConsumeOneShotSetting(forgetful, u"zemrocfg://zemro5/Common/LaunchQuickScanAtStartup"));
  apptest::ForwardingCore faithful(*apptest::Context(*app_).Core());
  EXPECT_TRUE(ConsumeOneShotSetting(faithful, u"zemrocfg://zemro5/Common/LaunchQuickScanAtStartup"));
  EXPECT_FALSE(ConsumeOneShotSetting(faithful, u"zemrocfg://zemro5/Common/LaunchQuickScanAtStartup"));
}

TEST_F(StartUpActionsTest, TheStartUpElementIsShownAsItsNumberSays) {
  CreateTray();
  ResolveRemoteContentAddress();
  struct Row {
    int32_t element;
    bool toaster;
    BYTE silent;
    bool launched;
  };
  // Elements 85 and 187 both become toasters and differ only in the silent flag, 1 and 0. Element
  // 42 asks the tray for nothing and is opened as a page by the engine.
  const Row rows[] = {{85, true, 1, false}, {187, true, 0, false}, {42, false, 0, true}};
  for (const Row& row : rows) {
    // Emptied for each row; otherwise the row for 187 would also count the request left by 85 and
    // see two.
    ToasterRequests().clear();
    // The action gets the number as an argument. The setting is stored as well so that the row can
    // see it put back to 0, which keeps the next start from showing the element again.
    Set(u"zemrocfg://zemro5/Common/ShowPElmAtStartup", row.element);
    ClearJournal();
    actions_->ShowRemoteElementAtStartup(row.element);
    const std::string journal = Journal();
    // Fatal on a wrong count, so that the first request is not read from an empty list.
    ASSERT_EQ(ToasterRequests().size(), row.toaster ? 1u : 0u) << row.element;
    if (row.toaster) {
      const ToasterRequest& request = ToasterRequests()[0];
      EXPECT_EQ(request.page, u"IDR_HTM_TASKBAR_POPUP_REMOTE");
      EXPECT_TRUE(request.content.starts_with(u"https://")) << crt::Utf16ToUtf8(request.content);
      EXPECT_EQ(request.lifeTime, 20) << "the blue popups' duration is not set";
      EXPECT_EQ(request.silent, row.silent) << row.element;
      EXPECT_TRUE(request.factory);
    }
    EXPECT_EQ(Contains(journal, "LaunchChrome(1, https://"), row.launched) << row.element;
    EXPECT_EQ(Setting(u"zemrocfg://zemro5/Common/ShowPElmAtStartup"), 0) << row.element;
  }
}

// The stored 7 replaces the 20 seconds seen when nothing is set. The remote address is left
// unresolved, because the request reaches the tray without it and only its duration matters here.
TEST_F(StartUpActionsTest, TheToasterLastsAsLongAsTheBluePopups) {
  CreateTray();
  Set(u"zemrocfg://zemro5/Common/PopupDurationBlue", 7);
  actions_->ShowRemoteElementAtStartup(85);
  ASSERT_EQ(ToasterRequests().size(), 1u);
  EXPECT_EQ(ToasterRequests()[0].lifeTime, 7);
}

TEST_F(StartUpActionsTest, NoElementLeavesTheSettingAlone) {
  Set(u"zemrocfg://zemro5/Common/ShowPElmAtStartup", 0);
  // Set has just named the same setting, so the journal is emptied first. What it holds afterwards
  // comes from the action alone.
  ClearJournal();
  actions_->ShowRemoteElementAtStartup(0);
  EXPECT_FALSE(Contains(Journal(), "ShowPElmAtStartup")) << Journal();
}

// Follows the whole chain of fallbacks. The action's own launch fails, the attempt made for the
// user's browser fails too, and only then is the shell asked, once. Failed launches are journaled
// as well, so the count of two shows that neither attempt was skipped.
TEST_F(StartUpActionsTest, AnElementTheEngineCannotOpenGoesToTheUsersBrowser) {
  ResolveRemoteContentAddress();
  // Its own launch and the one the user's browser tries first.
  InjectFailure("LaunchChrome", 5);
  InjectFailure("LaunchChrome", 5);
  shell::ClearRecordedShellExecutes();
  actions_->ShowRemoteElementAtStartup(42);
  EXPECT_EQ(Count(Journal(), "LaunchChrome(1, https://"), 2u) << Journal();
  const std::vector<shell::ShellExecuteCall> opened = shell::RecordedShellExecutes();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].file.starts_with(u"https://")) << crt::Utf16ToUtf8(opened[0].file);
}

TEST_F(StartUpActionsTest, OnlyWebAddressesAreOpened) {
  shell::ClearRecordedShellExecutes();
  ClearJournal();
  // Besides a file and a script address, a web scheme with nothing after it and an empty address
  // are refused. None of them may reach the shell or the engine.
  for (const char16_t* address : {u"file:///C:/Windows/notepad.exe", u"javascript:alert(1)", u"https://", u""}) {
    OpenInUsersBrowser(*app_, address, true);
    EXPECT_TRUE(shell::RecordedShellExecutes().empty()) << crt::Utf16ToUtf8(address);
  }
  EXPECT_FALSE(Contains(Journal(), "LaunchChrome(")) << Journal();
  // A plain web address does arrive, which shows that the empty lists above mean refusal and not a
  // recorder that records nothing.
  OpenInUsersBrowser(*app_, u"http://www.zemro.com/", false);
  const std::vector<shell::ShellExecuteCall> opened = shell::RecordedShellExecutes();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].file, u"http://www.zemro.com/");
}

// One offer switched on is enough to refresh both: Dropbox is at 1 and Google Drive at 0, yet both
// updates are expected.
TEST_F(StartUpActionsTest, TheCloudOffersAreRefreshedTenMinutesLater) {
  Set(u"zemrocfg://zemro5/Common/ShowDropbox", 1);
  Set(u"zemrocfg://zemro5/Common/ShowGDrive", 0);
  actions_->ScheduleCloudStorageOffers();
  // The worker must be pausing before the clock moves. Time advanced earlier would not count
  // towards its pause, and the wait for the journal below would not end.
  clock_.WaitForWaiters(1);
  // 599999 + 1 = 600000 milliseconds, which is ten minutes. Stopping one short shows that the
  // pause is no shorter than that.
  clock_.Advance(599999);
  clock_.WaitForWaiters(1);
  EXPECT_FALSE(Contains(Journal(), "UpdateGoogleDriveOffer"));
  clock_.Advance(1);
  // Dropbox is expected second, so once its update is there the Google Drive one must be too. If
  // that is missing, find gives npos, the largest value, and the comparison fails.
  AwaitJournal("UpdateDropboxOffer(0)");
  const std::string journal = Journal();
  EXPECT_LT(journal.find("UpdateGoogleDriveOffer(0)"), journal.find("UpdateDropboxOffer(0)"));
}

TEST_F(StartUpActionsTest, NoCloudOfferMeansNoWorker) {
  // A value of 2 counts as no offer, just as 0 does. With no worker in the pool, nothing is left
  // pausing for ten minutes either.
  Set(u"zemrocfg://zemro5/Common/ShowDropbox", 2);
  Set(u"zemrocfg://zemro5/Common/ShowGDrive", 0);
  actions_->ScheduleCloudStorageOffers();
  EXPECT_EQ(apptest::Context(*app_).Tasks().WorkerCount(), 0u);
}

// The clock never moves: the application's end stops its own actions' pause, or the pool's join would never return.
TEST_F(StartUpActionsTest, APausingOfferEndsWithTheApplication) {
  Set(u"zemrocfg://zemro5/Common/ShowGDrive", 1);
  RunStartUpStep("OfferCloudStorage");
  clock_.WaitForWaiters(1);
  app_.reset();
  // Destroying the application has ended the worker, so an update missing now cannot still turn up
  // later.
  EXPECT_FALSE(Contains(Journal(), "UpdateGoogleDriveOffer"));
}

TEST_F(StartUpActionsTest, TheOutroShowsTheStoreAfterFiveSecondsThenTheStatusPage) {
  CreateTray();
  ASSERT_EQ(htmlui::ResourceModules().common.Load(u"CommonRes.dll"), 0u);
  int shown = 0;
  bool flagWhileShown = false;
  // Runs while the dialog is being set up and ends it at once, so its modal loop returns and the
  // test goes on. The open flag has to be read in here, because it is expected to be down again
  // afterwards.
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
    ++shown;
    flagWhileShown = IsAppStoreDialogOpen();
    dialog.EndDialog(IDCANCEL);
  });
  actions_->ShowSetupOutroAsync();
  clock_.WaitForWaiters(1);
  clock_.Advance(4999);
  clock_.WaitForWaiters(1);
  // If the dialog had been queued too early it would open in this call, so shown staying 0 at 4999
  // milliseconds proves the full five seconds.
  apptest::Context(*app_).Tasks().RunOneGuiTask();
  EXPECT_EQ(shown, 0);
  clock_.Advance(1);
  // The worker queues its GUI task some time after the clock has released it, so one call may find
  // nothing yet. The loop keeps running tasks until the hook has seen the dialog.
  while (shown == 0) {
    apptest::Context(*app_).Tasks().RunOneGuiTask();
    std::this_thread::yield();
  }
  EXPECT_TRUE(flagWhileShown);
  EXPECT_FALSE(IsAppStoreDialogOpen());
}

// Both values are read between one opening and one closing of the sandbox configuration, first the
// icon and then the hot key.
TEST_F(StartUpActionsTest, TheDesktopShortcutAndHotKeyComeFromTheSandboxConfiguration) {
  Set(u"zemrocfg://enginesim/State/SandboxLoaded", 1);
  Set(u"zemrocfg://enginesim/State/SandmoorDesktopIcon", 1);
  actions_->ApplySandmoorDesktopSettings();
  const std::string journal = Journal();
  // The result is part of the search text, so only an opening that succeeded is found.
  const size_t open = journal.find("OpenSandboxConfig() -> 0");
  ASSERT_NE(open, std::string::npos) << journal;
  EXPECT_LT(open, journal.find("GetSandmoorDesktopIcon("));
  EXPECT_LT(journal.find("GetSandmoorDesktopIcon("), journal.find("GetSandmoorHotkey("));
  EXPECT_LT(journal.find("GetSandmoorHotkey("), journal.find("CloseSandboxConfig("));
  // Without the sandbox nothing is asked.
  Set(u"zemrocfg://enginesim/State/SandboxLoaded", 0);
  ClearJournal();
  actions_->ApplySandmoorDesktopSettings();
  EXPECT_FALSE(Contains(Journal(), "GetSandmoorDesktopIcon"));
}

// The first call leaves ZemroComCookiesStored at 1. The second finds it there and asks the
// extension for nothing.
TEST_F(StartUpActionsTest, TheWebSiteCookiesAreAskedForOnce) {
  Set(u"zemrocfg://zemro5/Common/ZemroComCookiesStored", 0);
  actions_->ImportZemroComCookiesOnce();
  actions_->ImportZemroComCookiesOnce();
  // The journal is handed over as a function and not as a text, so the helper can read it afresh
  // while the extension's methods are still running.
  const auto commands = apptest::UiExtensionMethodCalls(*app_, [this] { return Journal(); });
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, u"extract_zemro_cookies");
  EXPECT_EQ(commands[0].second, u"zemrocfg://zemro5/Common/ZemroComCookies");
  EXPECT_EQ(Setting(u"zemrocfg://zemro5/Common/ZemroComCookiesStored"), 1);
}

TEST_F(StartUpActionsTest, TheMobileOfferIsMadeOnceWhenAsked) {
  // Here 1 is a request waiting to be met, the reverse of ZemroComCookiesStored, where 1 means the
  // work is done.
  Set(u"zemrocfg://zemro5/Common/InstallMobileSecurity", 1);
  actions_->OfferMobileSecurityOnce();
  actions_->OfferMobileSecurityOnce();
  const auto commands = apptest::UiExtensionMethodCalls(*app_, [this] { return Journal(); });
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, u"install_mobile_security");
  EXPECT_EQ(commands[0].second, u"");
}

TEST_F(StartUpActionsTest, TheCleanupServiceToasterIsShownOnce) {
  CreateTray();
  app_->Notifications().SetTrayReady();
  Set(u"zemrocfg://zemro5/DustRanger/ServiceStartTimeToaster", 1);
  actions_->ShowCleanupServiceToasterOnce();
  actions_->ShowCleanupServiceToasterOnce();
  // The element number and the toaster kind, in the order of the message's wParam and lParam. The
  // first call puts the setting back to 0, so the second adds no further pair.
  const std::vector<std::pair<WPARAM, LPARAM>> startToaster{{185, 16}};
  EXPECT_EQ(RemoteToasterRequests(), startToaster) << "the clean-up service's start toaster, once";
  EXPECT_EQ(Setting(u"zemrocfg://zemro5/DustRanger/ServiceStartTimeToaster"), 0);
}

TEST_F(StartUpActionsTest, TheBrowserCleanupStartsAsFarAsItsComponentsAreInstalled) {
  actions_->StartBrowserCleanup();
  EXPECT_EQ(app_->FindBehavior("ZmBehav_BrowserCleanup"), nullptr);
  // With both values at 0 the components count as installed. Before this, the same action adds no
  // behaviour at all.
  Set(u"zemrocfg://enginesim/Components/zis_cmp_swhealth", 0);
  Set(u"zemrocfg://enginesim/Components/zis_cmp_bpc", 0);
  // The actions were built from the old application's parts, so they go before it, and MakeActions
  // builds new ones once the new application has its engine.
  actions_.reset();
  app_.reset();
  app_ = std::make_unique<Zm5_App>();
  ASSERT_TRUE(app_->ConnectEngine());
  MakeActions();
  actions_->StartBrowserCleanup();
  auto* cleanup = dynamic_cast<browsercleanup::ZmBehav_BrowserCleanup*>(app_->FindBehavior("ZmBehav_BrowserCleanup"));
  ASSERT_NE(cleanup, nullptr);
  EXPECT_TRUE(cleanup->WatcherRunning());
  // Only the watcher stops. The behaviour stays with the application, so the pointer can still be
  // asked afterwards.
  actions_->StopBrowserCleanupWatcher();
  EXPECT_FALSE(cleanup->WatcherRunning());
}

// The login cookies as the UI-extension host leaves them: a protected file and a signalled event each.
class LoginCookiesTest : public StartUpActionsTest {
 protected:
  static std::u16string CookieFile(const char16_t* name) {
    return std::u16string(u"C:\\Users\\user\\AppData\\Roaming\\ZEMRO Software\\Zemro\\") + name;
  }
  // Protects the text as its UTF-16 bytes without a terminator, so 10 characters give 20 bytes of
  // input. The const_cast is needed because DATA_BLOB has no const pointer, although the input is
  // only read.
  void LeaveCookieFile(const char16_t* name, const std::u16string& json) const {
    DATA_BLOB in{static_cast<DWORD>(json.size() * sizeof(char16_t)),
                 reinterpret_cast<BYTE*>(const_cast<char16_t*>(json.data()))};
    DATA_BLOB out{0, nullptr};
    ASSERT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    // Built with an explicit length, because protected bytes may contain zeros. The copy also
    // allows the system's buffer to be freed straight away, which is the caller's duty.
    const std::string blob(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    ASSERT_TRUE(fs::ReplaceWholeFile(CookieFile(name), blob));
  }
  // A named event exists only while some handle to it is open, so false means that every holder
  // has closed it. The tests use this to learn whether an import let go of its events; on success
  // the event is also signalled.
  static bool SignalEvent(const char16_t* name) {
    const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (event == nullptr) {
      return false;
    }
    SetEvent(event);
    CloseHandle(event);
    return true;
  }
  static std::vector<std::string> CookieNames() {
    class Collector final : public CefCookieVisitor {
     public:
      bool Visit(const CefCookie& cookie, int, int, bool&) override {
        names.push_back(cookie.name.ToString());
        // Returning true asks for the next cookie; false would end the visit after the first.
        return true;
      }
      std::vector<std::string> names;
      IMPLEMENT_REFCOUNTING(Collector);
    };
    // This reference keeps the visitor alive after the cookie manager has let go of it, so its
    // names can still be read.
    CefRefPtr<Collector> collector(new Collector);
    EXPECT_TRUE(CefCookieManager::GetGlobalManager()->VisitAllCookies(collector.get()));
    // The visit runs as queued browser work. Without this call the list would be returned before
    // the cookies had been visited.
    webview::fake::RunUntilIdle();
    return collector->names;
  }
};

TEST_F(LoginCookiesTest, EachCommandGetsItsEventNameATabAndItsFile) {
  actions_->ImportLoginCookies();
  // Each method runs on a thread of its own, so they reach the engine in any order.
  auto commands = apptest::UiExtensionMethodCalls(*app_, [this] { return Journal(); });
  std::sort(commands.begin(), commands.end());
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].first, u"extract_facebook_cookies");
  EXPECT_EQ(commands[0].second, u"Local\\FacebookLoginCookiesWaitEvent\t" + CookieFile(u"uicred1.dat"));
  EXPECT_EQ(commands[1].first, u"extract_googleplus_cookies");
  EXPECT_EQ(commands[1].second, u"Local\\GooglePlusLoginCookiesWaitEvent\t" + CookieFile(u"uicred2.dat"));
}

TEST_F(LoginCookiesTest, TheAccountPageAttachedTwiceImportsOnceAndEachEventIsClosedOnce) {
  actions_->ImportLoginCookies();
  // The two files use different shapes, an array of cookies and an object whose members are
  // cookies, and the import has to read both.
  LeaveCookieFile(u"uicred1.dat", u"[{\"host\":\"my.zemro.com\",\"path\":\"/\",\"name\":\"first\"}]");
  LeaveCookieFile(u"uicred2.dat", u"{\"a\":{\"host\":\"my.zemro.com\",\"path\":\"/\",\"name\":\"second\"}}");
  // Both events are signalled before the page is attached, so the import finds both answers ready
  // and has nothing to wait for.
  ASSERT_TRUE(SignalEvent(u"Local\\FacebookLoginCookiesWaitEvent"));
  ASSERT_TRUE(SignalEvent(u"Local\\GooglePlusLoginCookiesWaitEvent"));
  CefSettings settings;
  ASSERT_TRUE(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
  AppAccountPageHost host(*app_, *app_, app_->LoginCookies());
  ZmBehav_PageAccount page(host);
  page.attached(nullptr);
  webview::fake::RunUntilIdle();
  std::vector<std::string> names = CookieNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(SignalEvent(u"Local\\FacebookLoginCookiesWaitEvent")) << "the import closed its events";
  // New events of a second request stay with the application: the second attach imports nothing.
  actions_->ImportLoginCookies();
  page.attached(nullptr);
  webview::fake::RunUntilIdle();
  EXPECT_TRUE(SignalEvent(u"Local\\FacebookLoginCookiesWaitEvent"));
  // Exit closes only those.
  app_->LoginCookies().CloseRemaining();
  EXPECT_FALSE(SignalEvent(u"Local\\FacebookLoginCookiesWaitEvent"));
  EXPECT_FALSE(SignalEvent(u"Local\\GooglePlusLoginCookiesWaitEvent"));
  CefShutdown();
}

TEST_F(LoginCookiesTest, AnImportTheBrowserCannotRunStillClosesItsEvents) {
  actions_->ImportLoginCookies();
  // This test never initialises CEF, so there is no browser to take the cookies. The import must
  // still count as started and close both events, or their handles would stay open until exit.
  app_->LoginCookies().ImportFromFiles(apptest::Browser(*app_).GetAppDataFolder());
  EXPECT_TRUE(app_->LoginCookies().ImportStarted());
  EXPECT_FALSE(SignalEvent(u"Local\\FacebookLoginCookiesWaitEvent"));
  EXPECT_FALSE(SignalEvent(u"Local\\GooglePlusLoginCookiesWaitEvent"));
}

// The push pin's stats file as the UI-extension host reads it.
class PushPinTest : public StartUpActionsTest {
 protected:
  // An installation names its program folder and has its set-up folder; the stats file is written into it,
  // never creating it.
  PushPinTest() {
    HKEY key = nullptr;
    const std::u16string folder = apptest::kProgramFolder;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value is in bytes and includes the terminator, so a folder of 10
    // characters is stored as 22 bytes.
    EXPECT_EQ(RegSetValueExW(key, u"ProgramFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::filesystem::create_directories(StatsPath().parent_path());
  }
  static std::filesystem::path StatsPath() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(std::u16string(apptest::kProgramFolder) + u"\\Setup\\Stats.ini", host), 0u);
    return host;
  }
  // A file that does not exist reads as an empty text, which the time-out test relies on after
  // removing it.
  std::string StatsText() const {
    std::ifstream file(StatsPath());
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  static int64_t LastRefresh() {
    int64_t value = -1;
    kdw::settings::GetProperty(u"zemrocfg://zemro5/Common/CanInstallMobileSecurityLastRefresh", &value);
    return value;
  }
  static void SetLastRefresh(int64_t value) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/CanInstallMobileSecurityLastRefresh", value), 0u);
  }
  // Stores the answer before signalling, because the worker goes on as soon as the event is set
  // and could otherwise read the old value. The event exists only after RefreshPushPinState has
  // been called.
  static void Answer(int32_t refreshed) {
    Set(u"zemrocfg://zemro5/Common/CanInstallMobileSecurityRefreshed", refreshed);
    const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, u"Local\\RefreshPuhpinWaitEvent");
    ASSERT_NE(event, nullptr);
    SetEvent(event);
    CloseHandle(event);
  }
  // The worker has ended its wait once it has closed the event, the only handle to it.
  static void AwaitWorkerEnd() {
    for (HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, u"Local\\RefreshPuhpinWaitEvent"); event != nullptr;
         event = OpenEventW(SYNCHRONIZE, FALSE, u"Local\\RefreshPuhpinWaitEvent")) {
      // Closed again at once: a handle kept here would itself keep the event alive, and the loop
      // would never see it gone.
      CloseHandle(event);
      std::this_thread::yield();
    }
  }
  // Read once for each test, so that all ages are counted from the same moment and the stored
  // refresh time can be compared exactly.
  const int64_t now_ = _time64(nullptr);
};

TEST_F(PushPinTest, ARefreshWithinSevenDaysDoesNothing) {
  // Six days are 518400 seconds, below the limit of 604800. The stored time must not move either,
  // or frequent starts would put off the next refresh for ever.
  SetLastRefresh(now_ - 6 * 86400);
  actions_->RefreshPushPinState();
  EXPECT_TRUE(apptest::UiExtensionMethodCalls(*app_, [this] { return Journal(); }).empty());
  EXPECT_EQ(LastRefresh(), now_ - 6 * 86400);
}

TEST_F(PushPinTest, AnOlderRefreshAsksAgainAndASignalledYesWritesFour) {
  SetLastRefresh(now_ - 8 * 86400);
  actions_->RefreshPushPinState();
  // Checked before any answer is given: the time is stored when the question is asked, so an
  // unanswered one also counts as a refresh.
  EXPECT_EQ(LastRefresh(), now_);
  const auto commands = apptest::UiExtensionMethodCalls(*app_, [this] { return Journal(); });
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, u"can_install_mobile_security");
  EXPECT_EQ(commands[0].second,
            u"Local\\RefreshPuhpinWaitEvent\tzemrocfg://zemro5/Common/CanInstallMobileSecurityRefreshed");
  Answer(1);
  AwaitWorkerEnd();
  // Where the product environment reads it back at the next start.
  EXPECT_TRUE(Contains(StatsText(), "[State]"));
  EXPECT_TRUE(Contains(StatsText(), "PushPin=4"));
}

TEST_F(PushPinTest, ASignalledNoWritesZeroAndATimeOutWritesNothing) {
  actions_->RefreshPushPinState();
  Answer(0);
  AwaitWorkerEnd();
  EXPECT_TRUE(Contains(StatsText(), "PushPin=0"));
  // Removes the 0 written by the first half, so that the last check can only find what the second
  // half wrote.
  std::filesystem::remove(StatsPath());
  // The first refresh stored the current time, so without going back to 0 the second would fall
  // within seven days and ask nothing.
  SetLastRefresh(0);
  actions_->RefreshPushPinState();
  clock_.WaitForWaiters(1);
  clock_.Advance(5000);
  AwaitWorkerEnd();
  EXPECT_FALSE(Contains(StatsText(), "PushPin"));
}

}  // namespace
