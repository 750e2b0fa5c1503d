/*
 * Tests ChromiumRuntime against scripted peers that hold the far ends of its pipes, so that its
 * start, its stop and the loss of its connection run without a browser process. A test sends a
 * command through ActiveConnection(), which makes the runtime ask the fixture for the next peer,
 * then lets that peer answer, fire an event or close. Replies and losses are handled on the UI
 * thread, so the tests wait for them in RunUiUntil. The last test makes the same round with a real
 * Chromium and is skipped where none is found.
 */
#include "chromium/ChromiumRuntime.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ScopedVariables.h"
#include "chromium/Browser.h"
#include "chromium/ChromiumExecutable.h"
#include "chromium/CookieManager.h"
#include "chromium/ReservedOrigin.h"
#include "chromium/RunningThreads.h"
#include "chromium/ScriptedPeer.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "tests/RecordingClient.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"
#include "win32/Win32.h"

namespace webview::chromium {
namespace {

using testing::RunningThreads;
using testing::ScriptedPeer;
using testing_support::ScopedVariables;
using webview::testing::Journal;
using webview::testing::RecordingClient;

// The hooks and the pipe factory capture this fixture, so a test keeps its runtime in a local
// variable: it is then destroyed before the members they write to.
class ChromiumRuntimeTest : public ::testing::Test {
 protected:
  // Each start of Chromium takes the next of the peers.
  std::unique_ptr<ChromiumRuntime> StartOnPeer(size_t longestText = kLongestText) {
    // The first hook is handed the connection before it becomes active and notes both pointers, so
    // that a test can check that order. The second runs when the peer is lost.
    return StartOnPeer(longestText, {[this](DevToolsConnection& connection) {
                                       listenedOn_ = &connection;
                                       activeWhileListening_ = ActiveConnection();
                                     },
                                     [this] { peerLostOnUi_ = CefCurrentlyOn(TID_UI); }});
  }
  std::unique_ptr<ChromiumRuntime> StartOnPeer(size_t longestText, ChromiumRuntime::Hooks hooks) {
    // The factory is kept by the runtime and called at each start of Chromium, not here. That
    // makes started_ a count of the starts, and it stays 0 while no command has been sent.
    return ChromiumRuntime::StartOnPipes(
        [this]() -> std::optional<ChromiumRuntime::PipeEnds> {
          // A start beyond the last peer gets no pipes instead of an index past the array.
          if (started_ == peers_.size()) {
            return std::nullopt;
          }
          ScriptedPeer& peer = peers_[started_++];
          return ChromiumRuntime::PipeEnds{peer.TakeCommandEnd(), peer.TakeReplyEnd()};
        },
        std::move(hooks), longestText);
  }

  // The next command of that method the peer got, the UI thread running meanwhile, as the program's commands go out
  // from there.
  static std::optional<Json::Value> Next(ScriptedPeer& peer, const std::string& method) {
    // The predicate only looks at what came, and the WaitFor below takes the command. The result
    // of this wait can be dropped, since a command that never came shows as WaitFor's empty
    // result.
    RunningThreads::RunUiUntil([&] {
      const std::deque<Json::Value> came = peer.Unwaited();
      return std::any_of(came.begin(), came.end(),
                         [&](const Json::Value& command) { return command["method"].asString() == method; });
    });
    return peer.WaitFor(method);
  }

  // Plays Chromium making a browser's page: the target, its session and the set-up are answered; answers the
  // address's navigation, which it returns, with nothing.
  static Json::Value MakePage(ScriptedPeer& peer, const std::string& targetId, const std::string& sessionId) {
    // The two ids come back in later commands: the target's as the frameId of the navigation, the
    // session's as the sessionId the command is sent under.
    Json::Value target(Json::objectValue);
    target["targetId"] = targetId;
    AnswerNext(peer, "Target.createTarget", target);
    Json::Value session(Json::objectValue);
    session["sessionId"] = sessionId;
    AnswerNext(peer, "Target.attachToTarget", session);
    // A command added to the browser's set-up has to be added here too, or it goes unanswered.
    for (const char* method :
         {"Page.enable", "Runtime.enable", "Runtime.addBinding", "Page.addScriptToEvaluateOnNewDocument",
          "Page.setLifecycleEventsEnabled", "Network.enable", "Fetch.enable"}) {
      AnswerNext(peer, method, Json::Value(Json::objectValue));
    }
    return AnswerNext(peer, "Page.navigate", Json::Value(Json::objectValue));
  }
  static Json::Value AnswerNext(ScriptedPeer& peer, const std::string& method, const Json::Value& result) {
    std::optional<Json::Value> command = Next(peer, method);
    // An ASSERT cannot be used in a function that returns a value. A missing command fails the
    // test here and yields a null value, whose members read as null, so a caller's comparison
    // fails too instead of crashing.
    EXPECT_TRUE(command) << method;
    if (!command) {
      return Json::Value();
    }
    peer.Answer(*command, result);
    return *command;
  }

