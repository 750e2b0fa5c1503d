// The engine's desktop, shredder, remote-assistance and system requests on the running application.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppDeskRequests.h"
#include "app/object/CTrayWnd.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "com/ClassFactory.h"
#include "com/ClassRegistry.h"
#include "modules/Modules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayCopyData.h"
#include "notify/core/TrayWindowMessages.h"
#include "shell/AppVisibility.h"
#include "shell/ShellObjects.h"
#include "suite/skscan/SkScanExports.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "tools/remoteassistance/testing/RecordingRemoteAssistanceHost.h"
#include "tools/shredder/ZmBehav_Shredder.h"

namespace {

// The size is in bytes and counts the terminator: 18 characters give (18 + 1) * 2 = 38. The text
// is read back with its length given, so that the closing null is compared as well. A null address
// yields a null pointer and size 0, with the same dwData.
TEST(SandmoorCopyDataTest, TheBrowserPageCarriesItsAddressWithTheTerminatorAndTheGadgetNothing) {
  const std::u16string address = u"https://safe.test/";
  const COPYDATASTRUCT browser = app::SandmoorCopyData(address.c_str(), address);
  EXPECT_EQ(browser.dwData, notify::kCopyDataSandmoor);
  EXPECT_EQ(browser.cbData, (address.size() + 1) * 2);
  const auto* carried = static_cast<const char16_t*>(browser.lpData);
  EXPECT_EQ(std::u16string(carried, address.size() + 1), address + u'\0');

  const COPYDATASTRUCT gadget = app::SandmoorCopyData(nullptr, u"");
  EXPECT_EQ(gadget.dwData, notify::kCopyDataSandmoor);
  EXPECT_EQ(gadget.cbData, 0u);
  EXPECT_EQ(gadget.lpData, nullptr);
}

TEST(RemoteAssistanceEventValueTest, TheValueGoesIntoTheHighWordAndTheFlagAddsTwo) {
  struct Case {
    int32_t flag;
    int32_t value;
    LPARAM broadcast;
  };
  // For flag 1 and value 3 the result is 3 * 0x10000 + 2 = 0x30002. Flag 5 adds the same two as
  // flag 1, so the flag counts as yes or no and is not added as a number; 0xFFFF is the largest
  // value that fits the high word.
  const Case cases[] = {{1, 3, 0x30002}, {0, 3, 0x30000}, {1, 0, 2}, {0, 0, 0}, {5, 0xFFFF, 0xFFFF0002}};
  for (const Case& c : cases) {
    EXPECT_EQ(app::RemoteAssistanceEventValue(c.flag, c.value), c.broadcast) << c.flag << " " << c.value;
  }
}

// The answers set by a test outlive the fixture object, so the destructor resets them. Its body
// runs before the member is destroyed, which means that the shell objects still exist at that
// point.
class AppVisibilityTest : public ::testing::Test {
 protected:
  ~AppVisibilityTest() override { shell::ResetAppVisibilityAnswers(); }

