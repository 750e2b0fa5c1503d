/*
 * Plays Chromium's part towards the bridge and checks both of its sides. The fixture runs the
 * in-process runtime with a page and a child frame, and routes the connection's Runtime events to
 * the bridge on the renderer thread. Tests fire such events, drain the threads and compare
 * journals: native calls and context hooks on the render side, recorded commands on the Chromium
 * side. Each journal is emptied when taken, so an expectation covers what happened since the last
 * take, while the recorded commands add up over a whole test.
 */
#include "chromium/Bridge.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingConnection.h"
#include "chromium/BridgeScript.h"
#include "chromium/ReservedOrigin.h"
#include "crt/Clock.h"
#include "fake/Runtime.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"
#include "webview/FakeRuntime.h"

namespace webview::chromium::testing {
namespace {

using Journal = std::vector<std::string>;

// Writes a value with its type, so that a wrongly rebuilt one shows in a journal: the int 3 gives
// "int 3", the double 2.5 gives "double 2.500000", an object with an empty list gives "{a: []}".
// Int is asked before double, and function and array before the object left at the end, so a value
// that answers to several of these is named by the first. Lists and objects recurse.
std::string KindOf(const CefRefPtr<CefV8Value>& value) {
  if (value->IsNull()) {
    return "null";
  }
  if (value->IsUndefined()) {
    return "undefined";
  }
  if (value->IsBool()) {
    return value->GetBoolValue() ? "true" : "false";
  }
  if (value->IsInt()) {
    return "int " + std::to_string(value->GetIntValue());
  }
  if (value->IsDouble()) {
    return "double " + std::to_string(value->GetDoubleValue());
  }
  if (value->IsString()) {
    return "'" + value->GetStringValue().ToString() + "'";
  }
  if (value->IsFunction()) {
    return "function";
  }
  std::string members;
  if (value->IsArray()) {
    for (int index = 0; index < value->GetArrayLength(); ++index) {
      members += (index ? ", " : "") + KindOf(value->GetValue(index));
    }
    return "[" + members + "]";
  }
  std::vector<CefString> keys;
  value->GetKeys(keys);
  for (const CefString& key : keys) {
    members += (members.empty() ? "" : ", ") + key.ToString() + ": " + KindOf(value->GetValue(key));
  }
  return "{" + members + "}";
}

// The program's extension as far as the bridge sees it: it notes each call with the frame it ran in and keeps
// the last function value it was handed.
class NativeHandler final : public CefV8Handler {
 public:
  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>&,
               CefString& exception) override {
    // A call without a current context is also written as "child frame", so that word alone does
    // not prove that a context was entered; "main frame" does.
    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    std::string call = name.ToString() + "(";
    for (size_t index = 0; index < arguments.size(); ++index) {
      call += (index ? ", " : "") + KindOf(arguments[index]);
      // With several function arguments the last one stays. It is kept beyond the call, which lets
      // a test run the callback after its context or browser has gone.
      if (arguments[index]->IsFunction()) {
        callback = arguments[index];
      }
    }
    call += ") in " + std::string(context && context->GetFrame()->IsMain() ? "main frame" : "child frame");
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
    // Returning true with an exception set tells CEF that the call was handled and threw. Each
    // call here therefore ends in an exception, and the bridge has to go on to the next one.
    exception = CefString("Invalid method arguments");
    return true;
  }

  Journal TakeCalls() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }

  CefRefPtr<CefV8Value> callback;

 private:
  std::mutex mutex_;
  Journal calls_;
  IMPLEMENT_REFCOUNTING(NativeHandler);
};

