/*
 * Plays Chromium for the browser part: tests fire protocol events, answer recorded commands, and
 * check the commands sent, the notes of the client and the pixels of the window. Opening a browser
 * is a chain, in which the target is created, attached and set up, and only after the last answer
 * is the browser announced and its address loaded. Most helpers drain the runtime's threads before
 * they return. Tests about order or decoding instead run the UI thread alone, hold the FILE
 * thread, or fire several events before any thread takes one.
 */
#include "chromium/Browser.h"

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "RecordingConnection.h"
#include "chromium/Base64.h"
#include "chromium/LoadErrors.h"
#include "chromium/ReservedOrigin.h"
#include "crt/Clock.h"
#include "fake/Runtime.h"
#include "gdi/Gdi.h"
#include "tests/Pictures.h"
#include "tests/RecordingClient.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"
#include "win32/Win32.h"
#include "window/HeadlessBackend.h"

namespace webview::chromium::testing {
namespace {

using webview::testing::Journal;
using webview::testing::PixelAt;
using webview::testing::PngOfColour;
using webview::testing::RecordingClient;

// Starts from an object and not from null, so an empty list still gives "{}". A name given twice
// keeps its last value.
Json::Value Object(std::initializer_list<std::pair<const char*, Json::Value>> members) {
  Json::Value object(Json::objectValue);
  for (const auto& [name, value] : members) {
    object[name] = value;
  }
  return object;
}

// Holds the FILE thread, where pictures are decoded, until released: the pictures that reach a screencast meanwhile
// wait.
class HeldFileThread {
 public:
  // The posted task waits on its own copy of the gate, so it does not depend on this object's
  // lifetime. Tasks posted to the FILE thread later queue up behind it.
  HeldFileThread() {
    fake::PostFunction(TID_FILE, [gate = gate_] { gate.wait(); });
  }
  // A test that a failed assertion ends early must still open the gate, or the FILE thread would
  // stay blocked.
  ~HeldFileThread() { Release(); }
  HeldFileThread(const HeldFileThread&) = delete;
  HeldFileThread& operator=(const HeldFileThread&) = delete;

  // Called by the test and again by the destructor; fulfilling a promise a second time would
  // throw, so the flag lets just the first call through.
  void Release() {
    if (!released_) {
      released_ = true;
      open_.set_value();
    }
  }

 private:
  // The promise has to be declared before the gate, which is made from it.
  std::promise<void> open_;
  std::shared_future<void> gate_ = open_.get_future().share();
  bool released_ = false;
};

// A 2x2 picture of one colour, as Chromium sends a screencast frame: a PNG in base64.
std::string Base64PngOfColour(double red, double green, double blue) {
  return EncodeBase64(PngOfColour(red, green, blue, 2, 2));
}

// The program's render side as far as the bridge's routing shows: its native function notes the frame a call ran
// in, and its hooks the contexts made and released.
class NativeCalls final : public CefV8Handler {
 public:
  // Notes the first argument as text, or nothing for a call without arguments. Call and address
  // are added under one lock, so entries with the same index in the two journals belong to the
  // same call as long as both are taken together.
  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>&,
               CefString&) override {
    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    std::lock_guard lock(mutex_);
    calls_.push_back(name.ToString() + "(" + (arguments.empty() ? "" : arguments[0]->GetStringValue().ToString()) +
                     ") in " + (context->GetFrame()->IsMain() ? "main frame" : "child frame"));
    addresses_.push_back(context->GetFrame()->GetURL().ToString());
    return true;
  }
  Journal Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }
  // The address of the calling frame as each call saw it, which is what the program judges a caller by.
  Journal TakeAddresses() {
    std::lock_guard lock(mutex_);
    return std::exchange(addresses_, {});
  }

 private:
  std::mutex mutex_;
  Journal calls_;
  Journal addresses_;
  IMPLEMENT_REFCOUNTING(NativeCalls);
};

class RenderApp final : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  // The extension has to be registered in this hook, before the first context is made, for
  // zmCommand to exist in the contexts the bridge calls it in.
  void OnWebKitInitialized() override {
    CefRegisterExtension(CefString("v8/app"), CefString("native function zmCommand();"), natives.get());
  }

  CefRefPtr<NativeCalls> natives{new NativeCalls};

 private:
  IMPLEMENT_REFCOUNTING(RenderApp);
};

constexpr const char16_t* kHostClass = u"ZmChromiumTestHost";

// Listed in the order they are sent. AnswerSetUp and the tests of creation and of missing answers
// walk through this list, so a command added to the set-up must be added here too; otherwise its
// answer is missing and the browser is neither announced nor loaded.
constexpr const char* kSetUpCommands[] = {"Page.enable",
                                          "Runtime.enable",
                                          "Runtime.addBinding",
                                          "Page.addScriptToEvaluateOnNewDocument",
                                          "Page.setLifecycleEventsEnabled",
                                          "Network.enable",
                                          "Fetch.enable"};

// A shown host window with a browser over the recording connection in a child window at 10,20 of 300x200.
class ChromiumBrowserTest : public ::testing::Test {
 protected:
  // The runtime starts first, then the browser part registers its listeners, then the connection
  // becomes the active one. The host is larger than the browser's rectangle, so a browser window
  // at 10,20 lies wholly within it.
  ChromiumBrowserTest() {
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app_.get(), nullptr));
    Browser::ListenTo(connection_);
    SetActiveConnection(&connection_);
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kHostClass;
    RegisterClassExW(&windowClass);
    host_ = CreateWindowExW(0, kHostClass, u"Help", WS_POPUP | WS_VISIBLE, 0, 0, 340, 240, nullptr, nullptr, nullptr,
                            nullptr);
  }
  // Browsers are closed while connection and runtime still stand. The client then gives up its
  // references, and the host goes last, after the child windows it held.
  ~ChromiumBrowserTest() override {
    Browser::CloseAll();
    SetActiveConnection(nullptr);
    CefShutdown();
    client_->ForgetBrowsers();
    DestroyWindow(host_);
  }

  // Opens a browser and gives it the target "T1" with the session "S1".
  CefRefPtr<CefBrowser> Open(const std::string& url) {
    // The rectangle gives edges, not a size: 310 - 10 is a width of 300 and 220 - 20 a height of
    // 200. The answers must come in this order, because attaching is not asked for until the
    // target's id is known, and the set-up not until the session's is. Browser(0) is the first
    // browser the client was told of, which happens once the set-up is answered.
    CefWindowInfo info;
    info.SetAsChild(host_, RECT{10, 20, 310, 220});
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), CefString(url), CefBrowserSettings()));
    fake::RunUntilIdle();
    AnswerLast("Target.createTarget", Object({{"targetId", "T1"}}));
    AnswerLast("Target.attachToTarget", Object({{"sessionId", "S1"}}));
    AnswerSetUp();
    return client_->Browser(0);
  }

  // Chromium answers the commands that make a page's events told, its requests paused and its bridge there.
  void AnswerSetUp() {
    for (const char* method : kSetUpCommands) {
      AnswerLast(method, Json::Value(Json::objectValue));
    }
  }

  // Answers the newest command of that name, so after several browsers it is the latest one's that
  // is meant. An error text makes the answer a failure. The assertion leaves just this helper if
  // nothing was sent.
  void AnswerLast(const std::string& method, const Json::Value& result, const std::string& error = "") {
    const std::vector<RecordingConnection::Command> sent = connection_.CommandsOf(method);
    ASSERT_FALSE(sent.empty()) << method;
    RecordingConnection::Answer(sent.back(), result, error);
    fake::RunUntilIdle();
  }

  // Drains all threads after the event, so its effects are complete on return. Where the order
  // between threads matters, use FireOnUi or fire on the connection directly.
  void Fire(const std::string& method, const std::string& sessionId, const Json::Value& params) {
    EXPECT_TRUE(connection_.Fire(method, sessionId, params)) << method;
    fake::RunUntilIdle();
  }

  // Chromium begins loading a document into the main frame: its frame starts loading and the document's request
  // goes out.
  void StartDocument(const std::string& requestId, const std::string& url) {
    // For a document, the request's id is also the id of its loader. Later events name the loader,
    // so a test has to use the same text for both.
    Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
    Fire("Network.requestWillBeSent", "S1",
         Object(
             {{"requestId", requestId}, {"frameId", "T1"}, {"type", "Document"}, {"request", Object({{"url", url}})}}));
  }

  // The main frame commits to the program's address and ends its load: pictures from here on are the page's.
  void LoadDocument(const std::string& url) {
    // The id L1 ties the request, the commit and the load event together. The final stop is what
    // makes the browser ask for a picture of the finished page.
    StartDocument("L1", url);
    Fire("Page.frameNavigated", "S1", Object({{"frame", Object({{"id", "T1"}, {"loaderId", "L1"}, {"url", url}})}}));
    Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "T1"}, {"loaderId", "L1"}, {"name", "load"}}));
    Fire("Page.frameStoppedLoading", "S1", Object({{"frameId", "T1"}}));
  }

  void FailDocument(const std::string& requestId, const std::string& errorText) {
    Fire("Network.loadingFailed", "S1",
         Object({{"requestId", requestId}, {"type", "Document"}, {"errorText", errorText}}));
  }

  // The event reaches its listener on the UI thread; what that posts to the other threads may wait.
  void FireOnUi(const std::string& method, const std::string& sessionId, const Json::Value& params) {
    EXPECT_TRUE(connection_.Fire(method, sessionId, params)) << method;
    // Draining everything would not do while the FILE thread is held, so the UI thread's queue
    // alone is run.
    fake::Runtime::Current()->Ui().RunDue();
  }

  // The numbers come in the order of sending, over the whole test. Here "sessionId" is the number
  // Chromium gave the frame, not a target's session such as "S1".
  std::vector<int> AcknowledgedFrames() {
    std::vector<int> frames;
    for (const RecordingConnection::Command& ack : connection_.CommandsOf("Page.screencastFrameAck")) {
      frames.push_back(ack.params["sessionId"].asInt());
    }
    return frames;
  }

  // The methods sent since the last call, with their sessions.
  std::vector<std::string> TakeSent() {
    // Commands to Chromium itself have no session, so their entries begin with a space, as in "
    // Target.createTarget"; those to a page read "S1 Page.enable". seen_ moves to the end, so each
    // command is told once.
    const std::vector<RecordingConnection::Command> all = connection_.Commands();
    std::vector<std::string> methods;
    for (size_t index = seen_; index < all.size(); ++index) {
      methods.push_back(all[index].sessionId + " " + all[index].method);
    }
    seen_ = all.size();
    return methods;
  }

  // Set-up time runs on this clock and passes only when a test advances it. It is in place before
  // the constructor's body starts the runtime.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  RecordingConnection connection_;
  CefRefPtr<RenderApp> app_{new RenderApp};
  CefRefPtr<RecordingClient> client_{new RecordingClient};
  HWND host_ = nullptr;
  size_t seen_ = 0;
};

