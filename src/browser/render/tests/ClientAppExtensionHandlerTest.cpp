/*
 * Calls the page's native functions in a fake runtime and checks what leaves the page and what
 * comes back. A call goes through CallNative into the handler, and the messages it sends collect
 * in RecordingClient, where a test reads them by name and items. An answer takes the opposite way,
 * as a message named by the call's key, and the runtime's record of function calls shows which
 * callback ran. The helpers run the runtime until idle after each step, so that comparisons come
 * after delivery.
 */
#include "browser/render/ClientAppExtensionHandler.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTesting.h"
#include "browser/render/ClientApp.h"
#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"

namespace {

using bridge_testing::Array;
using bridge_testing::Describe;
using bridge_testing::Text;

constexpr char kPage[] = "https://www.zemro.com/stats";

// The browser side as the page's bridge reaches it: every message, by name and items.
class RecordingClient final : public CefClient {
 public:
  // Keeps the message itself and not its description, because AsyncCall reads the key out of its
  // arguments.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId, CefRefPtr<CefProcessMessage> message) override {
    messages.push_back(message);
    return true;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> described;
    // The exchange empties the store, so a Take covers just what came since it was last emptied.
    // The returned temporary lives until the loop ends.
    for (const CefRefPtr<CefProcessMessage>& message : std::exchange(messages, {})) {
      described.push_back(message->GetName().ToString() + " " + Describe(message->GetArgumentList()));
    }
    return described;
  }

  std::vector<CefRefPtr<CefProcessMessage>> messages;

 private:
  IMPLEMENT_REFCOUNTING(RecordingClient);
};

void Serve(const std::string& url, const std::string& body) {
  webview::fake::ServeHttp(url, {200, "text/html", body, {}});
}

// The program's application object in the fake runtime, with one browser on a page of the maker's site.
class ClientAppExtensionHandlerTest : public ::testing::Test {
 protected:
  ClientAppExtensionHandlerTest() {
    // The library has to be initialised before Open can create a browser, and both addresses are
    // served before the load that asks for them. The page has a child frame named inner, through
    // which a test calls from somewhere other than the main frame.
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app_.get(), nullptr));
    Serve(kPage, "<p>statistics</p><iframe name='inner' src='https://www.zemro.com/inner'></iframe>");
    Serve("https://www.zemro.com/inner", "<p>inner</p>");
    Open(kPage);
  }
  ~ClientAppExtensionHandlerTest() override {
    // This runs while app_, client_ and the prefix still exist, since members are destroyed only
    // after the destructor's body.
    CefShutdown();
    webview::fake::ForgetHttp();
  }

  // Puts a new browser into browser_, so later calls and answers go to the new page. The run until
  // idle lets the page load before a test calls into it.
  void Open(const std::string& url) {
    CefWindowInfo info;
    info.SetAsPopup(nullptr, CefString("Statistics"));
    browser_ = CefBrowserHost::CreateBrowserSync(info, client_.get(), CefString(url), CefBrowserSettings());
    webview::fake::RunUntilIdle();
  }

  // What the page's script passes on: the wrappers hand every parameter over, missing ones as undefined.
  webview::fake::NativeOutcome Call(const std::string& function, const CefV8ValueList& arguments,
                                    const std::string& frame = "") {
    // The outcome says what the native itself returned or raised; the run afterwards lets what it
    // sent reach client_ before the test looks there.
    webview::fake::NativeOutcome outcome = webview::fake::CallNative(browser_, function, arguments, frame);
    webview::fake::RunUntilIdle();
    return outcome;
  }

  // Makes an asynchronous call with the named page function as callback and returns the key sent
  // along. With no arguments given the items are the function's name, null and the key, so the key
  // is item 2. Exactly one message is expected, so earlier ones must have been taken before.
  std::string AsyncCall(const std::string& callback) {
    Call("asyncCall", {Text("GetTraffic"), webview::fake::PageFunction(callback), CefV8Value::CreateUndefined()});
    EXPECT_EQ(client_->messages.size(), 1u);
    const std::string key = client_->messages.back()->GetArgumentList()->GetString(2).ToString();
    client_->messages.clear();
    return key;
  }

  // Plays the browser process's reply: the key is the message's name and the answer's text its
  // item 0.
  void Answer(const std::string& key, const std::string& json) {
    CefRefPtr<CefProcessMessage> answer = CefProcessMessage::Create(CefString(key));
    answer->GetArgumentList()->SetString(0, CefString(json));
    browser_->SendProcessMessage(PID_RENDERER, answer);
    webview::fake::RunUntilIdle();
  }

  // The record may already hold calls, so a test notes its size first and looks at what lies past
  // it. A size greater than the record's would put the iterator beyond the end.
  std::vector<webview::fake::FunctionCall> CallsSince(size_t before) {
    std::vector<webview::fake::FunctionCall> calls = webview::fake::FunctionCalls();
    return {calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()};
  }

  // Members are made in this order and destroyed in reverse: the clock exists before the scope
  // that refers to it, and both the clock and the prefix are in place before the application
  // object is made.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  CefRefPtr<ClientApp> app_{new ClientApp};
  CefRefPtr<RecordingClient> client_{new RecordingClient};
  CefRefPtr<CefBrowser> browser_;
};