class RenderApp final : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  // "other" is a real native of the extension, so the payload that names it is dropped because the
  // bridge does not accept that name, not because the function is absent.
  void OnWebKitInitialized() override {
    CefRegisterExtension(CefString("v8/app"),
                         CefString("native function zmCommand(); native function sendMessage(); "
                                   "native function asyncCall(); native function other();"),
                         natives.get());
  }
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context>) override {
    Add("created " + frame->GetURL().ToString());
  }
  void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context>) override {
    Add("released " + frame->GetURL().ToString());
  }
  // Joins message, script, line and the top stack frame's line into one entry. The stack is read
  // without a check, so the bridge must hand over one with at least one frame.
  void OnUncaughtException(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>,
                           CefRefPtr<CefV8Exception> exception, CefRefPtr<CefV8StackTrace> stack) override {
    Add("uncaught " + exception->GetMessage().ToString() + " at " + exception->GetScriptResourceName().ToString() +
        ":" + std::to_string(exception->GetLineNumber()) + " stack line " +
        std::to_string(stack->GetFrame(0)->GetLineNumber()));
  }

  Journal Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(journal_, {});
  }

  CefRefPtr<NativeHandler> natives{new NativeHandler};

 private:
  // The hooks run on the runtime's threads while the test takes the journal from its own, hence
  // the lock here and in Take.
  void Add(const std::string& entry) {
    std::lock_guard lock(mutex_);
    journal_.push_back(entry);
  }

  std::mutex mutex_;
  Journal journal_;
  IMPLEMENT_REFCOUNTING(RenderApp);
};

class QuietClient final : public CefClient {
  IMPLEMENT_REFCOUNTING(QuietClient);
};

constexpr char kSession[] = "S1";
// Has to stay below 100, or FrameOf would give this context to the child frame.
constexpr int kMainContext = 5;

// A browser whose page has a child frame, and the events of its target routed to the bridge as the browser part
// routes them: on the renderer thread, with the frame the context belongs to.
class BridgeTest : public ::testing::Test {
 protected:
  // Both pages are served before the browser asks for them. The in-process load is then run to its
  // end and its journal thrown away, so that tests see just the contexts the bridge makes or
  // releases. The connection becomes active last, when the routes are in place.
  BridgeTest() {
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app_.get(), nullptr));
    fake::ServeHttp("http://my.example.com/",
                    {200, "text/html", "<p>top</p><iframe name='ad' src='/ad'></iframe>", {}});
    fake::ServeHttp("http://my.example.com/ad", {200, "text/html", "<p>ad</p>", {}});
    CefWindowInfo info;
    info.SetAsPopup(nullptr, CefString("Account"));
    browser_ = CefBrowserHost::CreateBrowserSync(info, client_.get(), CefString("http://my.example.com/"),
                                                 CefBrowserSettings());
    fake::RunUntilIdle();
    app_->Take();
    Route();
    SetActiveConnection(&connection_);
  }
  // The connection is made inactive first, so nothing more is sent. Null parameters name no
  // context and so end every one the bridge still holds; that has to run on the renderer thread
  // before CefShutdown takes the threads away. The served pages are forgotten last, so the next
  // test starts without them.
  ~BridgeTest() override {
    SetActiveConnection(nullptr);
    connection_.Fire("Runtime.executionContextDestroyed", kSession, Json::Value());
    fake::RunUntilIdle();
    CefShutdown();
    fake::ForgetHttp();
  }

  void Route() {
    DevToolsConnection& program = connection_;
    program.Listen("Runtime.executionContextCreated", TID_RENDERER,
                   [this](const std::string& session, const Json::Value& params) {
                     OnContextCreated(connection_, session, params, browser_, FrameOf(params["context"]["id"].asInt()));
                   });
    program.Listen("Runtime.executionContextDestroyed", TID_RENDERER,
                   [this](const std::string& session, const Json::Value& params) {
                     OnContextDestroyed(session, params, browser_);
                   });
    program.Listen(
        "Runtime.bindingCalled", TID_RENDERER, [this](const std::string& session, const Json::Value& params) {
          OnBindingCalled(connection_, session, params, browser_, FrameOf(params["executionContextId"].asInt()));
        });
    // The main frame is passed whatever context the event names. The bridge must itself tell an
    // error of the child's context from one of the page, which the last test relies on.
    program.Listen("Runtime.exceptionThrown", TID_RENDERER,
                   [this](const std::string& session, const Json::Value& params) {
                     OnExceptionThrown(session, params, browser_, browser_->GetMainFrame());
                   });
  }

  // Contexts from 100 on are the child frame's.
  CefRefPtr<CefFrame> FrameOf(int contextId) {
    // An id that was never created, such as 42, still gets the main frame, so a call from it is
    // dropped for its unknown context and not for want of a frame.
    return contextId >= 100 ? browser_->GetFrame(CefString("ad")) : browser_->GetMainFrame();
  }

  // A page's own scripts run in the default context of a frame; other contexts, told with
  // isDefault false, are isolated worlds.
  void CreateContext(int id, bool isDefault = true) {
    Json::Value params;
    params["context"]["id"] = id;
    params["context"]["auxData"]["isDefault"] = isDefault;
    connection_.Fire("Runtime.executionContextCreated", kSession, params);
    fake::RunUntilIdle();
  }

  // Returns after the threads are drained, so the native's calls can be taken right away. The
  // defaults make a call the bridge accepts once kMainContext has been created.
  void CallBinding(const std::string& payload, int contextId = kMainContext, const std::string& name = kBridgeBinding) {
    Json::Value params;
    params["name"] = name;
    params["payload"] = payload;
    params["executionContextId"] = contextId;
    connection_.Fire("Runtime.bindingCalled", kSession, params);
    fake::RunUntilIdle();
  }

  // The program answers the page: its callback function value runs on the renderer thread.
  void ExecuteCallback(const CefV8ValueList& arguments) {
    CefRefPtr<CefV8Value> callback = app_->natives->callback;
    // A failed assertion leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(callback);
    fake::PostFunction(TID_RENDERER, [callback, arguments] { callback->ExecuteFunction(nullptr, arguments); });
    fake::RunUntilIdle();
  }

  // The manual clock is put in place before the constructor's body starts the runtime, and
  // scopedClock_ must follow the clock it is built from.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  CefRefPtr<RenderApp> app_{new RenderApp};
  CefRefPtr<QuietClient> client_{new QuietClient};
  CefRefPtr<CefBrowser> browser_;
  RecordingConnection connection_;
};