TEST_F(ChromiumBrowserTest, CreationMakesAnAttachedTargetOfTheWindowsSizeThenLoadsTheAddress) {
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{10, 20, 310, 220});
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), CefString("https://www.zemro.com/help"),
                                            CefBrowserSettings()));
  // Creation is asynchronous: the call returns before a target exists, and the client is told only
  // after the whole set-up.
  EXPECT_EQ(client_->Take(), Journal{}) << "nothing is announced before the target exists";
  fake::RunUntilIdle();
  AnswerLast("Target.createTarget", Object({{"targetId", "T1"}}));
  AnswerLast("Target.attachToTarget", Object({{"sessionId", "S1"}}));
  // The set-up commands go out together, without waiting for one another, and the window's size,
  // screencast and first picture follow at once. Page.navigate is missing on purpose: it waits for
  // the answers, as a document loaded earlier could run without the bridge or send requests that
  // are not paused.
  EXPECT_EQ(TakeSent(),
            (std::vector<std::string>{" Target.setDiscoverTargets", " Target.createTarget", " Target.attachToTarget",
                                      "S1 Page.enable", "S1 Runtime.enable", "S1 Runtime.addBinding",
                                      "S1 Page.addScriptToEvaluateOnNewDocument", "S1 Page.setLifecycleEventsEnabled",
                                      "S1 Network.enable", "S1 Fetch.enable", "S1 Emulation.setDeviceMetricsOverride",
                                      "S1 Page.startScreencast", "S1 Page.captureScreenshot"}))
      << "the bridge's script is there before the page's first document";
  // Each command of the set-up holds the load until Chromium has it in effect.
  for (const char* method : kSetUpCommands) {
    EXPECT_EQ(client_->Take(), Journal{}) << "the page's events are not told before " << method << " is answered";
    EXPECT_TRUE(connection_.CommandsOf("Page.navigate").empty()) << "loaded before " << method << " was answered";
    AnswerLast(method, Json::Value(Json::objectValue));
  }
  // The last answer releases the load and the announcement together; until then both were checked
  // to be absent.
  EXPECT_EQ(TakeSent(), std::vector<std::string>{"S1 Page.navigate"});
  const Json::Value created = connection_.CommandsOf("Target.createTarget")[0].params;
  // The target begins blank, and the address asked for is loaded by Page.navigate once the set-up
  // is in effect.
  EXPECT_EQ(created["url"], "about:blank");
  EXPECT_EQ(created["newWindow"], true);
  EXPECT_EQ(created["width"], 300);
  EXPECT_EQ(created["height"], 200);
  const Json::Value attached = connection_.CommandsOf("Target.attachToTarget")[0].params;
  EXPECT_EQ(attached["targetId"], "T1");
  EXPECT_EQ(attached["flatten"], true);
  EXPECT_EQ(connection_.CommandsOf("Emulation.setDeviceMetricsOverride")[0].params["width"], 300);
  EXPECT_EQ(connection_.CommandsOf("Page.navigate")[0].params["url"], "https://www.zemro.com/help");
  EXPECT_EQ(client_->Take(), Journal{"created"});
  CefRefPtr<CefBrowser> browser = client_->Browser(0);
  ASSERT_TRUE(browser);
  EXPECT_EQ(Browser::OfSession("S1").get(), browser.get());
  EXPECT_EQ(GetParent(browser->GetHost()->GetWindowHandle()), host_);
}

// One answer of the set-up Chromium never sends: past the bound the client hears of the browser and of its load's
// failure, so that the window shows the program's page for a failed load; the late answer changes nothing.
TEST_F(ChromiumBrowserTest, ASetUpChromiumNeverAnswersFailsTheLoadOnceItsTimeIsUp) {
  // Nine rounds, each leaving out another answer: the two for the target, then the seven of the
  // set-up. Each round uses ids of its own, such as T3 and S3, because the browsers of earlier
  // rounds are still open.
  std::vector<const char*> awaited{"Target.createTarget", "Target.attachToTarget"};
  awaited.insert(awaited.end(), std::begin(kSetUpCommands), std::end(kSetUpCommands));
  for (size_t index = 0; index < awaited.size(); ++index) {
    const std::string unanswered = awaited[index];
    const std::string session = "S" + std::to_string(index);
    SCOPED_TRACE(unanswered);
    client_->Take();
    CefWindowInfo info;
    info.SetAsChild(host_, RECT{10, 20, 310, 220});
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), CefString("https://www.zemro.com/help"),
                                              CefBrowserSettings()));
    fake::RunUntilIdle();
    for (const char* method : awaited) {
      if (method == unanswered) {
        continue;
      }
      const Json::Value result = method == std::string("Target.createTarget")
                                     ? Object({{"targetId", "T" + std::to_string(index)}})
                                 : method == std::string("Target.attachToTarget") ? Object({{"sessionId", session}})
                                                                                  : Json::Value(Json::objectValue);
      // Without a target there is no attaching, and without a session no set-up. In the first two
      // rounds the later commands have therefore not been sent, and there is nothing to answer.
      if (!connection_.CommandsOf(method).empty()) {
        AnswerLast(method, result);
      }
    }
    // One millisecond short of the bound nothing may be told; the next millisecond reaches it
    // exactly.
    clock_.Advance(Browser::kSetUpMilliseconds - 1);
    fake::RunUntilIdle();
    EXPECT_EQ(client_->Take(), Journal{}) << "still within its time";

    ::testing::internal::CaptureStderr();
    clock_.Advance(1);
    fake::RunUntilIdle();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The announcement comes first, since the client has to know the browser before it hears of an
    // error in it. The code is -2, which the layer also gives for a timeout Chromium reports
    // itself.
    EXPECT_EQ(client_->Take(), (Journal{"created", "error main -2 net::ERR_TIMED_OUT https://www.zemro.com/help"}));
    EXPECT_NE(said.find("was not set up within " + std::to_string(Browser::kSetUpMilliseconds) + " ms"),
              std::string::npos)
        << said;

    const size_t navigations = connection_.CommandsOf("Page.navigate").size();
    // In the round without an attachment the late answer carries no session id, so that browser
    // gets no session even now.
    if (!connection_.CommandsOf(unanswered).empty()) {
      AnswerLast(unanswered, unanswered == "Target.createTarget" ? Object({{"targetId", "T" + std::to_string(index)}})
                                                                 : Json::Value(Json::objectValue));
    }
    EXPECT_EQ(connection_.CommandsOf("Page.navigate").size(), navigations) << "the late answer loads nothing";
    EXPECT_EQ(client_->Take(), Journal{}) << "nor is the browser told of again";
    // The first two rounds have no session to load in. In the others the client was told of
    // exactly one browser per round, so the round's index finds this round's browser.
    if (Browser::OfSession(session)) {
      client_->Browser(index)->GetMainFrame()->LoadURL(CefString("file://offline.htm"));
      fake::RunUntilIdle();
      ASSERT_EQ(connection_.CommandsOf("Page.navigate").size(), navigations + 1);
      EXPECT_EQ(connection_.CommandsOf("Page.navigate").back().params["url"], ToChromium("file://offline.htm"))
          << "the page for a failed load is asked of Chromium";
    }
  }
}