  // Declared before the peers, so the threads are destroyed after them.
  RunningThreads threads_;
  // One peer for the first start and one for the start after a broken connection.
  std::array<ScriptedPeer, 2> peers_;
  ScriptedPeer& peer_ = peers_[0];
  size_t started_ = 0;
  DevToolsConnection* listenedOn_ = nullptr;
  DevToolsConnection* activeWhileListening_ = nullptr;
  // Empty until the loss is reported, then whether the report came on the UI thread. has_value()
  // thus tells that the peer was lost, and the value tells where.
  std::optional<bool> peerLostOnUi_;
};

TEST_F(ChromiumRuntimeTest, ListenersComeFirstThenTheConnectionIsActiveAndStopClosesTheBrowser) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  ASSERT_NE(ActiveConnection(), nullptr);
  EXPECT_EQ(listenedOn_, ActiveConnection());
  EXPECT_EQ(activeWhileListening_, nullptr);
  std::atomic<bool> heard{false};
  // Registered while no Chromium runs yet, so the listener has to be kept across the start that
  // the Send below brings about.
  ActiveConnection()->Listen("Target.targetCreated", TID_UI,
                             [&](const std::string&, const Json::Value&) { heard.store(true); });

  ActiveConnection()->Send("", "Target.setDiscoverTargets", Json::Value(Json::objectValue));
  ASSERT_TRUE(peer_.WaitFor("Target.setDiscoverTargets"));
  peer_.Fire("Target.targetCreated", "", Json::Value(Json::objectValue));
  EXPECT_TRUE(RunningThreads::RunUiUntil([&] { return heard.load(); })) << "listened for before Chromium ran";

  // Set before Stop, since the peer must already know that it is to close when the command
  // arrives.
  peer_.CloseOn("Browser.close");
  runtime->Stop();
  EXPECT_TRUE(peer_.WaitFor("Browser.close"));
  EXPECT_TRUE(peer_.WaitForProgramEnd());
  EXPECT_EQ(ActiveConnection(), nullptr);
  // Runs the tasks still queued, so that a loss report posted during the stop would be seen by the
  // check below.
  fake::RunUntilIdle();
  EXPECT_FALSE(peerLostOnUi_.has_value()) << "an asked-for end is no lost peer";
}

TEST_F(ChromiumRuntimeTest, APeerThatGoesAwayIsLostOnTheUiThreadAndTheConnectionIsCleared) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  ActiveConnection()->Send("", "Target.setDiscoverTargets", Json::Value(Json::objectValue));
  ASSERT_TRUE(peer_.WaitFor("Target.setDiscoverTargets"));
  // The peer closes without having been sent Browser.close, which is what makes this a loss and
  // not a stop.
  peer_.Close();
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return peerLostOnUi_.has_value(); }));
  EXPECT_TRUE(*peerLostOnUi_);
  // After a peer has gone by itself no connection stays active, unlike after a text past the
  // bound, where the runtime stays active to start again.
  EXPECT_EQ(ActiveConnection(), nullptr);
  runtime.reset();
  EXPECT_TRUE(peer_.WaitForProgramEnd());
}