  shell::ShellObjects shellObjects_;
};

TEST_F(AppVisibilityTest, TheStateFollowsTheMonitorsModeAndTheLauncher) {
  struct Case {
    MONITOR_APP_VISIBILITY mode;
    HRESULT modeResult;
    BOOL launcher;
    HRESULT launcherResult;
    int32_t state;
  };
  // A visible launcher wins over the monitor's mode, even over an unknown one. A failure of either
  // query makes the state unknown, whatever the other one said: in the last row the launcher is
  // reported visible, but its call failed.
  const Case cases[] = {
      {MAV_NO_APP_VISIBLE, S_OK, FALSE, S_OK, app::kVisibilityDesktop},
      {MAV_NO_APP_VISIBLE, S_OK, TRUE, S_OK, app::kVisibilityLauncher},
      {MAV_APP_VISIBLE, S_OK, FALSE, S_OK, app::kVisibilityFullScreenApp},
      {MAV_APP_VISIBLE, S_OK, TRUE, S_OK, app::kVisibilityLauncher},
      {MAV_UNKNOWN, S_OK, FALSE, S_OK, app::kVisibilityUnknown},
      {MAV_UNKNOWN, S_OK, TRUE, S_OK, app::kVisibilityLauncher},
      {MAV_APP_VISIBLE, E_FAIL, FALSE, S_OK, app::kVisibilityUnknown},
      {MAV_APP_VISIBLE, S_OK, TRUE, E_FAIL, app::kVisibilityUnknown},
  };
  for (const Case& c : cases) {
    shell::SetAppVisibilityAnswer(c.mode, c.modeResult);
    shell::SetLauncherVisibleAnswer(c.launcher, c.launcherResult);
    EXPECT_EQ(app::QueryAppVisibility(), c.state) << c.mode << " " << c.launcher;
  }
}

// Gives the class factory below a type to be made for. It offers no interface, so it could not
// pass for the system's object even if it were created.
class Unavailable final : public com::ComObject<IUnknown> {
 public:
  HRESULT QueryInterface(REFIID, void** object) override { return NoInterface(object); }
};

TEST_F(AppVisibilityTest, WithoutTheSystemsObjectTheStateIsUnknown) {
  // The prepared answer is a visible application, so an unknown state can come only from the
  // failing factory and not from the answer.
  shell::SetAppVisibilityAnswer(MAV_APP_VISIBLE);
  IClassFactory* factory = com::ClassFactory<Unavailable>::Make();
  static_cast<com::ClassFactory<Unavailable>*>(factory)->SetFailure(E_FAIL);
  const com::ClassRegistration registration(CLSID_AppVisibility, factory);
  // The test gives up its own reference as soon as the registration is made and does not use this
  // pointer again. The registration covers the query below, as it lasts until the end of the test.
  factory->Release();
  EXPECT_EQ(app::QueryAppVisibility(), app::kVisibilityUnknown);
}

class Zm5_AppDeskTest : public apptest::Zm5_AppTest {
 protected:
  // A failed assertion in here leaves only this helper, and the calling test goes on.
  void CreateTray() {
    ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
    ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  }
  // Built with the tray icon object before that has a window. Tests that need the window call
  // CreateTray, and the others use the same requests without one.
  AppDeskRequests desk_{*app_, *app_, *app_, app_->TrayIcon()};
};

// The engine's buffer may change once the call returned: the page hears what the engine said at the time.
TEST_F(Zm5_AppDeskTest, ShredderProgressReachesThePageOnTheUiThreadWithItsOwnCopyOfThePath) {
  app_->InitBehaviors();
  CreateTray();
  auto* shredder = dynamic_cast<ZmBehav_Shredder*>(app_->FindBehavior(kShredderBehavior));
  ASSERT_NE(shredder, nullptr);
  char16_t path[] = u"C:\\secret.doc";
  EXPECT_EQ(desk_.OnShredderProgress(ZmBehav_Shredder::kItem, 61900, path), 0u);
  // Overwrites the caller's buffer after the call. The text checked further down still has the old
  // letter, which shows that the request took a copy.
  path[3] = u'X';
  EXPECT_EQ(desk_.OnShredderProgress(ZmBehav_Shredder::kPercent, 40, nullptr), 0u);
  // An unknown kind is answered with 0 like the others and takes part in the count of tasks and
  // broadcasts below.
  EXPECT_EQ(desk_.OnShredderProgress(99, 0, nullptr), 0u);
  EXPECT_EQ(shredder->ItemText(), u"") << "nothing before the UI thread runs the tasks";
  // One idle call for each of the three requests above, since they wait as tasks for the UI
  // thread.
  for (int task = 0; task < 3; ++task) {
    app_->OnIdle(0);
  }
  EXPECT_EQ(shredder->ItemText(), u"C:\\secret.doc");
  EXPECT_EQ(shredder->PercentDone(), 40);
  EXPECT_EQ(desk_.OnShredderProgress(ZmBehav_Shredder::kEnded, 0, nullptr), 0u);
  app_->OnIdle(0);
  // An end reported with the value 0 counts as a failed job, and it also clears the item text.
  EXPECT_EQ(shredder->JobState(), ZmBehav_Shredder::kFailed);
  EXPECT_EQ(shredder->ItemText(), u"");
  // Four requests, four broadcasts: the unknown kind is announced too.
  EXPECT_EQ(TrayEvents(), (std::vector<WPARAM>{28, 28, 28, 28}));
}

TEST_F(Zm5_AppDeskTest, ShredderProgressWithoutThePageIsDropped) {
  CreateTray();
  // InitBehaviors has not been called, so there is no page to find. The engine still gets 0, and
  // the idle call then runs without any broadcast.
  EXPECT_EQ(desk_.OnShredderProgress(ZmBehav_Shredder::kPercent, 10, nullptr), 0u);
  app_->OnIdle(0);
  EXPECT_TRUE(TrayEvents().empty());
}

TEST_F(Zm5_AppDeskTest, RemoteAssistanceEventsAreBroadcastAndItsRequestAnswersThePage) {
  CreateTray();
  EXPECT_EQ(desk_.OnRemoteAssistanceEvent(1, 3), 0u);
  EXPECT_EQ(desk_.OnRemoteAssistanceEnded(), 0u);
  MSG message{};
  std::vector<std::pair<WPARAM, LPARAM>> broadcasts;
  while (PeekMessageW(&message, app_->TrayIcon().GetSafeHwnd(), WM_APP, WM_APP, PM_REMOVE)) {
    broadcasts.emplace_back(message.wParam, message.lParam);
  }
  // Event 1 with value 3 travels as 0x30002. The end sends two messages in this order: 26 with 0,
  // then 27 with 1.
  EXPECT_EQ(broadcasts, (std::vector<std::pair<WPARAM, LPARAM>>{{27, 0x30002}, {26, 0}, {27, 1}}));
}

// Without a tray window there is no question to wait for: the engine hears deny at once.
TEST_F(Zm5_AppDeskTest, AnIncomingConnectionsQuestionGoesToThePageBehaviour) {
  // The starting value 7 is one the request would not write by itself, so it shows whether the
  // answer was touched: it stays when 50 is returned and becomes 0 once the behaviour exists.
  int32_t answer = 7;
  EXPECT_EQ(desk_.OnRemoteAssistanceRequest(1, 2, &answer), 50u) << "no page behaviour yet";
  EXPECT_EQ(answer, 7);
  app_->InitBehaviors();
  EXPECT_EQ(desk_.OnRemoteAssistanceRequest(1, 2, &answer), 0u);
  EXPECT_EQ(answer, 0);
}

// The library is loaded once for the process and kept, so this one test sees it missing and then arriving.
TEST_F(Zm5_AppDeskTest, TheRecycleBinAnswersFiftyEveryTimeWithoutTheLibraryThenTheLibrarysAnswer) {
  // The second round shows that a failed load is answered the same way again; the calls after the
  // copy show that it is also tried again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(desk_.GetRecycleBinInfo(1, 2), 50u);
    EXPECT_EQ(desk_.EmptyRecycleBin(1, 2), 50u);
  }
  std::filesystem::copy_file(ZM_SKSCAN_MODULE, HostProgramFolder() / "kdwSKScan.dll");
  EXPECT_EQ(desk_.GetRecycleBinInfo(3, 4), 0u);
  EXPECT_EQ(desk_.EmptyRecycleBin(5, 6), 0u);
  // This call finds a module only if it is already loaded and never loads it, so a result proves
  // that the requests above brought the library in.
  const HMODULE library = GetModuleHandleW(u"kdwSKScan.dll");
  ASSERT_NE(library, nullptr);
  const auto journal = reinterpret_cast<SkJournal>(GetProcAddress(library, skscan::kJournalExport));
  // The first call, with no buffer, only asks for the size; the second fills the text.
  std::string text(journal(nullptr, 0), '\0');
  journal(text.data(), static_cast<uint32_t>(text.size()));
  EXPECT_NE(text.find("sk_recycleBinInfo(3, 4) -> 0"), std::string::npos) << text;
  EXPECT_NE(text.find("sk_recycleBinEmpty(5, 6) -> 0"), std::string::npos) << text;
}

