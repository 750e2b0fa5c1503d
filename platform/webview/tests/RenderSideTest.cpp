/*
 * Runs a render-side app on the fake runtime and checks how page script, native code and the
 * browser side talk to each other. A native call keeps the page's callback and sends a message to
 * the browser; the client there replies, and the app passes the reply on to the callback. Hooks
 * write what they see into a journal, which the tests compare whole, so order and absence count as
 * much as content. The runtime has to be initialised before a browser is made, and RunUntilIdle
 * has to run before the effects of a load or message are checked. The last test looks at script
 * values by themselves.
 */
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"
#include "webview/CefV8.h"
#include "webview/FakeRuntime.h"

namespace {

using Journal = std::vector<std::string>;

// What the render side notes on its thread, for the test's thread to read.
class RenderJournal {
 public:
  // Taking and emptying happen under one lock, so an entry added meanwhile lands in this result or
  // the next and is not lost.
  Journal Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(journal_, {});
  }

 protected:
  void Add(const std::string& entry) {
    std::lock_guard lock(mutex_);
    journal_.push_back(entry);
  }

 private:
  std::mutex mutex_;
  Journal journal_;
};

// The native side of a page's bridge: "asyncCall(name, args, callback)" goes to the browser as a process
// message; the browser's answer calls the callback the page handed over.
class BridgeHandler final : public CefV8Handler {
 public:
  // Returning true says that the call was handled, even when it failed: the failure travels in the
  // exception text. The return value is set just on success.
  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override {
    // The size is tested before the third argument is read, so a call with too few arguments stops
    // here. The name is tested because the extension binds x to this handler too.
    if (name.ToString() != "asyncCall" || arguments.size() != 3 || !arguments[2]->IsFunction()) {
      exception = CefString("asyncCall needs a name, arguments and a callback");
      return true;
    }
    // The answer arrives after this call has returned, so the callback is kept in the handler. A
    // later call replaces it.
    callback = arguments[2];
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(CefString("asyncCall"));
    // Slot 0 carries the name, slot 1 the first element as an integer, and slot 2 whether the
    // second element fits an integer. For [7, 4294967296.0] that is 7 and false. The second
    // argument must be an array with both elements, as its kind is not checked here.
    message->GetArgumentList()->SetString(0, arguments[0]->GetStringValue());
    message->GetArgumentList()->SetInt(1, arguments[1]->GetValue(0)->GetIntValue());
    message->GetArgumentList()->SetBool(2, arguments[1]->GetValue(1)->IsInt());
    // The browser is found through the current context, so this must run inside a page's context;
    // the message then goes to the browser of the page that called.
    CefV8Context::GetCurrentContext()->GetBrowser()->SendProcessMessage(PID_BROWSER, message);
    retval = CefV8Value::CreateBool(true);
    return true;
  }
  CefRefPtr<CefV8Value> callback;

 private:
  IMPLEMENT_REFCOUNTING(BridgeHandler);
};

class RenderApp final : public CefApp, public CefRenderProcessHandler, public RenderJournal {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  void OnWebKitInitialized() override {
    // Both native functions go to the one bridge. Execute knows just asyncCall, which leaves x to
    // exercise its error path.
    CefRegisterExtension(CefString("v8/app"), CefString("var app; native function asyncCall(); native function x();"),
                         bridge.get());
  }
  // The suffixes record that the hook ran on the renderer thread and that the new context was
  // already the current one.
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override {
    Add("context " + frame->GetURL().ToString() + (CefCurrentlyOn(TID_RENDERER) ? " on renderer" : "") +
        (context->IsSame(CefV8Context::GetCurrentContext()) ? " entered" : ""));
  }
  bool OnBeforeNavigation(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request, NavigationType,
                          bool) override {
    Add("navigation " + request->GetURL().ToString());
    // True refuses the navigation, and the frame stays on its page.
    return request->GetURL().ToString().find("forbidden") != std::string::npos;
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    Add("renderer got " + message->GetName().ToString() + (source == PID_BROWSER ? " from browser" : ""));
    // Needs an earlier asyncCall, which set the callback. The reply's first slot becomes the first
    // argument, and the fixed 2.5 shows that a fraction gets through as well.
    bridge->callback->ExecuteFunction(
        nullptr, {CefV8Value::CreateString(message->GetArgumentList()->GetString(0)), CefV8Value::CreateDouble(2.5)});
    return true;
  }