// Chromium never sends a text this long: the connection is broken, Chromium ended, and the next web window's first
// command starts it again.
TEST_F(ChromiumRuntimeTest, ATextPastTheBoundEndsTheConnectionAndTheNextWindowGetsANewChromium) {
  // 1 MiB in place of kLongestText, so the endless text passes the bound soon.
  constexpr size_t kLongestTextHere = size_t{1} << 20;
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer(kLongestTextHere);
  std::atomic<bool> answered{false};
  // A plain string is enough: it is written before answered is stored and read only after answered
  // was seen true.
  std::string error;
  Json::Value blank(Json::objectValue);
  blank["url"] = "about:blank";
  ActiveConnection()->Send("", "Target.createTarget", blank, [&](const Json::Value&, const std::string& why) {
    error = why;
    answered.store(true);
  });
  ASSERT_TRUE(peer_.WaitFor("Target.createTarget"));
  ::testing::internal::CaptureStderr();
  // The endless write lasts until the runtime gives up its end, so it needs a thread of its own
  // while this one runs the UI tasks.
  std::future<size_t> sent = std::async(std::launch::async, [this] { return peer_.SendEndless(); });
  // Waits for both signs of the broken connection, the pending command's error and the loss hook,
  // whichever comes first.
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return answered.load() && peerLostOnUi_.has_value(); }));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, "closed");
  // The margin of another 1 MiB, 2,097,152 bytes in all, is for what was already written to the
  // pipe when reading stopped.
  EXPECT_LT(sent.get(), kLongestTextHere + size_t{1024} * 1024) << "nothing more was read past the bound";
  EXPECT_NE(said.find("it is ended and starts again for the next web window"), std::string::npos) << said;
  EXPECT_EQ(ActiveConnection(), runtime.get()) << "Chromium still serves the next window";
  // Back to the state before the first command: the connection is active, but no Chromium runs
  // behind it.
  EXPECT_FALSE(runtime->Started());

  ActiveConnection()->Send("", "Target.createTarget", blank);
  EXPECT_TRUE(peers_[1].WaitFor("Target.createTarget")) << "a new Chromium serves the next window";
  EXPECT_TRUE(runtime->Started());
  peers_[1].CloseOn("Browser.close");
  runtime->Stop();
  EXPECT_TRUE(peers_[1].WaitForProgramEnd());
}

// The connection broke under an open browser: it hears that its page ended, and the address its client then loads
// (the program's page for a failed load) is made in a new Chromium, where the browser goes on.
TEST_F(ChromiumRuntimeTest, AnOpenBrowserOfABrokenConnectionLoadsItsNextAddressInTheNextChromium) {
  constexpr size_t kLongestTextHere = size_t{1} << 20;
  // Browsers get their events and hear of the loss through these two Browser functions, so a test
  // that opens a browser has to hook them in. The fixture's own hooks only record.
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer(kLongestTextHere, {&Browser::ListenTo, [this] {
                                                                              peerLostOnUi_ = CefCurrentlyOn(TID_UI);
                                                                              Browser::PeerLost();
                                                                            }});
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"ZmChromiumRuntimeTestHost";
  RegisterClassExW(&windowClass);
  const HWND host = CreateWindowExW(0, u"ZmChromiumRuntimeTestHost", u"Help", WS_POPUP | WS_VISIBLE, 0, 0, 340, 240,
                                    nullptr, nullptr, nullptr, nullptr);
  CefRefPtr<RecordingClient> client(new RecordingClient);
  CefWindowInfo info;
  // The edges make a child of 300 by 200 inside the host of 340 by 240.
  info.SetAsChild(host, RECT{10, 20, 310, 220});
  ASSERT_TRUE(
      CefBrowserHost::CreateBrowser(info, client.get(), CefString("https://www.zemro.com/help"), CefBrowserSettings()));
  // CreateBrowser returns before there is a page. The browser reaches the client only after the
  // peer has answered the whole set-up.
  EXPECT_EQ(MakePage(peers_[0], "T1", "S1")["params"]["url"], "https://www.zemro.com/help");
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return client->Browser(0) != nullptr; }));
  CefRefPtr<CefBrowser> browser = client->Browser(0);
  // Empties the journal of what the creation recorded, so that the later check sees the crash
  // alone.
  client->Take();

  ::testing::internal::CaptureStderr();
  std::future<size_t> sent = std::async(std::launch::async, [this] { return peers_[0].SendEndless(); });
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return peerLostOnUi_.has_value(); }));
  sent.get();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(client->Take(), Journal{"page crashed"});

  // As the program's client does when its page has gone.
  browser->GetMainFrame()->LoadURL(CefString("file://offline.htm"));
  // The load makes the runtime take the second peer, where the page is set up from the start.
  // Fresh ids show whether the browser still uses those of the ended Chromium.
  const Json::Value navigation = MakePage(peers_[1], "T2", "S2");
  EXPECT_EQ(navigation["params"]["url"], ToChromium("file://offline.htm")) << "loaded in the new Chromium";
  EXPECT_EQ(navigation["params"]["frameId"], "T2");
  EXPECT_EQ(navigation["sessionId"], "S2");
  EXPECT_EQ(client->Take(), Journal{}) << "the client is not told of the browser again";

  // Browsers are closed and the client's references dropped while the connection still runs. The
  // host window goes last, as it is the parent of the browser's window.
  Browser::CloseAll();
  client->ForgetBrowsers();
  peers_[1].CloseOn("Browser.close");
  runtime->Stop();
  EXPECT_TRUE(peers_[1].WaitForProgramEnd());
  DestroyWindow(host);
}