// The length is pinned, so an edit that adds or removes a single character of the source fails
// here.
TEST_F(ClientAppExtensionHandlerTest, TheSourceIsOneLineOf380Characters) {
  EXPECT_EQ(std::strlen(kAppExtensionSource), 380u);
  EXPECT_EQ(std::string(kAppExtensionSource).find('\n'), std::string::npos);
  EXPECT_EQ(std::string(kAppExtensionName), "v8/app");
}

// A row is one call. An empty exception means that the call is accepted, and a null sent means
// that no message may leave. Only an array fills the message of sendMessage: the text "t" in
// second place is accepted but gives no items.
TEST_F(ClientAppExtensionHandlerTest, NativesSendTheirMessagesOrRaiseInvalidArguments) {
  const CefRefPtr<CefV8Value> undefined = CefV8Value::CreateUndefined();
  const CefRefPtr<CefV8Value> callback = webview::fake::PageFunction("onData");
  const struct {
    const char* name;
    const char* function;
    CefV8ValueList arguments;
    const char* exception;
    const char* sent;  // the message's name and items, the key left out
  } rows[] = {
      {"ZmCommand with a number", "zmCommand", {CefV8Value::CreateInt(5)}, "Invalid method arguments", nullptr},
      {"ZmCommand with two texts", "zmCommand", {Text("a"), Text("b")}, "", "zmCommand [\"a\"]"},
      {"sendMessage with an empty name", "sendMessage", {Text(""), undefined}, "Invalid method arguments", nullptr},
      {"sendMessage with a name alone", "sendMessage", {Text("n"), undefined}, "", "n []"},
      {"sendMessage with a text", "sendMessage", {Text("n"), Text("t")}, "", "n []"},
      {"sendMessage with an empty array", "sendMessage", {Text("n"), Array({})}, "", "n []"},
      {"sendMessage with values",
       "sendMessage",
       {Text("n"),
        Array({CefV8Value::CreateInt(1), CefV8Value::CreateDouble(2.5), Text("t"), CefV8Value::CreateBool(true),
               CefV8Value::CreateNull(), CefV8Value::CreateObject(nullptr), Array({CefV8Value::CreateInt(3)})})},
       "",
       "n [int 1, double 2.5, \"t\", true, null, null, [int 3]]"},
      {"sendMessage beyond 32 bits",
       "sendMessage",
       {Text("n"), Array({CefV8Value::CreateDouble(2147483648.0)})},
       "",
       "n [double 2.14748e+09]"},
      {"sendMessage with three arguments",
       "sendMessage",
       {Text("n"), Array({}), undefined},
       "Invalid method arguments",
       nullptr},
      {"asyncCall without arguments", "asyncCall", {Text("f"), callback, undefined}, "", "asyncCall [\"f\", null]"},
      {"asyncCall with an empty array", "asyncCall", {Text("f"), callback, Array({})}, "", "asyncCall [\"f\", []]"},
      {"asyncCall with a text for the callback",
       "asyncCall",
       {Text("f"), Text("cb"), undefined},
       "Invalid method arguments",
       nullptr},
      {"asyncCall with the name alone",
       "asyncCall",
       {Text("f"), undefined, undefined},
       "Invalid method arguments",
       nullptr},
      {"an unknown native", "other", {}, "Invalid method arguments", nullptr},
  };
  // Registers a further extension whose one native is called other, so that a name the handler
  // does not serve reaches it.
  CefRefPtr<ClientAppExtensionHandler> handler(new ClientAppExtensionHandler(app_));
  CefRegisterExtension(CefString("test/other"), CefString("native function other();"), handler.get());
  for (const auto& row : rows) {
    const webview::fake::NativeOutcome outcome = Call(row.function, row.arguments);
    // A refused call counts as handled too: the page learns of the refusal from the exception, not
    // from this flag.
    EXPECT_TRUE(outcome.handled) << row.name;
    EXPECT_EQ(outcome.exception, row.exception) << row.name;
    EXPECT_FALSE(outcome.retval) << row.name;
    std::vector<std::string> sent = client_->Take();
    if (row.sent == nullptr) {
      EXPECT_TRUE(sent.empty()) << row.name;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << row.name;
    // The end of the key cannot be foretold, so only the message's start is compared. The closing
    // bracket is cut from the row's text and the browser's identifier added: with identifier 1,
    // the message must begin with asyncCall ["f", null, "1.
    if (std::string(row.function) == "asyncCall") {
      const std::string prefix = std::string(row.sent).substr(0, std::strlen(row.sent) - 1) + ", \"" +
                                 std::to_string(browser_->GetIdentifier());
      EXPECT_EQ(sent[0].rfind(prefix, 0), 0u) << row.name << ": " << sent[0];
    } else {
      EXPECT_EQ(sent[0], row.sent) << row.name;
    }
  }
}

// Execute is called straight from the test, outside any script context, so there is no current
// browser. The asynchronous call reports false, while the two sending natives report true although
// their message is dropped.
TEST_F(ClientAppExtensionHandlerTest, WithoutABrowserNothingIsKeptOrSent) {
  CefRefPtr<ClientAppExtensionHandler> handler(new ClientAppExtensionHandler(app_));
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  EXPECT_FALSE(handler->Execute(CefString("asyncCall"), nullptr,
                                {Text("f"), webview::fake::PageFunction("cb"), CefV8Value::CreateUndefined()}, retval,
                                exception))
      << "an asynchronous call stays unanswered";
  EXPECT_TRUE(handler->Execute(CefString("zmCommand"), nullptr, {Text("a")}, retval, exception));
  EXPECT_TRUE(handler->Execute(CefString("sendMessage"), nullptr, {Text("n")}, retval, exception));
  EXPECT_TRUE(exception.empty());
  webview::fake::RunUntilIdle();
  EXPECT_TRUE(client_->Take().empty());
}

// The answers come in the opposite order to the calls, so a callback must be found by its key and
// not by its turn. Four answers make three function calls: the unknown key runs nothing, and the
// repeated one runs its callback again, since an answer does not use it up.
TEST_F(ClientAppExtensionHandlerTest, EachCallHasItsKeyAndEveryAnswerRunsItsCallback) {
  const size_t before = webview::fake::FunctionCalls().size();
  const std::string first = AsyncCall("first");
  const std::string second = AsyncCall("second");
  EXPECT_NE(first, second) << "two calls before any answer";
  EXPECT_EQ(first.rfind(std::to_string(browser_->GetIdentifier()), 0), 0u) << first;

  Answer(second, "{\"scanned\":\"7\"}\n");
  Answer(first, "[1]");
  Answer(first, "[2]");
  Answer("unknown", "[3]");
  const std::vector<webview::fake::FunctionCall> calls = CallsSince(before);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].function, "second");
  // The answer is not parsed on its way: the callback gets the JSON as a string, its line feed
  // included.
  EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"[\"{\\\"scanned\\\":\\\"7\\\"}\n\"]"})
      << "one array holding the text";
  EXPECT_EQ(calls[1].function, "first");
  EXPECT_EQ(calls[1].arguments, std::vector<std::string>{"[\"[1]\"]"});
  EXPECT_EQ(calls[2].function, "first") << "a second answer under the same key runs it again";
  EXPECT_EQ(calls[2].arguments, std::vector<std::string>{"[\"[2]\"]"});
}