  CefRefPtr<BridgeHandler> bridge{new BridgeHandler};

 private:
  IMPLEMENT_REFCOUNTING(RenderApp);
};

// Answers each "asyncCall" with a "callback" message to the render side.
class BridgeClient final : public CefClient {
 public:
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    // Reads the slots with the types Execute wrote them in. The third one becomes a word: true
    // gives "int", false gives "double". A new message overwrites the text of the one before.
    received = message->GetName().ToString() + "(" + arguments->GetString(0).ToString() + ", " +
               std::to_string(arguments->GetInt(1)) + ", " + (arguments->GetBool(2) ? "int" : "double") + ")" +
               (source == PID_RENDERER ? " from renderer" : "") + (CefCurrentlyOn(TID_UI) ? " on UI" : "");
    CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create(CefString("callback"));
    reply->GetArgumentList()->SetString(0, CefString("done"));
    browser->SendProcessMessage(PID_RENDERER, reply);
    return true;
  }
  std::string received;

 private:
  IMPLEMENT_REFCOUNTING(BridgeClient);
};

class RenderSideTest : public ::testing::Test {
 protected:
  // The page is served before the browser opens it, and the loop runs until idle. Each test
  // therefore starts with the page loaded and its context entry already in the journal.
  RenderSideTest() {
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app_.get(), nullptr));
    webview::fake::ServeHttp("http://my.example.com/", {200, "text/html", "<p>account</p>", {}});
    CefWindowInfo info;
    info.SetAsPopup(nullptr, CefString("Account"));
    browser_ = CefBrowserHost::CreateBrowserSync(info, client_.get(), CefString("http://my.example.com/"),
                                                 CefBrowserSettings());
    webview::fake::RunUntilIdle();
  }
  ~RenderSideTest() override {
    CefShutdown();
    webview::fake::ForgetHttp();
  }

  // Must come before scopedClock_, which is built from it and has to go first.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  CefRefPtr<RenderApp> app_{new RenderApp};
  CefRefPtr<BridgeClient> client_{new BridgeClient};
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(RenderSideTest, ANativeCallReachesTheBrowserAndItsAnswerTheCallback) {
  ASSERT_TRUE(browser_);
  EXPECT_EQ(app_->Take(), Journal{"context http://my.example.com/ on renderer entered"});
  CefRefPtr<CefV8Value> values = CefV8Value::CreateArray(2);
  values->SetValue(0, CefV8Value::CreateInt(7));
  // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit integer can hold, so the
  // value is no int and the client reports "double".
  values->SetValue(1, CefV8Value::CreateDouble(4294967296.0));
  // The check further down compares with this count, so calls recorded earlier do not matter.
  const size_t callsBefore = webview::fake::FunctionCalls().size();
  webview::fake::NativeOutcome outcome = webview::fake::CallNative(
      browser_, "asyncCall",
      {CefV8Value::CreateString(CefString("GetLicense")), values, webview::fake::PageFunction("onLicense")});
  ASSERT_TRUE(outcome.handled);
  EXPECT_TRUE(outcome.exception.empty());
  EXPECT_TRUE(outcome.retval->GetBoolValue());
  EXPECT_TRUE(client_->received.empty()) << "messages cross at the next loop work";
  webview::fake::RunUntilIdle();
  EXPECT_EQ(client_->received, "asyncCall(GetLicense, 7, double) from renderer on UI");
  EXPECT_EQ(app_->Take(), Journal{"renderer got callback from browser"});
  const std::vector<webview::fake::FunctionCall> calls = webview::fake::FunctionCalls();
  // Stops the test when no call was added, since back() on an empty vector is undefined.
  ASSERT_EQ(calls.size(), callsBefore + 1);
  EXPECT_EQ(calls.back().function, "onLicense");
  EXPECT_EQ(calls.back().arguments, (std::vector<std::string>{"\"done\"", "2.5"}));
}

