// The library's reports of a session: what each of its thirty operations writes into the status log, posts to
// the open dialogs and to the tray window, and answers.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RemoteAssistanceTestSupport.h"
#include "tools/remoteassistance/RemoteAssistanceTexts.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

namespace remoteassistancetest {
namespace {

using Posted = std::vector<std::pair<UINT, WPARAM>>;

// The tests call the notifier operations on the behaviour directly and look at the places where a
// report can end: the status log, the queues of the two dialogs, the tray window's queue, and the
// values and state the behaviour keeps. Plain windows stand for the dialogs and the tray, and
// since nothing pumps them, the posted messages wait until Drain takes them out. The behaviour
// posts to a dialog only after its handle has been set. The last tests check the texts for error
// codes and session times, which the status lines build on.
constexpr std::pair<UINT, WPARAM> kStatus = {kRaStatusChanged, 0};
constexpr std::pair<UINT, WPARAM> kTicket = {kRaTicketArrived, 0};
// wParam is 1 for a session that ended well and for one that failed; only the status line tells
// them apart.
constexpr std::pair<UINT, WPARAM> kFinished = {kRaSessionFinished, 1};
constexpr std::pair<UINT, WPARAM> kCloseDialog = {kRaCloseDialog, 0};
constexpr std::pair<UINT, WPARAM> kConnectedMessage = {kRaConnected, 0};
// The same message the system posts when the registered hot key is pressed, so the tray window is
// told of the end of a session as if the user had pressed it.
constexpr std::pair<UINT, WPARAM> kHotKey = {WM_HOTKEY, kRaEndSessionHotKey};
constexpr std::pair<UINT, WPARAM> kStartViewer = {kRaStartViewerMessage, 0};

// Removes everything queued for the window in the order it was posted, so comparisons check the
// order too. lParam is not kept. The window must not be null, since PeekMessageW would then take
// the messages of every window of the thread.
Posted Drain(HWND window) {
  Posted posted;
  MSG message{};
  while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) {
    posted.emplace_back(message.message, message.wParam);
  }
  return posted;
}

// Makes three windows for the behaviour to post to. The two dialog handles are not handed over
// here; each test decides which dialogs count as open.
class RemoteAssistanceCallbacksTest : public RemoteAssistanceTest {
 protected:
  RemoteAssistanceCallbacksTest() {
    host_.tray = Steps::MakeWindow();
    requestDialog_ = Steps::MakeWindow();
    provideDialog_ = Steps::MakeWindow();
  }
  ~RemoteAssistanceCallbacksTest() override {
    // The tray handle may be null by now, as one test clears it; DestroyWindow then simply fails.
    for (const HWND window : {host_.tray, requestDialog_, provideDialog_}) {
      DestroyWindow(window);
    }
  }