TEST_F(Zm5_AppDeskTest, APostedCommandIsQueuedOnTheTray) {
  CreateTray();
  EXPECT_EQ(desk_.OnPostCommand(u"app:scan"), 0u);
  MSG message{};
  // Looks without removing and checks only that a command is waiting; its text is not compared.
  EXPECT_TRUE(PeekMessageW(&message, app_->TrayIcon().GetSafeHwnd(), WM_ZM_RUN_QUEUED_COMMAND, WM_ZM_RUN_QUEUED_COMMAND,
                           PM_NOREMOVE));
}

TEST_F(Zm5_AppDeskTest, OnlyARemoteAssistanceStateChangeKeepsItsSessionValue) {
  struct Case {
    LPARAM value;
    bool state;
    int32_t session;
    bool allSessions;
  };
  // The low word decides: 0 and 2 mark a state change, 1 and 3 do not. For 0x12340002 the high
  // word gives session 0x1234 and the 2 sets all sessions, while 0x50003 leaves the session at 0
  // despite its high word.
  const Case cases[] = {
      {0x30000, true, 3, false},  {0x12340002, true, 0x1234, true},  {1, false, 0, false},
      {0x50003, false, 0, false}, {0xFFFF0000, true, 0xFFFF, false},
  };
  remoteassistancetest::RecordingRemoteAssistanceHost host;
  for (const Case& c : cases) {
    // A new behaviour for each row, so that a session value kept from the row before can't hide a
    // missing one.
    ZmBehav_RemoteAssistance assistance(*app_, host);
    EXPECT_EQ(assistance.NoteConnectionState(c.value), c.state) << c.value;
    EXPECT_EQ(assistance.SessionNoticeValue(), c.session) << c.value;
    EXPECT_EQ(assistance.AllSessions(), c.allSessions) << c.value;
  }
}

