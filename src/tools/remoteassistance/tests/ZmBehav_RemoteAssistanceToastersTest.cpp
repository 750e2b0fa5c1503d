// The connection toasters of the computer whose screen is shared: the toaster shown while a helper is connected
// with its end-session hot key, the incoming connection's question and its answer, and the end of remote control.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RemoteAssistanceTestSupport.h"
#include "crt/Clock.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "modules/SystemModules.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "win32/HotKeys.h"
#include "win32/Sessions.h"

namespace remoteassistancetest {
namespace {

constexpr UINT kAltShift = MOD_ALT | MOD_SHIFT;
constexpr UINT kEndKey = 0x23;
// Any number other than the session the tests run in would do, since it only stands for a foreign
// session in the injected notices.
constexpr DWORD kOtherSession = 7;

// What the VNC module of the suite was told.
struct VncServer {
  // Both functions are static so that they can be handed over as plain function pointers of a
  // module's exports. Their journal is therefore shared by all tests of the suite, and the fixture
  // empties it before each one.
  static int32_t Stopped(int32_t session) {
    const std::lock_guard guard(lock);
    calls.push_back("stopped " + std::to_string(session));
    return 0;
  }
  static int32_t StoppedAllSessions() {
    const std::lock_guard guard(lock);
    calls.emplace_back("stopped all sessions");
    return 0;
  }
  static inline std::mutex lock;
  static inline std::vector<std::string> calls;
};

class RemoteAssistanceToastersTest : public RemoteAssistanceTest {
 protected:
  // The tray, the popup window and the two page texts are in the host before Start(). The two %d
  // of the second text take the numbers given to ShowSlaveConnectionToaster, so 3 and 4 give
  // "Request 3 for session 4".
  RemoteAssistanceToastersTest() {
    host_.tray = Steps::MakeWindow();
    host_.popupWindow = Steps::MakeWindow();
    host_.pool[u"toaster_remote_connection_master"] = u"<p>Connected</p>";
    host_.pool[u"toaster_remote_connection_slave"] = u"<p>Request %d for session %d</p>";
    VncServer::calls.clear();
    Start();
  }
  // Some tests end with the toaster still open, so the hot key and the session notices are given
  // back here. This comes before the windows are destroyed because both calls name the tray by its
  // handle.
  ~RemoteAssistanceToastersTest() override {
    UnregisterHotKey(host_.tray, kRaEndSessionHotKey);
    WTSUnRegisterSessionNotification(host_.tray);
    DestroyWindow(host_.tray);
    DestroyWindow(host_.popupWindow);
  }
  // Whether the tray hears session changes of sessions other than this one.
  bool HearsOtherSessions() { return win32::InjectSessionChange(WTS_REMOTE_CONNECT, kOtherSession) > 0; }
  // The question blocks its caller until it is answered, so it runs on a thread of its own. The
  // thread writes through the reference: the variable must outlive it and is read only after the
  // join.
  std::thread Ask(int32_t& answer) {
    return std::thread([this, &answer] { EXPECT_EQ(assistance_->ShowSlaveConnectionToaster(3, 4, &answer), 0u); });
  }
  // Sends the command a popup's button would send, with the window it came from. The handler
  // returns false in each use here, whether the answer was taken or ignored, so tests must look at
  // the question itself for the effect.
  void Say(const char16_t* word, ZmHtm_Base* window) {
    ZmHtm_Command command(std::u16string(u"behavior:ZmBehav_RemoteAssistance:") + word, nullptr, window);
    EXPECT_FALSE(assistance_->OnConnectionAnswer(command));
  }