  Steps steps_;
  HWND requestDialog_ = nullptr;
  HWND provideDialog_ = nullptr;
};

// One call and all it should cause. An empty status means that the log stays empty, and an empty
// list that the window gets nothing. The number only labels a failure.
struct Case {
  int number;
  std::function<void(ZRAWksNotifier&)> call;
  std::u16string status;
  Posted request;
  Posted provide;
  Posted tray;
};

TEST_F(RemoteAssistanceCallbacksTest, EachOperationWritesItsStatusLineAndPostsItsMessages) {
  const Posted statusOnly = {kStatus};
  // Names from the other side are UTF-8 and are escaped for the page: "Ann & Bob" is logged as
  // "Ann &amp; Bob", and the bytes C3 AB become one letter. The tray gets the hot key for
  // operations 2, 3, 4, 9, 10, 11 and 21, but not for 14, which closes both dialogs instead.
  // Operation 8 closes the request dialog alone, and 19 closes both but tells only the request
  // dialog of the connection.
  const Case cases[] = {
      {1, [](ZRAWksNotifier& n) { n.OnTicket("ABCD-1234"); }, u"", {kTicket}, {kTicket}, {}},
      {2,
       [](ZRAWksNotifier& n) { n.OnSessionEnded(true); },
       u"The remote assistance session has ended.",
       {kStatus, kFinished},
       {kStatus, kFinished},
       {kHotKey}},
      {2,
       [](ZRAWksNotifier& n) { n.OnSessionEnded(false); },
       u"The remote assistance session has ended with an error.",
       {kStatus, kFinished},
       {kStatus, kFinished},
       {kHotKey}},
      {3,
       [](ZRAWksNotifier& n) { n.OnConnectError(6); },
       u"The connection could not be made: The remote assistance service cannot be reached. Check the internet "
       u"connection.",
       statusOnly,
       statusOnly,
       {kHotKey}},
      {4,
       [](ZRAWksNotifier& n) { n.OnSessionError(0x1234); },
       u"The session failed: Unexpected error (code 0x1234).",
       statusOnly,
       statusOnly,
       {kHotKey}},
      {5,
       [](ZRAWksNotifier& n) { n.OnStatus05("<b>WS</b>"); },
       u"Connecting to &lt;b&gt;WS&lt;/b&gt;...",
       statusOnly,
       statusOnly,
       {}},
      {6, [](ZRAWksNotifier& n) { n.OnStatus06("Zo\xC3\xAB"); }, u"Connected to Zo\u00EB.", statusOnly, statusOnly, {}},
      {7,
       [](ZRAWksNotifier& n) { n.OnStatus07(); },
       u"Waiting for the other side to accept the connection...",
       statusOnly,
       statusOnly,
       {}},
      {8,
       [](ZRAWksNotifier& n) { n.OnStatus08(); },
       u"The other side has accepted the connection.",
       {kStatus, kCloseDialog},
       statusOnly,
       {}},
      {9,
       [](ZRAWksNotifier& n) { n.OnStatus09(); },
       u"The other side did not accept the connection.",
       statusOnly,
       statusOnly,
       {kHotKey}},
      {10,
       [](ZRAWksNotifier& n) { n.OnStatus10(); },
       u"The ticket is not valid or has expired.",
       statusOnly,
       statusOnly,
       {kHotKey}},
      {11,
       [](ZRAWksNotifier& n) { n.OnStatus11(); },
       u"The connection to the other side was lost.",
       statusOnly,
       statusOnly,
       {kHotKey}},
      {12, [](ZRAWksNotifier& n) { n.OnSessionTime(3600000); }, u"Session time: 1:0:0", statusOnly, statusOnly, {}},
      {13,
       [](ZRAWksNotifier& n) { n.OnStatus13("Ann & Bob"); },
       u"Remote side: Ann &amp; Bob",
       statusOnly,
       statusOnly,
       {}},
      {14,
       [](ZRAWksNotifier& n) { n.OnStatus14("Ann"); },
       u"The session was ended by Ann.",
       {kStatus, kCloseDialog},
       {kStatus, kCloseDialog},
       {}},
      {15,
       [](ZRAWksNotifier& n) { n.OnStatus15("hi"); },
       u"Message from the other side: hi",
       statusOnly,
       statusOnly,
       {}},
      {16, [](ZRAWksNotifier& n) { n.OnStatus16(); }, u"The screen is being shared.", statusOnly, statusOnly, {}},
      {17, [](ZRAWksNotifier& n) { n.OnStatus17(); }, u"Screen sharing has paused.", statusOnly, statusOnly, {}},
      {18, [](ZRAWksNotifier& n) { n.OnStatus18(); }, u"Screen sharing has resumed.", statusOnly, statusOnly, {}},
      {19,
       [](ZRAWksNotifier& n) { n.OnConnected(); },
       u"The helper is connected to your computer.",
       {kStatus, kConnectedMessage, kCloseDialog},
       {kStatus, kCloseDialog},
       {}},
      {20, [](ZRAWksNotifier& n) { n.OnConnectionDenied(); }, u"", {}, {}, {}},
      {21,
       [](ZRAWksNotifier& n) { n.OnStatus21(); },
       u"The session was ended because the other side does not respond.",
       statusOnly,
       statusOnly,
       {kHotKey}},
      {22, [](ZRAWksNotifier& n) { n.OnNotice22(); }, u"", {}, {}, {}},
      {23, [](ZRAWksNotifier& n) { n.OnNotice23(); }, u"", {}, {}, {}},
      {24, [](ZRAWksNotifier& n) { n.OnStatusNumber(7); }, u"Connection quality: 7", statusOnly, statusOnly, {}},
      {25, [](ZRAWksNotifier& n) { n.OnNotice25(); }, u"", {}, {}, {}},
      {26, [](ZRAWksNotifier& n) { n.OnNotice26(); }, u"", {}, {}, {}},
      {27, [](ZRAWksNotifier& n) { EXPECT_TRUE(n.OnQuery27()); }, u"", {}, {}, {}},
      {28, [](ZRAWksNotifier& n) { n.OnStatus28(); }, u"The file transfer has ended.", statusOnly, statusOnly, {}},
      {29, [](ZRAWksNotifier& n) { EXPECT_EQ(n.OnStartViewer(42), 0); }, u"", {}, {}, {kStartViewer}},
      {30, [](ZRAWksNotifier& n) { n.OnNotice30(1, 2); }, u"", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // A new behaviour for each row, so the log holds that row's line and nothing from the rows
    // before.
    ZmBehav_RemoteAssistance assistance(app_, host_);
    assistance.SetOpenRequestDialog(requestDialog_);
    assistance.SetOpenProvideDialog(provideDialog_);
    c.call(assistance);
    // Each line in the log ends with a break, which the table leaves out.
    EXPECT_EQ(assistance.StatusLog(), c.status.empty() ? u"" : c.status + u"<br/>");
    // Draining also empties the queues for the next row, which uses the same windows.
    EXPECT_EQ(Drain(requestDialog_), c.request);
    EXPECT_EQ(Drain(provideDialog_), c.provide);
    EXPECT_EQ(Drain(host_.tray), c.tray);
  }
}

TEST_F(RemoteAssistanceCallbacksTest, TheTicketIsKeptAndTheViewersStartValueTooWhilePostsGoOnlyToOpenDialogs) {
  ZmBehav_RemoteAssistance assistance(app_, host_);
  // No dialog handle has been set, so the ticket is kept although nobody can be told of it.
  assistance.OnTicket("WXYZ-0001");
  EXPECT_EQ(assistance.Ticket(), "WXYZ-0001");
  // Operation 14 posts to both dialogs when they are open; here the windows exist but were not
  // handed over, and their queues must stay empty.
  assistance.OnStatus14("Ann");
  EXPECT_EQ(assistance.OnStartViewer(77), 0);
  // The posted message has 0 in wParam; the value is fetched from the behaviour.
  EXPECT_EQ(assistance.ViewerStartValue(), 77u);
  EXPECT_EQ(Drain(requestDialog_), Posted{});
  EXPECT_EQ(Drain(provideDialog_), Posted{});
  EXPECT_EQ(Drain(host_.tray), Posted{kStartViewer});
}

TEST_F(RemoteAssistanceCallbacksTest, AFailedSessionStillEndsTheSession) {
  InstallLibrary();
  ZmBehav_RemoteAssistance assistance(app_, host_);
  // Needs the library installed above, because a start that the library does not accept leaves the
  // state idle and the end would prove nothing.
  ASSERT_TRUE(assistance.StartRequest());
  ASSERT_EQ(assistance.SessionState(), ZmBehav_RemoteAssistance::kRequesting);
  assistance.SetOpenRequestDialog(requestDialog_);
  // Reports a failure, not a success, to show that the state goes back to idle either way.
  assistance.OnSessionEnded(false);
  EXPECT_EQ(assistance.SessionState(), ZmBehav_RemoteAssistance::kIdle);
  EXPECT_EQ(Drain(requestDialog_), (Posted{kStatus, kFinished}));
  EXPECT_EQ(Drain(host_.tray), Posted{kHotKey});
}

TEST_F(RemoteAssistanceCallbacksTest, ConnectingSetsAllSessionsOnlyWithTheRequestDialogOpen) {
  ZmBehav_RemoteAssistance assistance(app_, host_);
  assistance.SetOpenProvideDialog(provideDialog_);
  // The first connection comes with only the provide dialog open and must leave the flag unset;
  // the second differs just by the request dialog.
  assistance.OnConnected();
  EXPECT_FALSE(assistance.AllSessions());
  EXPECT_EQ(Drain(provideDialog_), (Posted{kStatus, kCloseDialog}));

  assistance.SetOpenRequestDialog(requestDialog_);
  assistance.OnConnected();
  EXPECT_TRUE(assistance.AllSessions());
  EXPECT_EQ(Drain(requestDialog_), (Posted{kStatus, kConnectedMessage, kCloseDialog}));
}

TEST_F(RemoteAssistanceCallbacksTest, ADeniedConnectionEndsTheStartDialogAndShowsTheDenialOnTheUiThread) {
  ZmBehav_RemoteAssistance assistance(app_, host_);
  // Plays the library's thread. The call may only queue a task, which the host runs later, so the
  // recorded dialogs are checked before and after RunTasks.
  assistance.OnConnectionDenied();
  EXPECT_TRUE(host_.controlDialogWorkstations.empty()) << "nothing touches a window on the library's thread";
  ASSERT_EQ(host_.tasks.size(), 1u);
  host_.RunTasks();
  EXPECT_EQ(host_.controlDialogWorkstations.size(), 1u);
  using Shown = RecordingRemoteAssistanceHost::ControlDialog;
  EXPECT_EQ(host_.controlDialogs, (std::vector<Shown>{{ControlDialogState::kDenied, u""}}));
}

TEST_F(RemoteAssistanceCallbacksTest, TheViewerStartAnswersMinusOneWhenItCannotBePosted) {
  ZmBehav_RemoteAssistance assistance(app_, host_);
  // The handle is still set but its window is gone, so the post fails.
  DestroyWindow(host_.tray);
  EXPECT_EQ(assistance.OnStartViewer(5), -1);
  // PostMessageW with a null window posts to the calling thread and succeeds, so the answer -1
  // here cannot come from a failed post and needs a check of its own. Clearing the handle also
  // keeps the fixture from destroying the window twice.
  host_.tray = nullptr;
  EXPECT_EQ(assistance.OnStartViewer(5), -1);
}

TEST_F(RemoteAssistanceCallbacksTest, ErrorCodesHaveTheirTextsAndAnUnknownOneShowsItsNumber) {
  // 2 and 6 share one text. A code without a text is shown in hexadecimal, while the failure
  // message below prints the code in decimal, so 0x1000E appears there as 65550.
  const std::pair<uint32_t, std::u16string> cases[] = {
      {2, u"The remote assistance service cannot be reached. Check the internet connection."},
      {6, u"The remote assistance service cannot be reached. Check the internet connection."},
      {0x1000E, u"The ticket has already been used."},
      {0x10018, u"The other side uses a version that cannot connect to this one."},
      {0x1001E, u"The remote assistance service is busy. Try again later."},
      {0x1001F, u"The other side ended the session."},
      {0x1234, u"Unexpected error (code 0x1234)."},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(GetErrorCodeText(code), text) << code;
  }
}

TEST_F(RemoteAssistanceCallbacksTest, WithoutTheLanguagesTextsAnUnknownCodeHasAFixedTextAndOthersABlank) {
  // Without the language module no text can be loaded. An unknown code then falls back to wording
  // built into the code, with its number in lower-case hexadecimal, and a known one gives a single
  // blank, not an empty string.
  htmlui::ResourceModules().language.Free();
  EXPECT_EQ(GetErrorCodeText(0x1234), u"- code: 0x1234");
  EXPECT_EQ(GetErrorCodeText(0xABCDEF), u"- code: 0xabcdef");
  EXPECT_EQ(GetErrorCodeText(6), u" ");
}

TEST(FormatSessionTimeTest, DaysAndHoursAppearOnlyWhenThereAreAny) {
  // Parts of a second are cut off, not rounded: 59999 gives 0:59. Numbers have no leading zeros,
  // so 61000 is 1:1. Once there are days the hours are written even when they are 0. The largest
  // value is 4294967 seconds: 49 days take 4233600, and the remaining 61367 are 17 hours, 2
  // minutes and 47 seconds.
  const std::pair<uint32_t, std::u16string> cases[] = {
      {0, u"0:0"},
      {59999, u"0:59"},
      {61000, u"1:1"},
      {3600000, u"1:0:0"},
      {3599999, u"59:59"},
      {90000000, u"1 days 1:0:0"},
      {86400000, u"1 days 0:0:0"},
      {4294967295U, u"49 days 17:2:47"},
  };
  for (const auto& [milliseconds, text] : cases) {
    EXPECT_EQ(FormatSessionTime(milliseconds), text) << milliseconds;
  }
}

}  // namespace
}  // namespace remoteassistancetest