TEST_F(ChromiumBrowserTest, LoadsReportStartAndEndWithTheDocumentsStatusForEachFrame) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/help");
  client_->Take();
  // Asked for its lifecycle, Chromium first tells that of the blank page the target began with.
  Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "T1"}, {"loaderId", "L0"}, {"name", "load"}}));
  StartDocument("L1", "https://www.zemro.com/help");
  // The status is noted by request id and told when the load with the same loader id ends, here as
  // "end main 404". An HTTP error status is an ordinary load, not a load error.
  Fire("Network.responseReceived", "S1",
       Object({{"requestId", "L1"}, {"frameId", "T1"}, {"type", "Document"}, {"response", Object({{"status", 404}})}}));
  // Chromium sends the fragment apart from the address; the two are joined again, giving the
  // address that ends in "#top".
  Fire(
      "Page.frameNavigated", "S1",
      Object(
          {{"frame",
            Object(
                {{"id", "T1"}, {"loaderId", "L1"}, {"url", "https://www.zemro.com/help"}, {"urlFragment", "#top"}})}}));
  Fire("Page.frameAttached", "S1", Object({{"frameId", "C1"}, {"parentFrameId", "T1"}}));
  Fire("Page.frameNavigated", "S1",
       Object({{"frame", Object({{"id", "C1"},
                                 {"parentId", "T1"},
                                 {"loaderId", "L2"},
                                 {"name", "ad"},
                                 {"url", "https://ads.zemro.com/"}})}}));
  // DOMContentLoaded is not the end of a load, so it adds no note; the "load" that follows does.
  Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "C1"}, {"loaderId", "L2"}, {"name", "DOMContentLoaded"}}));
  Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "C1"}, {"loaderId", "L2"}, {"name", "load"}}));
  Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "T1"}, {"loaderId", "L1"}, {"name", "load"}}));
  // Chromium may tell the same end twice; the expected journal has one "end main" for both.
  Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "T1"}, {"loaderId", "L1"}, {"name", "load"}}));
  Fire("Page.frameStoppedLoading", "S1", Object({{"frameId", "T1"}}));
  // The blank page's load with loader L0 left no note. The child's end has status 0 because no
  // response was told for L2. "loaded" comes before the main frame's end, so a client already
  // finds the browser idle when it hears of that end.
  EXPECT_EQ(client_->Take(), (Journal{"loading", "address https://www.zemro.com/help#top", "start main", "start ad",
                                      "end ad 0", "loaded", "end main 404"}));
  EXPECT_FALSE(browser->IsLoading());
  EXPECT_TRUE(browser->HasDocument());
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "https://www.zemro.com/help#top");
  ASSERT_TRUE(browser->GetFrame(CefString("ad")));
  EXPECT_EQ(browser->GetFrame(CefString("ad"))->GetURL().ToString(), "https://ads.zemro.com/");
  EXPECT_EQ(browser->GetFrameCount(), 2u);
  EXPECT_EQ(connection_.CommandsOf("Page.resetNavigationHistory").size(), 1u) << "no history to go back to";

  Fire("Page.frameDetached", "S1", Object({{"frameId", "C1"}, {"reason", "remove"}}));
  EXPECT_FALSE(browser->GetFrame(CefString("ad")));
  Fire("Target.targetInfoChanged", "", Object({{"targetInfo", Object({{"targetId", "T1"}, {"title", "Help"}})}}));
  // The event comes without a session and finds its browser by target id. The unchanged title is
  // not told again.
  Fire("Target.targetInfoChanged", "", Object({{"targetInfo", Object({{"targetId", "T1"}, {"title", "Help"}})}}));
  EXPECT_EQ(client_->Take(), Journal{"title Help"});
}

TEST_F(ChromiumBrowserTest, AFailedNavigationIsOneLoadErrorWithTheLayersCode) {
  CefRefPtr<CefBrowser> browser = Open("https://nowhere.zemro.com/");
  client_->Take();
  StartDocument("R1", "https://nowhere.zemro.com/");
  FailDocument("R1", "net::ERR_NAME_NOT_RESOLVED");
  // The same failure is told twice, by the request and by the answer to Page.navigate. The client
  // must hear one error, or it would load its page for a failed load twice.
  AnswerLast("Page.navigate", Object({{"frameId", "T1"}, {"errorText", "net::ERR_NAME_NOT_RESOLVED"}}));
  // "unreachableUrl" marks Chromium's error page. Its commit must not become the frame's address,
  // which stays the one the program asked for.
  Fire("Page.frameNavigated", "S1",
       Object({{"frame", Object({{"id", "T1"},
                                 {"loaderId", "R1"},
                                 {"url", "chrome-error://chromewebdata/"},
                                 {"unreachableUrl", "https://nowhere.zemro.com/"}})}}));
  Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "T1"}, {"name", "load"}}));
  // Chromium tries its error page's address again by itself.
  StartDocument("R2", "https://nowhere.zemro.com/");
  // No Page.navigate went out before this second request, which is how it differs from a load of
  // the program's; neither its start nor its failure is told.
  FailDocument("R2", "net::ERR_NAME_NOT_RESOLVED");
  EXPECT_EQ(client_->Take(),
            (Journal{"loading", "error main -105 net::ERR_NAME_NOT_RESOLVED https://nowhere.zemro.com/", "loaded"}))
      << "Chromium's own error page and its retries are no loads of the program's";
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "https://nowhere.zemro.com/");

  // The program loads its offline page from the error; a navigation that fails at once is reported too.
  browser->GetMainFrame()->LoadURL(CefString("file://offline.htm"));
  fake::RunUntilIdle();
  // This answer has an error and no result, and its text is no net:: name. The client gets the
  // general failure, -2 with net::ERR_FAILED, and the address as the program wrote it.
  AnswerLast("Page.navigate", Json::Value(), "Cannot navigate to invalid URL");
  EXPECT_EQ(client_->Take(), Journal{"error main -2 net::ERR_FAILED file://offline.htm"});
  browser->GetMainFrame()->LoadURL(CefString("file://offline.htm"));
  fake::RunUntilIdle();
  // The same event was kept from the client during Chromium's retry. It is told now because a load
  // asked for by the program is under way.
  Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
  EXPECT_EQ(client_->Take(), Journal{"loading"}) << "the program's load from the error page is heard";
}

// Chromium tells the start of the program's load from its error page twice, once from the error page's process and
// once from the page's own, and names the loader only in its other events; its error page may commit before or after
// the program has asked for its offline page.
TEST_F(ChromiumBrowserTest, TheProgramsLoadFromTheErrorPageIsHeardOnceFromStartToEnd) {
  CefRefPtr<CefBrowser> browser = Open("https://nowhere.zemro.com/");
  // Commits Chromium's error page under the failed document's loader. The address that could not
  // be reached marks it as such.
  const auto showErrorPage = [&](const std::string& loaderId) {
    Fire("Page.frameNavigated", "S1",
         Object({{"frame", Object({{"id", "T1"},
                                   {"loaderId", loaderId},
                                   {"url", "chrome-error://chromewebdata/"},
                                   {"unreachableUrl", "https://nowhere.zemro.com/"}})}}));
  };
  // In the first round the error page commits before the program asks for its offline page, in the
  // second after. Both must end in the same journal.
  const struct {
    const char* failed;
    const char* offline;
    bool errorPageFirst;
  } rounds[] = {{"R1", "R2", true}, {"R3", "R4", false}};
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.failed);
    // The first round uses the load that Open started; the second has to ask for the failing
    // address anew.
    if (std::string(round.failed) != "R1") {
      browser->GetMainFrame()->LoadURL(CefString("https://nowhere.zemro.com/"));
      fake::RunUntilIdle();
    }
    StartDocument(round.failed, "https://nowhere.zemro.com/");
    FailDocument(round.failed, "net::ERR_NAME_NOT_RESOLVED");
    AnswerLast("Page.navigate",
               Object({{"frameId", "T1"}, {"loaderId", round.failed}, {"errorText", "net::ERR_NAME_NOT_RESOLVED"}}));
    if (round.errorPageFirst) {
      showErrorPage(round.failed);
    }
    browser->GetMainFrame()->LoadURL(CefString("file://offline.htm"));
    fake::RunUntilIdle();
    if (!round.errorPageFirst) {
      showErrorPage(round.failed);
    }
    // Drops the notes of the failed load, so the expectation below starts with the offline page.
    client_->Take();

    // Four starts come for one load and must give a single "loading". The "load" event after the
    // first one belongs to the failed loader; taking it for the offline page's would end that load
    // before its document has committed.
    Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
    Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "T1"}, {"loaderId", round.failed}, {"name", "load"}}));
    Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
    Fire("Network.requestWillBeSent", "S1",
         Object({{"requestId", round.offline},
                 {"frameId", "T1"},
                 {"type", "Document"},
                 {"request", Object({{"url", ToChromium("file://offline.htm")}})}}));
    Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
    AnswerLast("Page.navigate", Object({{"frameId", "T1"}, {"loaderId", round.offline}}));
    Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
    Fire("Network.responseReceived", "S1",
         Object({{"requestId", round.offline},
                 {"frameId", "T1"},
                 {"type", "Document"},
                 {"response", Object({{"status", 200}})}}));
    Fire("Page.frameNavigated", "S1",
         Object({{"frame",
                  Object({{"id", "T1"}, {"loaderId", round.offline}, {"url", ToChromium("file://offline.htm")}})}}));
    Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "T1"}, {"loaderId", round.offline}, {"name", "load"}}));
    // The status is 200 because this time a response was told for the loader. The address is
    // turned back from Chromium's form into the one the program gave.
    EXPECT_EQ(client_->Take(),
              (Journal{"loading", "address file://offline.htm", "start main", "loaded", "end main 200"}))
        << "the offline page's load is the program's";
    EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "file://offline.htm");
  }

  // Once the program's load from it has ended, an error page's retries are Chromium's own again.
  browser->GetMainFrame()->LoadURL(CefString("https://nowhere.zemro.com/"));
  fake::RunUntilIdle();
  StartDocument("R5", "https://nowhere.zemro.com/");
  FailDocument("R5", "net::ERR_NAME_NOT_RESOLVED");
  AnswerLast("Page.navigate",
             Object({{"frameId", "T1"}, {"loaderId", "R5"}, {"errorText", "net::ERR_NAME_NOT_RESOLVED"}}));
  showErrorPage("R5");
  client_->Take();
  // The program's last load has failed and no new one was asked for, so this start, failure and
  // error page are Chromium's own.
  StartDocument("R6", "https://nowhere.zemro.com/");
  FailDocument("R6", "net::ERR_NAME_NOT_RESOLVED");
  showErrorPage("R6");
  EXPECT_EQ(client_->Take(), Journal{}) << "Chromium's retry reaches no handler";
}