TEST_F(ClientAppExtensionHandlerTest, APageThatGoesTakesItsCallbacksWithIt) {
  const size_t before = webview::fake::FunctionCalls().size();
  const std::string key = AsyncCall("gone");
  Serve("https://www.zemro.com/next", "<p>next</p>");
  // The same browser moves on to another page, so browser_ can still carry the late answer, but
  // the page that registered the callback is gone.
  browser_->GetMainFrame()->LoadURL(CefString("https://www.zemro.com/next"));
  webview::fake::RunUntilIdle();
  Answer(key, "[1]");
  EXPECT_EQ(CallsSince(before).size(), 0u) << "a late answer runs nothing";
  const std::string next = AsyncCall("next");
  Answer(next, "[2]");
  EXPECT_EQ(CallsSince(before).size(), 1u) << "the new page's calls are answered";
}

TEST_F(ClientAppExtensionHandlerTest, CallsFromAChildFrameOrAnUntrustedPageAreDroppedSilently) {
  const CefV8ValueList message = {Text("n"), CefV8Value::CreateUndefined()};
  webview::fake::NativeOutcome outcome = Call("sendMessage", message, "inner");
  EXPECT_TRUE(outcome.handled);
  EXPECT_TRUE(outcome.exception.empty());
  EXPECT_TRUE(client_->Take().empty()) << "a child frame";

  // The first address differs by its host, the second only by its scheme.
  for (const char* page : {"https://evil.example/", "http://www.zemro.com/"}) {
    Serve(page, "<p>elsewhere</p>");
    Open(page);
    for (const char* function : {"sendMessage", "zmCommand", "asyncCall"}) {
      // On the friendly page sendMessage raises an exception for three arguments; here it stays
      // empty, so the page is judged before the arguments are.
      outcome = Call(function, {Text("n"), CefV8Value::CreateInt(5), CefV8Value::CreateUndefined()});
      EXPECT_TRUE(outcome.handled) << page << " " << function;
      EXPECT_TRUE(outcome.exception.empty()) << page << " " << function << ": not even bad arguments are told";
    }
    EXPECT_TRUE(client_->Take().empty()) << page;
  }
}

}  // namespace