// One asyncCall with each tag the bridge knows: "t" is the type and "v" the value, which null and
// undefined do without. A function travels as a key, here "7", under which the page keeps its
// callback. Minus infinity travels as text because JSON has no number for it.
constexpr char kGetProduct[] =
    R"({"function":"asyncCall","arguments":[{"t":"string","v":"GetProduct"},{"t":"function","v":"7"},)"
    R"({"t":"array","v":[{"t":"int","v":3},{"t":"double","v":2.5},{"t":"null"},{"t":"bool","v":true},)"
    R"({"t":"object","v":{"a":{"t":"array","v":[]}}},{"t":"undefined"},{"t":"double","v":"-Infinity"}]}]})";

TEST_F(BridgeTest, InstallingAsksForTheRuntimeTheBindingAndTheScriptOfEveryNewDocumentAndAwaitsEachAnswer) {
  bool installed = false;
  const std::shared_ptr<AwaitedReplies> awaited = AwaitedReplies::Then([&] { installed = true; });
  InstallBridge(connection_, kSession, *awaited);
  awaited->Seal();
  std::vector<std::string> methods;
  for (const RecordingConnection::Command& command : connection_.Commands()) {
    EXPECT_EQ(command.sessionId, kSession);
    methods.push_back(command.method);
  }
  EXPECT_EQ(methods, (std::vector<std::string>{"Page.enable", "Runtime.enable", "Runtime.addBinding",
                                               "Page.addScriptToEvaluateOnNewDocument"}));
  // Each pass checks before it answers, so the callback is shown to wait for the last of the four
  // answers: three are not enough. Draining the threads lets an early callback show itself before
  // the next check.
  for (const RecordingConnection::Command& command : connection_.Commands()) {
    EXPECT_FALSE(installed) << "before the answer to " << command.method;
    EXPECT_TRUE(RecordingConnection::Answer(command, Json::Value(Json::objectValue))) << command.method;
    fake::RunUntilIdle();
  }
  EXPECT_TRUE(installed);
  EXPECT_EQ(connection_.CommandsOf("Runtime.addBinding")[0].params["name"].asString(), kBridgeBinding);
  const std::string script =
      connection_.CommandsOf("Page.addScriptToEvaluateOnNewDocument")[0].params["source"].asString();
  EXPECT_EQ(script, BridgeScript());
  EXPECT_NE(script.find(std::string("window.") + kBridgeBinding), std::string::npos);
  EXPECT_NE(script.find(std::string("'") + kBridgeAnswer + "'"), std::string::npos);
  EXPECT_EQ(script.find('$'), std::string::npos);
}