// The program loads its offline page as soon as a load fails; Chromium's answers about the failed load and its
// error page may come after that next load has begun.
TEST_F(ChromiumBrowserTest, LateNewsOfAFailedLoadLeavesTheProgramsNextLoadAlone) {
  CefRefPtr<CefBrowser> browser = Open("https://nowhere.zemro.com/");
  StartDocument("R1", "https://nowhere.zemro.com/");
  FailDocument("R1", "net::ERR_NAME_NOT_RESOLVED");
  // Kept now because the offline load sends a Page.navigate of its own, after which the newest
  // command would be the wrong one to answer.
  const RecordingConnection::Command failedNavigation = connection_.CommandsOf("Page.navigate").back();
  browser->GetMainFrame()->LoadURL(CefString("file://offline.htm"));
  fake::RunUntilIdle();
  client_->Take();
  StartDocument("R2", ToChromium("file://offline.htm"));
  // The late answer names no loader. It must be matched to the navigation it answers, not to the
  // load now running, or the offline page would be reported as failed.
  RecordingConnection::Answer(failedNavigation,
                              Object({{"frameId", "T1"}, {"errorText", "net::ERR_NAME_NOT_RESOLVED"}}));
  // The error page carries loader R1 while R2 is loading, so its commit must not end or replace
  // the program's load.
  Fire("Page.frameNavigated", "S1",
       Object({{"frame", Object({{"id", "T1"},
                                 {"loaderId", "R1"},
                                 {"url", "chrome-error://chromewebdata/"},
                                 {"unreachableUrl", "https://nowhere.zemro.com/"}})}}));
  Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
  Fire("Page.frameNavigated", "S1",
       Object({{"frame", Object({{"id", "T1"}, {"loaderId", "R2"}, {"url", ToChromium("file://offline.htm")}})}}));
  Fire("Page.lifecycleEvent", "S1", Object({{"frameId", "T1"}, {"loaderId", "R2"}, {"name", "load"}}));
  const Journal heard = client_->Take();
  EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const std::string& note) { return note.find("error") == 0; }),
            0)
      << "no second error, so no second offline page";
  // Status 0, as no response was told for R2. The end has to come, or a client that waits for its
  // offline page would wait for good.
  EXPECT_NE(std::find(heard.begin(), heard.end(), "end main 0"), heard.end()) << "the offline page's load ends";
}

// A name without a code of its own in the layer becomes -2, the general failure. A timeout is
// treated so too, although Chromium has a separate number for it, and so is an empty text.
TEST(ChromiumLoadErrorsTest, ChromiumsErrorNamesBecomeTheLayersCodes) {
  const std::pair<const char*, int> cases[] = {
      {"net::ERR_ABORTED", -3},
      {"net::ERR_FILE_NOT_FOUND", -6},
      {"net::ERR_CONNECTION_REFUSED", -102},
      {"net::ERR_NAME_NOT_RESOLVED", -105},
      {"net::ERR_INTERNET_DISCONNECTED", -106},
      {"net::ERR_CERT_AUTHORITY_INVALID", -202},
      {"net::ERR_CERT_DATE_INVALID", -201},
      {"net::ERR_TIMED_OUT", -2},
      {"", -2},
  };
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(ErrorCodeOf(text), code) << text;
  }
}

TEST_F(ChromiumBrowserTest, APopupTheClientCancelsIsClosedAndOneItAllowsGetsABrowserOfTheFeaturesSize) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  client_->Take();
  // The window's address and features come with this event, while the new target is told next and
  // without an address. The two are joined through the opener: T1 is the target of session S1.
  Fire("Page.windowOpen", "S1",
       Object({{"url", "https://blocked.example.com/"}, {"windowFeatures", Json::Value(Json::arrayValue)}}));
  Fire("Target.targetCreated", "",
       Object({{"targetInfo", Object({{"targetId", "T2"}, {"type", "page"}, {"openerId", "T1"}, {"url", ""}})}}));
  // The refused target already exists in Chromium, so refusing means closing it. No browser is
  // made and the client hears only the question.
  ASSERT_EQ(connection_.CommandsOf("Target.closeTarget").size(), 1u);
  EXPECT_EQ(connection_.CommandsOf("Target.closeTarget")[0].params["targetId"], "T2");
  EXPECT_EQ(client_->Take(), Journal{"popup https://blocked.example.com/"});

  Json::Value features(Json::arrayValue);
  // Features come as "name=value" texts. The two numbers appear in the client's note as 400x300
  // and become the size of the popup's window.
  features.append("width=400");
  features.append("height=300");
  Fire("Page.windowOpen", "S1", Object({{"url", "https://www.zemro.com/login"}, {"windowFeatures", features}}));
  Fire("Target.targetCreated", "",
       Object({{"targetInfo", Object({{"targetId", "T3"}, {"type", "page"}, {"openerId", "T1"}, {"url", ""}})}}));
  // A page target without an opener belongs to nobody here. It is neither attached nor closed, and
  // the checks below would show either.
  Fire("Target.targetCreated", "",
       Object({{"targetInfo", Object({{"targetId", "T4"}, {"type", "page"}, {"url", "about:blank"}})}}));
  TakeSent();
  AnswerLast("Target.attachToTarget", Object({{"sessionId", "S3"}}));
  AnswerSetUp();
  EXPECT_EQ(connection_.CommandsOf("Target.attachToTarget").back().params["targetId"], "T3");
  EXPECT_EQ(client_->Take(), (Journal{"popup https://www.zemro.com/login 400x300", "created popup"}));
  CefRefPtr<CefBrowser> popup = client_->Browser(1);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->IsPopup());
  RECT rect{};
  GetWindowRect(popup->GetHost()->GetWindowHandle(), &rect);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_EQ(rect.bottom - rect.top, 300);
  // The popup goes through the same set-up as other browsers, and its address is loaded only after
  // it, so the client's hooks see the popup's first document too.
  ASSERT_EQ(TakeSent().back(), "S3 Page.navigate");
  EXPECT_EQ(connection_.CommandsOf("Page.navigate").back().params["url"], "https://www.zemro.com/login")
      << "loaded again through the client's hooks";
  EXPECT_EQ(connection_.CommandsOf("Target.closeTarget").size(), 1u) << "a target nobody opened is left alone";
}

TEST_F(ChromiumBrowserTest, ScreencastFramesAreAcknowledgedAndShowInTheWindowsPicture) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  LoadDocument("https://www.zemro.com/");
  const HWND window = browser->GetHost()->GetWindowHandle();
  Fire("Page.screencastFrame", "S1",
       Object({{"data", Base64PngOfColour(1.0, 0.0, 0.0)}, {"sessionId", 7}, {"metadata", Json::Value()}}));
  ASSERT_EQ(connection_.CommandsOf("Page.screencastFrameAck").size(), 1u);
  EXPECT_EQ(connection_.CommandsOf("Page.screencastFrameAck")[0].params["sessionId"], 7);
  // Painting the host puts together what its windows have drawn, so the browser's window must
  // first be made to draw the new picture.
  UpdateWindow(window);
  cairo_surface_t* picture = window::Headless().Paint(host_);
  ASSERT_NE(picture, nullptr);
  // The picture is 2x2 pixels at the window's origin, which lies at 10,20 in the host. Pixel 1,1
  // is its last one; 50,50 lies far outside it.
  EXPECT_EQ(PixelAt(picture, 10 + 1, 20 + 1), 0xff0000u) << "the frame";
  EXPECT_EQ(PixelAt(picture, 10 + 50, 20 + 50), 0xffffffu) << "white beyond the frame";

  // A frame that cannot be decoded is acknowledged all the same, because Chromium waits for
  // acknowledgements before it sends more frames.
  Fire("Page.screencastFrame", "S1", Object({{"data", "not a picture"}, {"sessionId", 8}}));
  EXPECT_EQ(connection_.CommandsOf("Page.screencastFrameAck").size(), 2u);
  UpdateWindow(window);
  EXPECT_EQ(PixelAt(window::Headless().Paint(host_), 10 + 1, 20 + 1), 0xff0000u) << "a bad frame keeps the last";

  TakeSent();
  ShowWindow(window, SW_HIDE);
  ShowWindow(window, SW_SHOW);
  SetWindowPos(window, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  fake::RunUntilIdle();
  // Hiding stops the screencast and showing starts it. The resize sets the new size, then stops
  // and starts again so that the frames take that size. The two pictures, one for showing and one
  // for resizing, are asked for after all of this.
  EXPECT_EQ(TakeSent(), (std::vector<std::string>{"S1 Page.stopScreencast", "S1 Page.startScreencast",
                                                  "S1 Emulation.setDeviceMetricsOverride", "S1 Page.stopScreencast",
                                                  "S1 Page.startScreencast", "S1 Page.captureScreenshot",
                                                  "S1 Page.captureScreenshot"}))
      << "a window shown again or resized asks for its page's picture as it is now";
  EXPECT_EQ(connection_.CommandsOf("Emulation.setDeviceMetricsOverride").back().params["width"], 200);
  EXPECT_EQ(connection_.CommandsOf("Page.startScreencast").back().params["maxHeight"], 100);

  // A size of 0x0 sends nothing at all, so the page keeps its layout of 200x100.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
  fake::RunUntilIdle();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{}) << "a window without an area keeps the page's size";
}