// The broadcast state reaches the page behaviour through the tray, which later tells the remote-control server
// the session value for sessions that connect elsewhere.
TEST_F(Zm5_AppDeskTest, TheTrayKeepsTheBroadcastSessionValueOnTheRemoteAssistanceBehaviour) {
  app_->InitBehaviors();
  CreateTray();
  auto* assistance = dynamic_cast<ZmBehav_RemoteAssistance*>(app_->FindBehavior(kRemoteAssistanceBehavior));
  ASSERT_NE(assistance, nullptr);
  // Dispatches the messages instead of only reading them, so that the tray's window procedure runs
  // and passes the value on.
  const auto deliver = [this] {
    MSG message{};
    while (PeekMessageW(&message, app_->TrayIcon().GetSafeHwnd(), WM_APP, WM_APP, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  };
  EXPECT_EQ(desk_.OnRemoteAssistanceEvent(1, 0x1234), 0u);
  deliver();
  EXPECT_EQ(assistance->SessionNoticeValue(), 0x1234);
  EXPECT_TRUE(assistance->AllSessions());
  EXPECT_EQ(desk_.OnRemoteAssistanceEnded(), 0u);
  deliver();
  // The end broadcasts 27 with 1, which does not count as a state change, so the earlier value
  // stays.
  EXPECT_EQ(assistance->SessionNoticeValue(), 0x1234) << "the end keeps the value";
}

}  // namespace