// Three contexts are told but one pair of entries follows. The default context of the main frame
// replaces the one the in-process load had made, hence "released" before "created"; context 6 is
// not a default one and context 100 belongs to the child frame, so neither calls the hooks.
TEST_F(BridgeTest, AMainFramePagesDefaultContextIsTheRenderSidesContextUntilItGoes) {
  CreateContext(kMainContext);
  CreateContext(6, false);
  CreateContext(100);
  EXPECT_EQ(app_->Take(), (Journal{"released http://my.example.com/", "created http://my.example.com/"}));

  Json::Value destroyed;
  destroyed["executionContextId"] = kMainContext;
  connection_.Fire("Runtime.executionContextDestroyed", kSession, destroyed);
  fake::RunUntilIdle();
  EXPECT_EQ(app_->Take(), Journal{"released http://my.example.com/"});
}

TEST_F(BridgeTest, AnAsyncCallRunsTheNativeWithRebuiltValuesInTheCallingFramesContext) {
  CreateContext(kMainContext);
  CallBinding(kGetProduct);
  EXPECT_EQ(app_->natives->TakeCalls(),
            Journal{"asyncCall('GetProduct', function, [int 3, double 2.500000, null, true, {a: []}, undefined, "
                    "double -inf]) in main frame"});

  // A child frame's context calls no context hook, yet its calls must still run, and in that
  // frame.
  CreateContext(100);
  CallBinding(R"({"function":"zmCommand","arguments":[{"t":"string","v":"app:statistics"}]})", 100);
  EXPECT_EQ(app_->natives->TakeCalls(), Journal{"zmCommand('app:statistics') in child frame"});
}

TEST_F(BridgeTest, ExecutingTheCallbackCallsThePagesKeptCallbackInItsContext) {
  CreateContext(kMainContext);
  CallBinding(kGetProduct);
  CefRefPtr<CefV8Value> answer = CefV8Value::CreateArray(2);
  answer->SetValue(0, CefV8Value::CreateString(CefString("Premium \"plus\"\n")));
  answer->SetValue(1, CefV8Value::CreateDouble(2.5));
  ExecuteCallback({answer});

  // The first argument is the key from the payload, "7". The second lists the callback's
  // arguments; the single argument is itself a list, hence the double brackets. Quotes and the
  // line break arrive escaped, so the text remains one valid script literal.
  const std::vector<RecordingConnection::Command> evaluations = connection_.CommandsOf("Runtime.evaluate");
  ASSERT_EQ(evaluations.size(), 1U);
  EXPECT_EQ(evaluations[0].sessionId, kSession);
  EXPECT_EQ(evaluations[0].params["contextId"].asInt(), kMainContext);
  EXPECT_EQ(evaluations[0].params["expression"].asString(),
            std::string(kBridgeAnswer) + R"(("7",[["Premium \"plus\"\n",2.5]]))");

  // The connection object still exists and would record a command, so the unchanged count shows
  // that the active connection is looked up when the callback runs, not kept from the call.
  SetActiveConnection(nullptr);
  ExecuteCallback({answer});
  EXPECT_EQ(connection_.CommandsOf("Runtime.evaluate").size(), 1U) << "a stopped runtime's connection was written to";
}

TEST_F(BridgeTest, AGoneContextReleasesTheRenderSidesContextAndItsCallbacksSendNothing) {
  Json::Value destroyed;
  destroyed["executionContextId"] = kMainContext;
  const std::vector<std::pair<std::string, Json::Value>> endings{{"destroyed", destroyed},
                                                                 {"every context cleared", Json::Value()}};
  for (const auto& [ending, params] : endings) {
    SCOPED_TRACE(ending);
    CreateContext(kMainContext);
    CallBinding(kGetProduct);
    ASSERT_EQ(app_->natives->TakeCalls().size(), 1U);
    // Drops the entries made by creating the context, so that the expectation below sees the
    // release alone.
    app_->Take();
    connection_.Fire("Runtime.executionContextDestroyed", kSession, params);
    fake::RunUntilIdle();
    EXPECT_EQ(app_->Take(), Journal{"released http://my.example.com/"});

    // The handler still holds the callback of the context that has ended. Running it must neither
    // fail nor reach Chromium, where context 5 is no longer this page's.
    ExecuteCallback({CefV8Value::CreateArray(0)});
    EXPECT_TRUE(connection_.CommandsOf("Runtime.evaluate").empty());
    CallBinding(kGetProduct);
    EXPECT_TRUE(app_->natives->TakeCalls().empty());
  }
}