// Pictures are decoded away from the UI thread, one at a time: a frame is acknowledged once decoded, so Chromium
// sends no faster than that, and of the frames that come meanwhile only the newest is shown.
TEST_F(ChromiumBrowserTest, FramesThatComeWhileOneIsDecodedLeaveOnlyTheNewestToShow) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  LoadDocument("https://www.zemro.com/");
  const HWND window = browser->GetHost()->GetWindowHandle();
  HeldFileThread held;
  // Red goes to the held FILE thread at once. Green has to wait, and blue then takes its place, so
  // green is acknowledged without being decoded.
  FireOnUi("Page.screencastFrame", "S1", Object({{"data", Base64PngOfColour(1.0, 0.0, 0.0)}, {"sessionId", 1}}));
  FireOnUi("Page.screencastFrame", "S1", Object({{"data", Base64PngOfColour(0.0, 1.0, 0.0)}, {"sessionId", 2}}));
  FireOnUi("Page.screencastFrame", "S1", Object({{"data", Base64PngOfColour(0.0, 0.0, 1.0)}, {"sessionId", 3}}));
  EXPECT_EQ(AcknowledgedFrames(), std::vector<int>{2}) << "only the stale frame, dropped unseen";
  UpdateWindow(window);
  EXPECT_EQ(PixelAt(window::Headless().Paint(host_), 10 + 1, 20 + 1), 0xffffffu) << "nothing decoded yet";

  held.Release();
  fake::RunUntilIdle();
  // Frame 2 was acknowledged when it was replaced, 1 once decoded, and 3 after that, because it
  // could start only when the decoder was free again.
  EXPECT_EQ(AcknowledgedFrames(), (std::vector<int>{2, 1, 3}));
  UpdateWindow(window);
  EXPECT_EQ(PixelAt(window::Headless().Paint(host_), 10 + 1, 20 + 1), 0x0000ffu) << "the newest, shown last";
}

// The pictures of a settled page are in place: one asked for, or a frame that came, is waited for until decoded.
TEST_F(ChromiumBrowserTest, APictureIsWaitedForUntilDecoded) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  LoadDocument("https://www.zemro.com/");
  // The pictures asked for during creation and after the load are still unanswered at this point,
  // and a browser that waits for one is not settled.
  const std::vector<RecordingConnection::Command> captures = connection_.CommandsOf("Page.captureScreenshot");
  ASSERT_FALSE(captures.empty());
  struct Arrival {
    const char* what;
    std::function<void()> arrive;
    uint32_t colour;
  };
  const Arrival arrivals[] = {
      {"asked for",
       [&] {
         // Each outstanding request is answered, since a single one left open would keep the
         // browser unsettled after the decoding.
         for (const RecordingConnection::Command& capture : captures) {
           RecordingConnection::Answer(capture, Object({{"data", Base64PngOfColour(0.0, 1.0, 0.0)}}));
         }
       },
       0x00ff00u},
      {"a frame",
       [&] {
         connection_.Fire("Page.screencastFrame", "S1",
                          Object({{"data", Base64PngOfColour(0.0, 0.0, 1.0)}, {"sessionId", 1}}));
       },
       0x0000ffu},
  };
  for (const Arrival& arrival : arrivals) {
    // Made anew for each arrival, because a gate once opened stays open.
    HeldFileThread held;
    arrival.arrive();
    fake::Runtime::Current()->Ui().RunDue();
    EXPECT_FALSE(Browser::AllSettled()) << arrival.what << ": being decoded";
    held.Release();
    fake::RunUntilIdle();
    EXPECT_TRUE(Browser::AllSettled()) << arrival.what;
    UpdateWindow(browser->GetHost()->GetWindowHandle());
    EXPECT_EQ(PixelAt(window::Headless().Paint(host_), 10 + 1, 20 + 1), arrival.colour) << arrival.what;
  }
}

TEST_F(ChromiumBrowserTest, ABrowserLeftByChromiumWhileItsFrameIsDecodedStaysBlank) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  HeldFileThread held;
  FireOnUi("Page.screencastFrame", "S1", Object({{"data", Base64PngOfColour(1.0, 0.0, 0.0)}, {"sessionId", 1}}));
  // The loss comes between the frame's arrival and the end of its decoding, so the red picture is
  // finished for a page that has gone and must be thrown away.
  Browser::PeerLost();
  held.Release();
  fake::RunUntilIdle();
  UpdateWindow(browser->GetHost()->GetWindowHandle());
  EXPECT_EQ(PixelAt(window::Headless().Paint(host_), 10 + 1, 20 + 1), 0xffffffu);
}

TEST_F(ChromiumBrowserTest, ABrowserClosedWhileItsFrameIsDecodedGetsNothing) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  HeldFileThread held;
  FireOnUi("Page.screencastFrame", "S1", Object({{"data", Base64PngOfColour(1.0, 0.0, 0.0)}, {"sessionId", 1}}));
  browser->GetHost()->CloseBrowser(true);
  // Only the UI thread can run here; it closes the window while the decoding is still held. The
  // result then comes back to a closed browser.
  fake::Runtime::Current()->Ui().RunDue();
  ASSERT_FALSE(IsWindow(browser->GetHost()->GetWindowHandle()));
  held.Release();
  fake::RunUntilIdle();
  EXPECT_TRUE(AcknowledgedFrames().empty()) << "not even its acknowledgement";
}

// A picture waits until each page a window shows has loaded and is pictured as it is then: Chromium sends no
// screencast frame for a page that does not change after its load.
TEST_F(ChromiumBrowserTest, APageIsSettledOnceLoadedAndPicturedAsItIsNow) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  LoadDocument("https://www.zemro.com/");
  // Clears the requests of creation and load, so that the one expected further down is the only
  // one outstanding.
  for (const RecordingConnection::Command& capture : connection_.CommandsOf("Page.captureScreenshot")) {
    RecordingConnection::Answer(capture, Object({{"data", Base64PngOfColour(0.0, 0.0, 1.0)}}));
  }
  Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
  fake::RunUntilIdle();
  EXPECT_FALSE(Browser::AllSettled()) << "loading";
  TakeSent();
  Fire("Page.frameStoppedLoading", "S1", Object({{"frameId", "T1"}}));
  fake::RunUntilIdle();
  // The end of loading asks for exactly one picture. It is needed because a page that no longer
  // changes sends no frame, and the window would keep an older state.
  ASSERT_EQ(TakeSent(), std::vector<std::string>{"S1 Page.captureScreenshot"});
  // Two conditions have to hold: the page is not loading, and no picture is on its way or being
  // decoded. Here just the first one does.
  EXPECT_FALSE(Browser::AllSettled()) << "its picture is on its way";
  RecordingConnection::Answer(connection_.CommandsOf("Page.captureScreenshot").back(),
                              Object({{"data", Base64PngOfColour(0.0, 1.0, 0.0)}}));
  fake::RunUntilIdle();
  EXPECT_TRUE(Browser::AllSettled());
  UpdateWindow(browser->GetHost()->GetWindowHandle());
  EXPECT_EQ(PixelAt(window::Headless().Paint(host_), 10 + 1, 20 + 1), 0x00ff00u) << "the picture asked for";

  // The page is loading again, which made the browser unsettled above; hiding its window alone
  // changes the answer.
  ShowWindow(browser->GetHost()->GetWindowHandle(), SW_HIDE);
  Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
  fake::RunUntilIdle();
  EXPECT_TRUE(Browser::AllSettled()) << "a hidden window's page is not waited for";
}

// The host prints a mark at its client point 10,20 (where the browser's window begins) and grey elsewhere.
LRESULT PrintingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message asks the window to draw its client area into the device context passed in wParam.
  // Other messages keep their default handling, so ordinary painting shows neither grey nor mark.
  if (message != WM_PRINTCLIENT) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  const HDC dc = reinterpret_cast<HDC>(wParam);
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH grey = CreateSolidBrush(RGB(242, 242, 242));
  FillRect(dc, &client, grey);
  DeleteObject(grey);
  // Four pixels square at the origin of the browser's window. Pixel 1,1 of that window is red only
  // if the host's print is shifted by the child's place; unshifted, it would show the host's grey.
  const RECT mark{10, 20, 14, 24};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &mark, red);
  DeleteObject(red);
  return 0;
}