  Steps steps_;
};

TEST_F(RemoteAssistanceToastersTest, TheConnectionToasterIsShownOnceAndTakesTheHotKey) {
  assistance_->ShowMasterConnectionToaster(kRaConnectedByEngineTitle);
  ASSERT_EQ(host_.toasters.size(), 1u);
  const RecordingRemoteAssistanceHost::Toaster& toaster = host_.toasters[0];
  EXPECT_EQ(toaster.text, u"<p>Connected</p>");
  EXPECT_EQ(toaster.title, u"Remote control: your computer is shared");
  EXPECT_EQ(toaster.page, u"IDR_HTM_TASKBAR_POPUP_REMOTE_CONTROL");
  EXPECT_EQ(toaster.owner, kRaConnectionToasterOwner);
  EXPECT_EQ(toaster.lifeTime, 0) << "it stays until closed";
  EXPECT_TRUE(win32::PressHotKey(kAltShift, kEndKey));
  // No connection state was noted before, so the tray has been registered for its own session at
  // most.
  EXPECT_FALSE(HearsOtherSessions());

  assistance_->ShowMasterConnectionToaster(kRaConnectedByRequestTitle);
  EXPECT_EQ(host_.toasters.size(), 1u) << "a second call while it is open changes nothing";
}

TEST_F(RemoteAssistanceToastersTest, AToasterThePopupRulesDropGetsNoHotKey) {
  host_.dropToasters = true;
  assistance_->ShowMasterConnectionToaster(kRaConnectedByRequestTitle);
  // The host records the toaster even when it drops it, so the count shows the attempt and not an
  // open popup.
  EXPECT_EQ(host_.toasters.size(), 1u);
  EXPECT_FALSE(win32::PressHotKey(kAltShift, kEndKey));
}

TEST_F(RemoteAssistanceToastersTest, AHotKeyLeftRegisteredIsTakenAfresh) {
  // Occupies the same window and identifier with another combination. The toaster has to release
  // this one first, which is why Ctrl+Q no longer answers afterwards.
  ASSERT_TRUE(RegisterHotKey(host_.tray, kRaEndSessionHotKey, MOD_CONTROL, 'Q'));
  assistance_->ShowMasterConnectionToaster(kRaConnectedByEngineTitle);
  EXPECT_TRUE(win32::PressHotKey(kAltShift, kEndKey));
  EXPECT_FALSE(win32::PressHotKey(MOD_CONTROL, 'Q'));
}

TEST_F(RemoteAssistanceToastersTest, AConnectionOfAllSessionsRegistersTheTrayForAllSessions) {
  // The low part 2 marks a connection of all sessions; the high part, here 5, is the session
  // number.
  ASSERT_TRUE(assistance_->NoteConnectionState(0x50002));
  assistance_->ShowMasterConnectionToaster(kRaConnectedByEngineTitle);
  EXPECT_TRUE(HearsOtherSessions());
}

TEST_F(RemoteAssistanceToastersTest, TheEndClosesTheToasterAndTellsTheVncServerItsSession) {
  modules::ScopedSystemModule server(
      u"Zmvx4h.dll",
      {{"ZmvxZRCVncServerStopped", reinterpret_cast<FARPROC>(&VncServer::Stopped)},
       {"ZmvxZRCVncServerStoppedNotifyAllSessions", reinterpret_cast<FARPROC>(&VncServer::StoppedAllSessions)}});
  // The high 16 bits carry the session: 0x70000 shifted right by 16 is 7, the number the server is
  // told. The low part is 0, so the call for a single session is used.
  ASSERT_TRUE(assistance_->NoteConnectionState(0x70000));
  assistance_->ShowMasterConnectionToaster(kRaConnectedByEngineTitle);
  assistance_->EndRemoteControl();
  EXPECT_EQ(host_.closed, std::vector<int32_t>{kRaConnectionToasterOwner});
  EXPECT_EQ(VncServer::calls, std::vector<std::string>{"stopped 7"});

  // The same call with the low part 2 selects the notice to all sessions, and the 8 in the high
  // part appears nowhere in the journal.
  ASSERT_TRUE(assistance_->NoteConnectionState(0x80002));
  assistance_->ShowMasterConnectionToaster(kRaConnectedByEngineTitle);
  ASSERT_TRUE(HearsOtherSessions());
  assistance_->EndRemoteControl();
  EXPECT_EQ(VncServer::calls, (std::vector<std::string>{"stopped 7", "stopped all sessions"}));
  EXPECT_FALSE(assistance_->AllSessions()) << "the flag is cleared";
  EXPECT_FALSE(HearsOtherSessions()) << "session notices are given up";

  assistance_->EndRemoteControl();
  EXPECT_EQ(VncServer::calls.size(), 2u) << "without an open toaster the server is not told again";
}

TEST_F(RemoteAssistanceToastersTest, WithoutTheVncModuleTheEndOnlyClosesTheToaster) {
  // The state is one of all sessions, so the tray is registered for them; giving that up must not
  // depend on the module being there.
  ASSERT_TRUE(assistance_->NoteConnectionState(0x70002));
  assistance_->ShowMasterConnectionToaster(kRaConnectedByEngineTitle);
  assistance_->EndRemoteControl();
  EXPECT_EQ(host_.closed, std::vector<int32_t>{kRaConnectionToasterOwner});
  EXPECT_TRUE(VncServer::calls.empty());
  EXPECT_FALSE(HearsOtherSessions());
}

TEST_F(RemoteAssistanceToastersTest, AQuestionWithoutAnAnswerForHalfAnHourIsDenied) {
  crt::ManualClock clock;
  crt::ScopedClock installed(clock);
  // 7 is neither the denial 0 nor the permission 1, so an answer that was never written would
  // show.
  int32_t answer = 7;
  std::thread engine = Ask(answer);
  host_.WaitForToasters(1);
  // The engine's thread must already be waiting before time moves; otherwise the advance could
  // come before its deadline is set and the question would outlast the steps below.
  clock.WaitForWaiterUntil(ConnectionQuestion::kLongestWait);
  EXPECT_TRUE(assistance_->IsConnectionQuestionWaiting());
  // 1799999 ms leave one millisecond of the 1800000, which are the 1800 seconds given as the
  // toaster's life time.
  clock.Advance(1799999);
  EXPECT_TRUE(assistance_->IsConnectionQuestionWaiting());
  clock.Advance(1);
  engine.join();
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(assistance_->IsConnectionQuestionWaiting());
  ASSERT_EQ(host_.toasters.size(), 1u);
  EXPECT_EQ(host_.toasters[0].text, u"<p>Request 3 for session 4</p>");
  EXPECT_EQ(host_.toasters[0].lifeTime, 1800);
  EXPECT_EQ(host_.toasters[0].page, u"IDR_HTM_TASKBAR_POPUP_REMOTE_CONTROL");
}

TEST_F(RemoteAssistanceToastersTest, OnlyTheQuestionsOwnPopupAllowsAndClosesItself) {
  Open();
  ZmHtm_Dialog question;
  ASSERT_TRUE(question.CreatePage(u"IDR_HTM_TASKBAR_POPUP_REMOTE_CONTROL", 0));
  // The question's page takes the place of the fixture's popup window, so that its handle is the
  // one the host reports as the popup.
  DestroyWindow(host_.popupWindow);
  host_.popupWindow = question.GetHwnd();
  Say(u"allow", &question);
  EXPECT_TRUE(host_.closed.empty()) << "no question waits";

  int32_t answer = 7;
  std::thread engine = Ask(answer);
  host_.WaitForToasters(1);
  // Neither the open page nor a command without a window is the popup, so both are ignored while
  // the question goes on waiting.
  Say(u"allow", page_.get());
  Say(u"allow", nullptr);
  EXPECT_TRUE(assistance_->IsConnectionQuestionWaiting()) << "another window's allow changes nothing";
  Say(u"allow", &question);
  engine.join();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(host_.closed, std::vector<int32_t>{kRaConnectionQuestionOwner});
  // The handle belongs to the local dialog, so the fixture must not destroy it as well.
  host_.popupWindow = nullptr;
}

TEST_F(RemoteAssistanceToastersTest, ADroppedQuestionOrOneWithoutTrayIsDeniedAtOnce) {
  host_.dropToasters = true;
  int32_t answer = 7;
  // No second thread is needed, because a question that cannot be shown returns at once. The call
  // still reports success with 0; the denial is in the answer alone.
  EXPECT_EQ(assistance_->ShowSlaveConnectionToaster(1, 2, &answer), 0u);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(host_.toasters.size(), 1u);

  host_.dropToasters = false;
  DestroyWindow(host_.tray);
  host_.tray = nullptr;
  answer = 7;
  EXPECT_EQ(assistance_->ShowSlaveConnectionToaster(1, 2, &answer), 0u);
  EXPECT_EQ(answer, 0);
  // 87 is ERROR_INVALID_PARAMETER: without a place for the answer the call fails instead of
  // denying.
  EXPECT_EQ(assistance_->ShowSlaveConnectionToaster(1, 2, nullptr), 87u);
}

TEST_F(RemoteAssistanceToastersTest, ClosingTheQuestionsPopupDenies) {
  int32_t answer = 7;
  std::thread engine = Ask(answer);
  host_.WaitForToasters(1);
  // No answer command is sent here; the closing by itself has to release the waiting thread.
  host_.ClosePopup(kRaConnectionQuestionOwner);
  engine.join();
  EXPECT_EQ(answer, 0);
}

}  // namespace
}  // namespace remoteassistancetest