// A name that the extension did not declare is not handled at all. The declared x does reach the
// handler, which answers with an exception, and that counts as handled.
TEST_F(RenderSideTest, NativeCallsOfUnknownFunctionsAndBadArguments) {
  EXPECT_FALSE(webview::fake::CallNative(browser_, "unknown", {}).handled);
  webview::fake::NativeOutcome outcome = webview::fake::CallNative(browser_, "x", {});
  EXPECT_TRUE(outcome.handled);
  EXPECT_EQ(outcome.exception, "asyncCall needs a name, arguments and a callback");
}

TEST_F(RenderSideTest, ThePageMayRefuseNavigationsItStarted) {
  // Drops the context entry left by the page that the fixture opened.
  app_->Take();
  webview::fake::ServeHttp("http://my.example.com/next", {200, "text/html", "<p>next</p>", {}});
  // The refusal comes before any page is replaced: the address stays the same, and the journal has
  // the navigation but no new context.
  webview::fake::NavigateAsUser(browser_, "http://my.example.com/forbidden");
  webview::fake::RunUntilIdle();
  EXPECT_EQ(browser_->GetMainFrame()->GetURL().ToString(), "http://my.example.com/");
  webview::fake::NavigateAsUser(browser_, "http://my.example.com/next");
  webview::fake::RunUntilIdle();
  EXPECT_EQ(browser_->GetMainFrame()->GetURL().ToString(), "http://my.example.com/next");
  EXPECT_EQ(app_->Take(),
            (Journal{"navigation http://my.example.com/forbidden", "navigation http://my.example.com/next",
                     "context http://my.example.com/next on renderer entered"}));
}

// Notes, in the order the render side sees them, which contexts come and go and what a native call runs in.
class ContextApp final : public CefApp, public CefRenderProcessHandler, public CefV8Handler, public RenderJournal {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  void OnWebKitInitialized() override {
    CefRegisterExtension(CefString("test"), CefString("native function where();"), this);
  }
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context> context) override {
    Add("created " + context->GetFrame()->GetURL().ToString());
    // Kept in order of creation, so front() is the first page's context and back() the newest.
    // Holding them lets the test look at a context after its page has gone.
    contexts.push_back(context);
  }
  void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override {
    // The address is the frame's at the moment of release. When a page is replaced the frame
    // already has the new address, so the first context is noted as released under "/next"; the
    // suffix tells whose context it was.
    Add("released " + frame->GetURL().ToString() + (context->IsSame(contexts.front()) ? " (the first)" : ""));
  }
  bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&, CefRefPtr<CefV8Value>&,
               CefString&) override {
    // Both references are held at once, so different pointers really mean two objects and not one
    // address used again. IsSame compares the contexts behind them.
    CefRefPtr<CefV8Context> one = CefV8Context::GetCurrentContext();
    CefRefPtr<CefV8Context> two = CefV8Context::GetCurrentContext();
    CefRefPtr<CefFrame> frame = one->GetFrame();
    Add(std::string(one.get() != two.get() ? "two references" : "one reference") +
        (one->IsSame(two) && two->IsSame(one) ? " to one context" : "") + " in " +
        (frame->IsMain() ? "the main frame " : "frame " + frame->GetName().ToString() + " ") +
        frame->GetURL().ToString() + (one->IsSame(contexts.back()) ? ", the latest page" : ""));
    return true;
  }

  std::vector<CefRefPtr<CefV8Context>> contexts;

 private:
  IMPLEMENT_REFCOUNTING(ContextApp);
};