// While Chromium starts and until a document of the page is pictured, the browser's window is its host's client
// area, so that what the host shows there (the program's loading face) is seen instead of a white window.
TEST_F(ChromiumBrowserTest, UntilItsPageIsPicturedTheWindowShowsWhatItsHostPrintsUnderIt) {
  SetWindowLongPtrW(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PrintingHostProc));
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{10, 20, 310, 220});
  ASSERT_TRUE(
      CefBrowserHost::CreateBrowser(info, client_.get(), CefString("https://www.zemro.com/"), CefBrowserSettings()));
  // Takes coordinates within the browser's window. The test has no handle of that window before
  // the browser is announced, so each child of the host is updated instead.
  const auto pixel = [this](int x, int y) {
    for (HWND child = GetWindow(host_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      UpdateWindow(child);
    }
    return PixelAt(window::Headless().Paint(host_), 10 + x, 20 + y);
  };
  EXPECT_EQ(pixel(1, 1), 0xff0000u) << "Chromium not yet answering: the host's mark at its own place";
  EXPECT_EQ(pixel(50, 50), 0xf2f2f2u);

  fake::RunUntilIdle();
  AnswerLast("Target.createTarget", Object({{"targetId", "T1"}}));
  AnswerLast("Target.attachToTarget", Object({{"sessionId", "S1"}}));
  AnswerSetUp();
  // The frame is white and would paint over the mark if it were used. It comes before a document
  // has committed, so it pictures the blank page.
  Fire("Page.screencastFrame", "S1", Object({{"data", Base64PngOfColour(1.0, 1.0, 1.0)}, {"sessionId", 1}}));
  EXPECT_EQ(pixel(1, 1), 0xff0000u) << "the blank page the target began with is not the page";

  LoadDocument("https://www.zemro.com/");
  Fire("Page.screencastFrame", "S1", Object({{"data", Base64PngOfColour(0.0, 0.0, 1.0)}, {"sessionId", 2}}));
  EXPECT_EQ(pixel(1, 1), 0x0000ffu) << "the page's picture";
  EXPECT_EQ(pixel(50, 50), 0xffffffu) << "white beyond it";

  // From here on the host is no longer shown through, although the page's picture is dropped as
  // well: white marks a page that ended, the host's print one still to come.
  SetActiveConnection(nullptr);
  Browser::PeerLost();
  EXPECT_EQ(pixel(1, 1), 0xffffffu) << "a page that went leaves its window blank, not loading";
  // The host outlives this test's body, and its default procedure is put back before the fixture
  // destroys it.
  SetWindowLongPtrW(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
}

TEST_F(ChromiumBrowserTest, ABrowserInAHiddenHostHasItsPicturesReadyForWhenTheHostShows) {
  ShowWindow(host_, SW_HIDE);
  Open("https://www.zemro.com/");
  // Hiding the browser's own window stops its screencast; a hidden host does not keep it from
  // starting.
  EXPECT_EQ(connection_.CommandsOf("Page.startScreencast").size(), 1u);
}

TEST_F(ChromiumBrowserTest, TheSpaceBarIsHeldBackOutsideTextFieldsAndOtherInputReachesThePage) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  const HWND window = browser->GetHost()->GetWindowHandle();
  client_->Take();
  // Before a key goes on, the page is asked whether a text field has the focus. Keys wait in a
  // queue for that answer, so the letter cannot overtake the space.
  SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(window, WM_KEYDOWN, 'A', 0);
  ASSERT_EQ(connection_.CommandsOf("Runtime.evaluate").size(), 1u) << "the second key waits for the first";
  // The first answer is for the space: no field, so the client hears "key 32" and nothing is sent
  // to the page. It also releases the question for the letter, which the next line answers; the
  // letter is passed on.
  AnswerLast("Runtime.evaluate", Object({{"result", Object({{"type", "boolean"}, {"value", false}})}}));
  AnswerLast("Runtime.evaluate", Object({{"result", Object({{"type", "boolean"}, {"value", false}})}}));
  SendMessageW(window, WM_CHAR, ' ', 0);
  AnswerLast("Runtime.evaluate", Object({{"result", Object({{"type", "boolean"}, {"value", true}})}}));
  EXPECT_EQ(client_->Take(), (Journal{"key 32", "key 65", "key 32 in field"}));
  const std::vector<RecordingConnection::Command> keys = connection_.CommandsOf("Input.dispatchKeyEvent");
  // Three keys were heard and two sent: the letter as a key press and, once a field had the focus,
  // the space as text.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].params["type"], "rawKeyDown");
  EXPECT_EQ(keys[0].params["windowsVirtualKeyCode"], 65);
  EXPECT_EQ(keys[1].params["type"], "char");
  EXPECT_EQ(keys[1].params["text"], " ");

  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(7, 8));
  // The message counts as handled and adds no mouse event, as the count of two below shows.
  EXPECT_EQ(SendMessageW(window, WM_CONTEXTMENU, 0, 0), 0);
  const std::vector<RecordingConnection::Command> mouse = connection_.CommandsOf("Input.dispatchMouseEvent");
  ASSERT_EQ(mouse.size(), 2u);
  EXPECT_EQ(mouse[0].params["type"], "mousePressed");
  EXPECT_EQ(mouse[0].params["button"], "left");
  EXPECT_EQ(mouse[0].params["x"], 5);
  EXPECT_EQ(mouse[0].params["y"], 6);
  EXPECT_EQ(mouse[1].params["type"], "mouseMoved");
  // Buttons form a bit mask in which 1 is the left button, so the move is told as a drag.
  EXPECT_EQ(mouse[1].params["buttons"], 1);
}

TEST_F(ChromiumBrowserTest, PageStartedNavigationsAreToldApartFromTheProgramsLoads) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  // The methods under test belong to the class behind the CEF interface, hence the cast.
  Browser* own = static_cast<Browser*>(browser.get());
  EXPECT_EQ(own->TakePageStartedNavigation("T1"), std::nullopt) << "the program's load";
  const std::pair<const char*, std::optional<NavigationType>> cases[] = {
      {"anchorClick", NAVIGATION_LINK_CLICKED},
      {"formSubmissionPost", NAVIGATION_FORM_SUBMITTED},
      {"formSubmissionGet", NAVIGATION_FORM_SUBMITTED},
      {"reload", NAVIGATION_RELOAD},
      {"scriptInitiated", NAVIGATION_OTHER},
      {"metaTagRefresh", NAVIGATION_OTHER},
      {"initialFrameNavigation", std::nullopt},
  };
  for (const auto& [reason, kind] : cases) {
    Fire("Page.frameRequestedNavigation", "S1", Object({{"frameId", "T1"}, {"reason", reason}, {"url", "x"}}));
    // Taking uses the reason up, so each case depends on the event fired just before it. The first
    // navigation of a new frame has a reason too, but counts as no page-started one.
    EXPECT_EQ(own->TakePageStartedNavigation("T1"), kind) << reason;
  }
  // The last reason has been taken and no new one was given, yet the program has not asked for a
  // load either. Such a navigation is still the page's, of the general kind.
  EXPECT_EQ(own->TakePageStartedNavigation("T1"), NAVIGATION_OTHER) << "a redirect: no reason is given";
  own->Navigate(static_cast<Frame*>(browser->GetMainFrame().get()), "https://www.zemro.com/next");
  // The program's load is pending in T1. The click names the same frame but opens elsewhere, so it
  // must not turn that load into a page-started one.
  Fire("Page.frameRequestedNavigation", "S1",
       Object({{"frameId", "T1"}, {"reason", "anchorClick"}, {"url", "z"}, {"disposition", "newTab"}}));
  EXPECT_EQ(own->TakePageStartedNavigation("T1"), std::nullopt)
      << "a link into another window leaves the frame's own load alone";
}

TEST_F(ChromiumBrowserTest, PausedRequestsReachTheClientsHooksWithTheirBrowserAndFrame) {
  Open("https://www.zemro.com/");
  client_->Take();
  const auto paused = [](const char* id, const char* url) {
    return Object(
        {{"requestId", id},
         {"frameId", "T1"},
         {"resourceType", "Image"},
         {"request", Object({{"url", url}, {"method", "GET"}, {"headers", Json::Value(Json::objectValue)}})}});
  };
  // Three outcomes: F1 is allowed and continues, F2 is refused by the client, and F3 comes from a
  // session without a browser. The last fails without a question to the client, which is why the
  // journal has two entries. Each paused request needs an answer, or the page would wait for it.
  Fire("Fetch.requestPaused", "S1", paused("F1", "https://cdn.zemro.com/logo.png"));
  Fire("Fetch.requestPaused", "S1", paused("F2", "https://blocked.example.com/pixel.png"));
  Fire("Fetch.requestPaused", "S9", paused("F3", "https://cdn.zemro.com/logo.png"));
  // Nothing noted after the address: the hook had the browser and its main frame.
  EXPECT_EQ(client_->Take(),
            (Journal{"before https://cdn.zemro.com/logo.png", "before https://blocked.example.com/pixel.png"}));
  ASSERT_EQ(connection_.CommandsOf("Fetch.continueRequest").size(), 1u);
  EXPECT_EQ(connection_.CommandsOf("Fetch.continueRequest")[0].params["requestId"], "F1");
  const std::vector<RecordingConnection::Command> failed = connection_.CommandsOf("Fetch.failRequest");
  ASSERT_EQ(failed.size(), 2u) << "the client's refusal, and a request of no browser the program knows";
  EXPECT_EQ(failed[0].params["requestId"], "F2");
  EXPECT_EQ(failed[1].params["requestId"], "F3");
}