TEST_F(ChromiumRuntimeTest, NothingStartsBeforeTheFirstCommandAndAStopThenSendsNothing) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  // Destroyed without a call of Stop, so this covers the destructor's own ending of a runtime that
  // never started.
  runtime.reset();
  EXPECT_EQ(started_, 0u);
  EXPECT_TRUE(peer_.Unwaited().empty());
  EXPECT_EQ(ActiveConnection(), nullptr);
}

// Started early, Chromium runs before any web window asks for it, once, and the exit ends it as one a window started.
TEST_F(ChromiumRuntimeTest, AnEarlyStartRunsChromiumOnceWithoutACommandAndTheStopEndsIt) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  EXPECT_FALSE(runtime->Started());
  runtime->StartEarly();
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return runtime->Started(); }));
  // A second start would take the next peer and raise started_ to 2.
  runtime->StartEarly();
  ActiveConnection()->Send("", "Target.setDiscoverTargets", Json::Value(Json::objectValue));
  ASSERT_TRUE(peer_.WaitFor("Target.setDiscoverTargets")) << "the first command goes to the Chromium started early";
  EXPECT_EQ(started_, 1u);

  peer_.CloseOn("Browser.close");
  runtime->Stop();
  EXPECT_TRUE(peer_.WaitFor("Browser.close"));
  EXPECT_TRUE(peer_.WaitForProgramEnd());
  EXPECT_EQ(started_, 1u);
}

TEST_F(ChromiumRuntimeTest, AnEarlyStartAfterTheStopStartsNothing) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  runtime->Stop();
  runtime->StartEarly();
  // With the runtime gone, nothing is left that could call the factory after the count is read.
  runtime.reset();
  EXPECT_EQ(started_, 0u);
}

// A web window opened while the Chromium started early has not answered yet waits for it, however long it takes on
// the process's clock, and gets its page once Chromium answers.
TEST_F(ChromiumRuntimeTest, AWindowOpenedWhileChromiumIsStillStartingGetsItsPageWhenItIsReady) {
  // Time moves only by Advance here. The clock is put in place before the runtime is made and
  // outlives it.
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer(kLongestText, {&Browser::ListenTo, &Browser::PeerLost});
  runtime->StartEarly();
  // Started() is true although the peer has answered nothing yet: it tells that Chromium was
  // started, not that it is ready.
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return runtime->Started(); }));
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"ZmChromiumRuntimeTestEarlyHost";
  RegisterClassExW(&windowClass);
  const HWND host = CreateWindowExW(0, u"ZmChromiumRuntimeTestEarlyHost", u"Help", WS_POPUP | WS_VISIBLE, 0, 0, 340,
                                    240, nullptr, nullptr, nullptr, nullptr);
  CefRefPtr<RecordingClient> client(new RecordingClient);
  CefWindowInfo info;
  info.SetAsChild(host, RECT{0, 0, 340, 240});
  ASSERT_TRUE(
      CefBrowserHost::CreateBrowser(info, client.get(), CefString("https://www.zemro.com/help"), CefBrowserSettings()));
  fake::RunUntilIdle();
  // Goes to one millisecond before the browser's set-up limit. The tasks are run before, so that
  // the creation is under way, and again after, so that whatever has become due can act.
  clock.Advance(Browser::kSetUpMilliseconds - 1);
  fake::RunUntilIdle();
  EXPECT_EQ(client->Browser(0), nullptr) << "not yet made while Chromium starts";

  const Json::Value navigation = MakePage(peer_, "T1", "S1");
  EXPECT_EQ(navigation["params"]["url"], "https://www.zemro.com/help");
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return client->Browser(0) != nullptr; }));
  EXPECT_EQ(started_, 1u) << "the window was served by the Chromium started early";

  Browser::CloseAll();
  client->ForgetBrowsers();
  peer_.CloseOn("Browser.close");
  runtime->Stop();
  EXPECT_TRUE(peer_.WaitForProgramEnd());
  DestroyWindow(host);
}