TEST(RenderContextTest, EveryRequestGivesANewReferenceAndAPageThatGoesReleasesItsContext) {
  crt::ManualClock clock;
  crt::ScopedClock scopedClock(clock);
  CefRefPtr<ContextApp> app(new ContextApp);
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app.get(), nullptr));
  webview::fake::ServeHttp("http://my.example.com/",
                           {200, "text/html", "<p>top</p><iframe name='ad' src='/ad'></iframe>", {}});
  // The iframe's page has to be served before the browser opens the top page that asks for it.
  webview::fake::ServeHttp("http://my.example.com/ad", {200, "text/html", "<p>ad</p>", {}});
  webview::fake::ServeHttp("http://my.example.com/next", {200, "text/html", "<p>next</p>", {}});
  CefWindowInfo info;
  info.SetAsPopup(nullptr, CefString("Page"));
  CefRefPtr<CefBrowser> browser =
      CefBrowserHost::CreateBrowserSync(info, nullptr, CefString("http://my.example.com/"), CefBrowserSettings());
  webview::fake::RunUntilIdle();
  EXPECT_TRUE(webview::fake::CallNative(browser, "where", {}).handled);
  // The last argument picks a frame by name. The expected journal has no created entry for this
  // frame, so the newest stored context is still the main frame's and the "latest page" suffix is
  // missing.
  EXPECT_TRUE(webview::fake::CallNative(browser, "where", {}, "ad").handled);
  EXPECT_FALSE(webview::fake::CallNative(browser, "where", {}, "none").handled) << "no such frame";
  browser->GetMainFrame()->LoadURL(CefString("http://my.example.com/next"));
  webview::fake::RunUntilIdle();
  CefRefPtr<CefV8Context> first = app->contexts.front();
  // The app and the test still hold this reference, yet the context is no longer valid: a
  // reference does not keep a context alive past its page.
  EXPECT_FALSE(first->IsValid());
  browser->GetHost()->CloseBrowser(true);
  webview::fake::RunUntilIdle();
  // On a navigation the old context is released before the new one is created. Closing the browser
  // releases the second one, which has no "(the first)" suffix.
  EXPECT_EQ(app->Take(), (Journal{"created http://my.example.com/",
                                  "two references to one context in the main frame http://my.example.com/, the "
                                  "latest page",
                                  "two references to one context in frame ad http://my.example.com/ad",
                                  "released http://my.example.com/next (the first)",
                                  "created http://my.example.com/next", "released http://my.example.com/next"}));
  CefShutdown();
  webview::fake::ForgetHttp();
}

TEST(CefV8ValueTest, NumbersThatFit32BitsAreInts) {
  struct Case {
    double number;
    bool isInt;
    bool isUInt;
  };
  // The ranges overlap: 7 fits both, -7 just the signed one, and 4294967295, the largest unsigned
  // value, just the unsigned one. One more than that fits neither, nor does a fraction.
  for (const Case& number : {Case{7, true, true}, Case{-7, true, false}, Case{4294967295.0, false, true},
                             Case{4294967296.0, false, false}, Case{2.5, false, false}}) {
    // Made as a double each time, so the answers follow from the number and not from the function
    // that created the value.
    CefRefPtr<CefV8Value> value = CefV8Value::CreateDouble(number.number);
    EXPECT_EQ(value->IsInt(), number.isInt) << number.number;
    EXPECT_EQ(value->IsUInt(), number.isUInt) << number.number;
    EXPECT_TRUE(value->IsDouble());
  }
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
  EXPECT_TRUE(object->SetValue(CefString("a"), CefV8Value::CreateNull(), V8_PROPERTY_ATTRIBUTE_NONE));
  // A missing key gives a value that is undefined, not a null reference.
  EXPECT_TRUE(object->GetValue(CefString("missing"))->IsUndefined());
  // A number has no properties, so setting one on it reports failure.
  EXPECT_FALSE(CefV8Value::CreateInt(1)->SetValue(CefString("a"), object, V8_PROPERTY_ATTRIBUTE_NONE));
}

}  // namespace