TEST_F(BridgeTest, ACallbackOfAClosedBrowsersPageSendsNothing) {
  CreateContext(kMainContext);
  CallBinding(kGetProduct);
  browser_->GetHost()->CloseBrowser(true);
  fake::RunUntilIdle();
  ExecuteCallback({CefV8Value::CreateArray(0)});
  EXPECT_TRUE(connection_.CommandsOf("Runtime.evaluate").empty());
}

TEST_F(BridgeTest, PayloadsTheScriptDoesNotMakeAreDroppedWithoutAWord) {
  CreateContext(kMainContext);
  CreateContext(6, false);
  // Each payload is wrong in one respect. A number as text is refused although "-Infinity" as text
  // is accepted, and one bad value inside a list drops the whole call instead of passing the rest
  // on.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"not JSON", R"({"function":"zmCommand",)"},
      {"not an object", R"(["zmCommand"])"},
      {"another native", R"({"function":"other","arguments":[]})"},
      {"no arguments", R"({"function":"zmCommand"})"},
      {"arguments not a list", R"({"function":"zmCommand","arguments":{"t":"string","v":"x"}})"},
      {"untagged argument", R"({"function":"zmCommand","arguments":["app:statistics"]})"},
      {"unknown tag", R"({"function":"zmCommand","arguments":[{"t":"date","v":0}]})"},
      {"int that is not one", R"({"function":"zmCommand","arguments":[{"t":"int","v":2.5}]})"},
      {"double that is text", R"({"function":"zmCommand","arguments":[{"t":"double","v":"2.5"}]})"},
      {"nested bad tag", R"({"function":"zmCommand","arguments":[{"t":"array","v":[{"t":"bool","v":1}]}]})"},
      {"function without key", R"({"function":"asyncCall","arguments":[{"t":"function","v":""}]})"},
  };
  for (const auto& [label, payload] : cases) {
    SCOPED_TRACE(label);
    CallBinding(payload);
    EXPECT_TRUE(app_->natives->TakeCalls().empty());
  }
  const std::string valid = R"({"function":"zmCommand","arguments":[{"t":"string","v":"app:statistics"}]})";
  // The same good payload is dropped three times for its origin: another binding's name, a context
  // that is not a default one, and a context nobody created. It then goes through from the page's
  // context, which shows that the silence came from those and that the bridge still works after
  // the bad payloads.
  CallBinding(valid, kMainContext, "someoneElsesBinding");
  CallBinding(valid, 6);
  CallBinding(valid, 42);
  EXPECT_TRUE(app_->natives->TakeCalls().empty());
  CallBinding(valid);
  EXPECT_EQ(app_->natives->TakeCalls(), Journal{"zmCommand('app:statistics') in main frame"});
}

TEST_F(BridgeTest, AnUncaughtErrorOfAMainFramePageReachesTheRenderSideWithLinesFromOne) {
  CreateContext(kMainContext);
  CreateContext(100);
  app_->Take();
  Json::Value params;
  params["exceptionDetails"]["text"] = "Uncaught";
  // If the mapping left this address unchanged, the expectation below could not show that it is
  // turned back into the program's form.
  ASSERT_NE(ToChromium("file://help/app.js"), "file://help/app.js");
  params["exceptionDetails"]["url"] = ToChromium("file://help/app.js");
  // Chromium counts lines from zero, so 11 is told as 12, both for the error and for its stack
  // frame. The message is the text followed by the first line of the description; the stack after
  // the line break is cut off.
  params["exceptionDetails"]["lineNumber"] = 11;
  params["exceptionDetails"]["exception"]["description"] = "ReferenceError: x is not defined\n    at app.js:12:3";
  params["exceptionDetails"]["executionContextId"] = kMainContext;
  connection_.Fire("Runtime.exceptionThrown", kSession, params);
  // The same error again from the child frame's context. The single journal entry below shows that
  // this one is not reported.
  params["exceptionDetails"]["executionContextId"] = 100;
  connection_.Fire("Runtime.exceptionThrown", kSession, params);
  fake::RunUntilIdle();
  EXPECT_EQ(app_->Take(), Journal{"uncaught Uncaught ReferenceError: x is not defined at "
                                  "file://help/app.js:12 stack line 12"});
}

}  // namespace
}  // namespace webview::chromium::testing