// No cookie reaches it: none is there before Chromium starts, and the test answers no read after.
class NoCookieExpected final : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie, int, int, bool&) override {
    // The visitor's call is itself the failure, and the cookie's name in the message tells which
    // one came.
    ADD_FAILURE() << "visited " << cookie.name.ToString();
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(NoCookieExpected);
};

// Closing the main window deletes the session's cookies by visiting them: a Chromium no web page has started holds
// none, and is not started for them.
TEST_F(ChromiumRuntimeTest, ACookieVisitBeforeChromiumStartedAnswersAtOnceWithoutStartingIt) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  const CefRefPtr<CefCookieManager> cookies = CookieManager::ForActiveConnection();
  ASSERT_TRUE(cookies);
  CefRefPtr<NoCookieExpected> visitor(new NoCookieExpected);
  // False tells the caller that no visit will follow, so it need not wait for one.
  EXPECT_FALSE(cookies->VisitAllCookies(visitor));
  EXPECT_FALSE(cookies->VisitUrlCookies(CefString("https://my.zemro.com/"), true, visitor));
  EXPECT_FALSE(runtime->Started());

  ActiveConnection()->Send("", "Target.setDiscoverTargets", Json::Value(Json::objectValue));
  ASSERT_TRUE(peer_.WaitFor("Target.setDiscoverTargets"));
  // WaitFor has taken the one expected command, so an empty rest proves that neither visit had
  // queued a read.
  EXPECT_TRUE(peer_.Unwaited().empty()) << "the visits sent nothing before the first command";
  EXPECT_TRUE(runtime->Started());
  EXPECT_TRUE(cookies->VisitAllCookies(visitor));
  EXPECT_TRUE(peer_.WaitFor("Storage.getCookies")) << "a running Chromium's cookies are read";

  peer_.CloseOn("Browser.close");
  runtime.reset();
}

// Chromium itself, when this machine has it: the process starts, answers over the pipe and ends when closed.
TEST(ChromiumRuntimeRealTest, InitializeRunsChromiumBesideTheThreadsAndShutdownEndsIt) {
  // Looked up before the variables below are changed, and then handed on through ZM_CHROMIUM.
  const std::string executable = ChromiumExecutable();
  if (executable.empty()) {
    GTEST_SKIP() << "no chromium on this machine";
  }
  const machine::TemporaryPrefix prefix;
  const ScopedVariables variables({{"ZM_BROWSER", std::nullopt}, {"ZM_CHROMIUM", executable}});
  CefSettings settings;
  settings.cache_path = CefString(u"C:\\Users\\u\\AppData\\Roaming\\ZEMRO Software\\Zemro\\Cache");
  settings.user_agent = CefString("Dizezezi Chrome/3.1650.1562(Win) (9.0.1)");
  ASSERT_TRUE(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
  ASSERT_TRUE(UsesChromium());
  ASSERT_NE(ActiveConnection(), nullptr);
  const std::filesystem::path profile = prefix.Root() / "drive_c" / "Users" / "u" / "AppData" / "Roaming" /
                                        "ZEMRO Software" / "Zemro" / "Cache" / "Chromium";
  EXPECT_FALSE(std::filesystem::exists(profile)) << "Chromium starts with the first command";

  std::atomic<bool> answered{false};
  std::string product;
  ActiveConnection()->Send("", "Browser.getVersion", Json::Value(),
                           [&](const Json::Value& result, const std::string& error) {
                             // An error takes the place of the user agent, so a failed command
                             // shows its reason in the comparison below. On success the text
                             // proves that the user agent of the settings reached the process.
                             product = error.empty() ? result["userAgent"].asString() : error;
                             answered.store(true);
                           });
  // Not an ASSERT, so that CefShutdown still runs when no answer came.
  EXPECT_TRUE(RunningThreads::RunUiUntil([&] { return answered.load(); }));
  CefShutdown();

  EXPECT_EQ(product, "Dizezezi Chrome/3.1650.1562(Win) (9.0.1)");
  EXPECT_FALSE(UsesChromium());
  EXPECT_EQ(ActiveConnection(), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(profile));
}

}  // namespace
}  // namespace webview::chromium