TEST_F(ChromiumBrowserTest, AMalformedEventIsDroppedAndTheBrowserGoesOn) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  client_->Take();
  // Each of these events has a value of the wrong JSON type where an object or text is read. The
  // good event after them has to be heard, so a bad one may neither end its listener nor change
  // the browser's state.
  Fire("Page.frameNavigated", "S1", Object({{"frame", "not an object"}}));
  Fire("Target.targetCreated", "", Object({{"targetInfo", Json::Value(Json::arrayValue)}}));
  Fire("Page.screencastFrame", "S1", Object({{"data", Json::Value(Json::arrayValue)}, {"sessionId", 3}}));
  Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
  EXPECT_EQ(client_->Take(), Journal{"loading"});
}

TEST_F(ChromiumBrowserTest, APagesDialogIsAnsweredSoThatThePageGoesOn) {
  Open("https://www.zemro.com/");
  Fire("Page.javascriptDialogOpening", "S1", Object({{"type", "alert"}, {"message", "Hello"}}));
  Fire("Page.javascriptDialogOpening", "S1", Object({{"type", "confirm"}, {"message", "Leave?"}}));
  const std::vector<RecordingConnection::Command> answers = connection_.CommandsOf("Page.handleJavaScriptDialog");
  ASSERT_EQ(answers.size(), 2u);
  // An alert has just one way out and is accepted; a question is declined, so a page's confirm
  // gets false. Without an answer the page's script would stay stopped in the dialog.
  EXPECT_EQ(answers[0].params["accept"], true);
  EXPECT_EQ(answers[1].params["accept"], false);
}

TEST_F(ChromiumBrowserTest, AMalformedReplyLeavesTheBrowserWithoutAPageInsteadOfFailing) {
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{10, 20, 310, 220});
  ASSERT_TRUE(
      CefBrowserHost::CreateBrowser(info, client_.get(), CefString("https://www.zemro.com/"), CefBrowserSettings()));
  fake::RunUntilIdle();
  AnswerLast("Target.createTarget", Json::Value("not an object"));
  // No target id can be read from a text, so the chain ends here: nothing is attached and the
  // client hears of no browser.
  EXPECT_TRUE(connection_.CommandsOf("Target.attachToTarget").empty());
  EXPECT_EQ(client_->Take(), Journal{});
}

TEST_F(ChromiumBrowserTest, ABridgeCallRunsInTheFrameWhoseContextMadeIt) {
  Open("https://www.zemro.com/");
  Fire("Page.frameAttached", "S1", Object({{"frameId", "C1"}, {"parentFrameId", "T1"}}));
  const auto created = [&](int id, const char* frameId) {
    Fire("Runtime.executionContextCreated", "S1",
         Object({{"context", Object({{"id", id}, {"auxData", Object({{"frameId", frameId}, {"isDefault", true}})}})}}));
  };
  const auto call = [&](int contextId) {
    Fire("Runtime.bindingCalled", "S1",
         Object({{"name", "zmBridgeCall"},
                 {"executionContextId", contextId},
                 {"payload", R"({"function":"zmCommand","arguments":[{"t":"string","v":"app:statistics"}]})"}}));
  };
  // The contexts tie ids to frames: 5 to the main frame, 7 to the child. A call names just its
  // context, so the frame is found through this table, and 9, which is not in it, has none.
  created(5, "T1");
  created(7, "C1");
  call(5);
  call(7);
  call(9);
  EXPECT_EQ(app_->natives->Take(),
            (Journal{"zmCommand(app:statistics) in main frame", "zmCommand(app:statistics) in child frame"}))
      << "a context no frame has makes no call";
  // Clearing drops all contexts at once, so the id that worked before makes no call now.
  Fire("Runtime.executionContextsCleared", "S1", Json::Value());
  call(5);
  EXPECT_EQ(app_->natives->Take(), Journal{}) << "a page gone makes no more calls";
}

// Chromium tells a document's commit, its script context and the page's first call one right after the other: the
// call is judged with the address of the document that made it, whenever the library's threads take the events.
TEST_F(ChromiumBrowserTest, ACallRightAfterItsDocumentCommittedIsJudgedWithThatDocumentsAddress) {
  Open("https://www.zemro.com/");
  // The page's script names its own document's address.
  const auto commit = [&](const char* loaderId, const std::string& url, int contextId) {
    // Fired on the connection directly, without draining, so that all four events are queued
    // before a thread takes one. The call's argument is the document's own address: the calls
    // journal tells which document called, and the addresses journal what address its frame had at
    // that moment.
    EXPECT_TRUE(connection_.Fire("Runtime.executionContextsCleared", "S1", Json::Value()));
    EXPECT_TRUE(connection_.Fire(
        "Page.frameNavigated", "S1",
        Object({{"frame", Object({{"id", "T1"}, {"loaderId", loaderId}, {"url", url}, {"urlFragment", ""}})}})));
    EXPECT_TRUE(connection_.Fire(
        "Runtime.executionContextCreated", "S1",
        Object({{"context",
                 Object({{"id", contextId}, {"auxData", Object({{"frameId", "T1"}, {"isDefault", true}})}})}})));
    EXPECT_TRUE(connection_.Fire(
        "Runtime.bindingCalled", "S1",
        Object({{"name", "zmBridgeCall"},
                {"executionContextId", contextId},
                {"payload", R"({"function":"zmCommand","arguments":[{"t":"string","v":")" + url + R"("}]})"}})));
  };
  commit("L1", "https://www.zemro.com/account", 5);
  // Whatever the renderer thread was handed it has run before the UI thread takes its first event.
  while (!fake::Runtime::Current()->Renderer().Idle()) {
    std::this_thread::yield();
  }
  fake::RunUntilIdle();
  EXPECT_EQ(app_->natives->Take(), Journal{"zmCommand(https://www.zemro.com/account) in main frame"})
      << "the call was kept";
  EXPECT_EQ(app_->natives->TakeAddresses(), Journal{"https://www.zemro.com/account"});

  // Two documents in a row before any thread takes a word: each call comes, with its own document's address.
  commit("L2", "https://www.zemro.com/second", 6);
  commit("L3", "https://www.zemro.com/third", 7);
  fake::RunUntilIdle();
  EXPECT_EQ(app_->natives->Take(), (Journal{"zmCommand(https://www.zemro.com/second) in main frame",
                                            "zmCommand(https://www.zemro.com/third) in main frame"}));
  EXPECT_EQ(app_->natives->TakeAddresses(), (Journal{"https://www.zemro.com/second", "https://www.zemro.com/third"}));
}

TEST_F(ChromiumBrowserTest, ABrowserWhoseChromiumCouldNotStartIsServedInProcess) {
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{10, 20, 310, 220});
  CefRefPtr<CefBrowser> first =
      CefBrowserHost::CreateBrowserSync(info, client_.get(), CefString(), CefBrowserSettings());
  ASSERT_TRUE(first);
  fake::RunUntilIdle();
  // The pipe's end comes before the answer of the target Chromium could not make.
  SetActiveConnection(nullptr);
  // Two pieces of news tell the same end, and here the loss comes first. The failed answer that
  // follows must not lead to a second browser.
  Browser::PeerLost();
  AnswerLast("Target.createTarget", Json::Value(), "closed");
  fake::RunUntilIdle();
  EXPECT_EQ(client_->Take(), Journal{"created"}) << "the in-process runtime's browser, and no word of the first";
  // The window made for the first browser is taken down and another one stands in its place, under
  // the same host and 300 wide. The client knows just the new browser; the first one was not
  // announced.
  EXPECT_FALSE(IsWindow(first->GetHost()->GetWindowHandle()));
  CefRefPtr<CefBrowser> served = client_->Browser(0);
  ASSERT_TRUE(served);
  EXPECT_FALSE(served->IsSame(first));
  EXPECT_EQ(GetParent(served->GetHost()->GetWindowHandle()), host_);
  RECT rect{};
  GetWindowRect(served->GetHost()->GetWindowHandle(), &rect);
  EXPECT_EQ(rect.right - rect.left, 300);
}

TEST_F(ChromiumBrowserTest, ABrowserWhoseTargetChromiumRefusedAfterItWentIsServedInProcess) {
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{10, 20, 310, 220});
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), CefString(), CefBrowserSettings()));
  fake::RunUntilIdle();
  // The answer comes before the news of the pipe's end.
  SetActiveConnection(nullptr);
  // With no active connection, the refusal already means that Chromium has gone, so the in-process
  // browser is made at this answer. The loss told afterwards finds nothing left to replace.
  AnswerLast("Target.createTarget", Json::Value(), "closed");
  EXPECT_EQ(client_->Take(), Journal{"created"});
  Browser::PeerLost();
  fake::RunUntilIdle();
  EXPECT_EQ(client_->Take(), Journal{}) << "served once";
}

TEST_F(ChromiumBrowserTest, ScriptsRunInTheFramesContext) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  Fire("Page.frameAttached", "S1", Object({{"frameId", "C1"}, {"parentFrameId", "T1"}}));
  Fire("Page.frameNavigated", "S1",
       Object({{"frame", Object({{"id", "C1"}, {"parentId", "T1"}, {"name", "pay"}, {"url", "https://p.com/"}})}}));
  CefRefPtr<CefFrame> child = browser->GetFrame(CefString("pay"));
  ASSERT_TRUE(child);
  // The child frame has no context yet. The script is dropped and not kept for later, as the two
  // evaluations counted below show.
  child->ExecuteJavaScript(CefString("early()"), CefString(), 0);
  fake::RunUntilIdle();
  Fire("Runtime.executionContextCreated", "S1",
       Object({{"context", Object({{"id", 12}, {"auxData", Object({{"frameId", "C1"}, {"isDefault", true}})}})}}));
  browser->GetMainFrame()->ExecuteJavaScript(CefString("document.body.style.zoom='84%'"), CefString(), 0);
  child->ExecuteJavaScript(CefString("late()"), CefString(), 0);
  fake::RunUntilIdle();
  const std::vector<RecordingConnection::Command> scripts = connection_.CommandsOf("Runtime.evaluate");
  ASSERT_EQ(scripts.size(), 2u) << "a frame without a page runs nothing";
  EXPECT_EQ(scripts[0].params["expression"], "document.body.style.zoom='84%'");
  // Without a context id Chromium evaluates in the main frame's default context, so a script of
  // the main frame needs none. A child frame's must name its own, here 12.
  EXPECT_FALSE(scripts[0].params.isMember("contextId"));
  EXPECT_EQ(scripts[1].params["contextId"], 12);
  // The child's context id is forgotten with the page, so its next script goes nowhere instead of
  // to a context that has ended.
  Fire("Runtime.executionContextsCleared", "S1", Json::Value());
  child->ExecuteJavaScript(CefString("gone()"), CefString(), 0);
  fake::RunUntilIdle();
  EXPECT_EQ(connection_.CommandsOf("Runtime.evaluate").size(), 2u);
}

TEST_F(ChromiumBrowserTest, ClosingAsksTheClientClosesTheTargetAndEndsTheBrowser) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  const HWND window = browser->GetHost()->GetWindowHandle();
  client_->Take();
  browser->GetHost()->CloseBrowser(false);
  fake::RunUntilIdle();
  // Without force the client is asked first, hence "do close"; the forced closes in other tests
  // leave that note out.
  EXPECT_EQ(client_->Take(), (Journal{"do close", "before close"}));
  EXPECT_FALSE(IsWindow(window));
  ASSERT_EQ(connection_.CommandsOf("Target.closeTarget").size(), 1u);
  EXPECT_EQ(connection_.CommandsOf("Target.closeTarget")[0].params["targetId"], "T1");
  // Session and frame are given up together with the target, so the event fired below finds no
  // browser and leaves no note.
  EXPECT_FALSE(Browser::OfSession("S1"));
  EXPECT_FALSE(browser->GetMainFrame()->IsValid());
  Fire("Page.frameStartedLoading", "S1", Object({{"frameId", "T1"}}));
  EXPECT_EQ(client_->Take(), Journal{}) << "a closed browser hears nothing more";
}

TEST_F(ChromiumBrowserTest, ABrowserClosedBeforeItsTargetCameClosesTheTargetWhenItComes) {
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{10, 20, 310, 220});
  CefRefPtr<CefBrowser> browser =
      CefBrowserHost::CreateBrowserSync(info, client_.get(), CefString("https://www.zemro.com/"), CefBrowserSettings());
  ASSERT_TRUE(browser);
  fake::RunUntilIdle();
  browser->GetHost()->CloseBrowser(true);
  fake::RunUntilIdle();
  // The answer comes to a browser already closed. Its target exists in Chromium nonetheless and
  // has to be closed, as no window would ever show it.
  AnswerLast("Target.createTarget", Object({{"targetId", "T9"}}));
  EXPECT_TRUE(connection_.CommandsOf("Target.attachToTarget").empty());
  ASSERT_EQ(connection_.CommandsOf("Target.closeTarget").size(), 1u);
  EXPECT_EQ(connection_.CommandsOf("Target.closeTarget")[0].params["targetId"], "T9");
  // The client was not told of a creation, but still hears the close of the browser it got from
  // the synchronous call.
  EXPECT_EQ(client_->Take(), Journal{"before close"});
}

// Chromium ended by itself: the in-process runtime serves the next windows, and no Chromium is left for this one.
TEST_F(ChromiumBrowserTest, LosingChromiumTellsEveryBrowserItsPageEndedAndKeepsTheWindowsBlank) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  const HWND window = browser->GetHost()->GetWindowHandle();
  Fire("Page.screencastFrame", "S1", Object({{"data", Base64PngOfColour(0.0, 0.0, 1.0)}, {"sessionId", 1}}));
  client_->Take();
  TakeSent();
  // With no active connection there is no other Chromium to go to, which sets this case apart from
  // the next test, where the connection stays active and the browser is made again.
  SetActiveConnection(nullptr);
  Browser::PeerLost();
  EXPECT_EQ(client_->Take(), Journal{"page crashed"});
  EXPECT_TRUE(IsWindow(window));
  UpdateWindow(window);
  EXPECT_EQ(PixelAt(window::Headless().Paint(host_), 10 + 1, 20 + 1), 0xffffffu);
  // Each of these three would send a command to a living Chromium. The key still reaches the
  // client, although no page can say whether a field has the focus.
  browser->GetMainFrame()->LoadURL(CefString("file://offline.htm"));
  SendMessageW(window, WM_KEYDOWN, 'A', 0);
  browser->GetHost()->CloseBrowser(true);
  fake::RunUntilIdle();
  EXPECT_EQ(TakeSent(), std::vector<std::string>{}) << "nothing more goes to a Chromium that is gone";
  EXPECT_EQ(client_->Take(), (Journal{"key 65", "before close"}));
}

// The connection broke: Chromium was ended and the next command starts another. The client hears that the page
// ended; the address it then loads (its page for a failed load) is made again in the new Chromium as at the
// browser's creation, and the browser goes on there.
TEST_F(ChromiumBrowserTest, ABrowserWhoseConnectionBrokeLoadsItsNextAddressInTheNextChromium) {
  CefRefPtr<CefBrowser> browser = Open("https://www.zemro.com/");
  client_->Take();
  TakeSent();
  // The connection stays active, so a later command can still be sent. The loss itself sends
  // nothing; the client's next load does.
  Browser::PeerLost();
  EXPECT_EQ(client_->Take(), Journal{"page crashed"});
  EXPECT_EQ(TakeSent(), std::vector<std::string>{}) << "nothing starts before the client asks";

  browser->GetMainFrame()->LoadURL(CefString("file://offline.htm"));
  fake::RunUntilIdle();
  AnswerLast("Target.createTarget", Object({{"targetId", "T2"}}));
  AnswerLast("Target.attachToTarget", Object({{"sessionId", "S2"}}));
  AnswerSetUp();
  const std::vector<std::string> sent = TakeSent();
  ASSERT_FALSE(sent.empty());
  // Creation starts from its very first step, because the new Chromium knows nothing of the old
  // one's settings.
  EXPECT_EQ(sent.front(), " Target.setDiscoverTargets");
  EXPECT_EQ(sent.back(), "S2 Page.navigate");
  EXPECT_EQ(connection_.CommandsOf("Page.navigate").back().params["url"], ToChromium("file://offline.htm"));
  // The main frame's id is that of its target, so it has to change from T1 to T2. A navigation
  // with the old id would name a frame the new Chromium does not have.
  EXPECT_EQ(connection_.CommandsOf("Page.navigate").back().params["frameId"], "T2");
  // The browser object is the same as before; only its session changed. The program's references
  // remain good and the client hears no second "created".
  EXPECT_EQ(Browser::OfSession("S2").get(), browser.get());
  EXPECT_EQ(Browser::OfSession("S1"), nullptr) << "the old page's events reach it no more";

  Fire("Page.frameStartedLoading", "S2", Object({{"frameId", "T2"}}));
  Fire("Network.requestWillBeSent", "S2",
       Object({{"requestId", "L1"},
               {"frameId", "T2"},
               {"type", "Document"},
               {"request", Object({{"url", ToChromium("file://offline.htm")}})}}));
  Fire("Page.frameNavigated", "S2",
       Object({{"frame", Object({{"id", "T2"}, {"loaderId", "L1"}, {"url", ToChromium("file://offline.htm")}})}}));
  Fire("Page.lifecycleEvent", "S2", Object({{"frameId", "T2"}, {"loaderId", "L1"}, {"name", "load"}}));
  EXPECT_EQ(client_->Take(), (Journal{"loading", "address file://offline.htm", "start main", "loaded", "end main 0"}))
      << "no second announcement; the load is heard from the new Chromium";
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "file://offline.htm");
}

}  // namespace
}  // namespace webview::chromium::testing
