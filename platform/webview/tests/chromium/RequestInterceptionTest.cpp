/*
 * Plays Chromium's side of request interception: a paused request goes in as JSON, and the one
 * DevTools command that answers it is checked. Each request is posted to the IO thread of a fake
 * CEF runtime, passes the render side's navigation hook if a page started it, then the client's
 * hooks and resource handlers, and ends in a continue, fulfil or fail command recorded by
 * RecordingConnection. The client and the app note each hook call, so tests can also check order,
 * thread and the form of the addresses. Addresses of the program's own schemes travel under a
 * reserved origin in Chromium and must appear in their own form in the hooks.
 */
#include "chromium/RequestInterception.h"

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingConnection.h"
#include "chromium/Base64.h"
#include "chromium/ReservedOrigin.h"
#include "crt/Clock.h"
#include "fake/Runtime.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"

namespace webview::chromium::testing {
namespace {

using Journal = std::vector<std::string>;

// The lock is needed because hooks add entries on the IO and renderer threads while the test takes
// them on its own.
class Notes {
 public:
  Journal Take() {
    std::lock_guard lock(mutex_);
    // Taking empties the journal, so each check sees only what happened since the one before.
    return std::exchange(journal_, {});
  }
  void Add(const std::string& entry) {
    std::lock_guard lock(mutex_);
    journal_.push_back(entry);
  }

 private:
  std::mutex mutex_;
  Journal journal_;
};

// The non-ASCII bytes show that a body passes through Base64 byte for byte.
constexpr char kLoadingPage[] = "<html><body>Loading\xE2\x80\xA6</body></html>";

// Answers the redirect through its out value, as the program's redirect handler does.
class RedirectHandler final : public CefResourceHandler {
 public:
  explicit RedirectHandler(std::string target) : target_(std::move(target)) {}
  bool ProcessRequest(CefRefPtr<CefRequest>, CefRefPtr<CefCallback> callback) override {
    // Continuing at once tells the interception that the headers can be asked for, still inside
    // ProcessRequest.
    callback->Continue();
    return true;
  }
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& length, CefString& redirect) override {
    // The status stays 200 next to the redirect target, so the target has to win over the status.
    response->SetStatus(200);
    response->SetMimeType(CefString("text/html"));
    // In CEF a length of -1 means that the size is not known beforehand.
    length = -1;
    redirect = CefString(target_);
  }
  bool ReadResponse(void*, int, int&, CefRefPtr<CefCallback>) override { return false; }
  void Cancel() override {}

 private:
  std::string target_;
  IMPLEMENT_REFCOUNTING(RedirectHandler);
};

// Takes the request and then drops it without a word.
class SilentHandler final : public CefResourceHandler {
 public:
  // True claims the request, but the callback is released without being called. No continue can
  // ever come, so the interception has to notice the release itself to answer at all.
  bool ProcessRequest(CefRefPtr<CefRequest>, CefRefPtr<CefCallback>) override { return true; }
  void GetResponseHeaders(CefRefPtr<CefResponse>, int64_t&, CefString&) override {}
  bool ReadResponse(void*, int, int&, CefRefPtr<CefCallback>) override { return false; }
  void Cancel() override {}

 private:
  IMPLEMENT_REFCOUNTING(SilentHandler);
};

// The program's policy in small: unfriendly hosts cancelled, the account host gets its header, element addresses
// become remote-content addresses, local pages are served.
class PolicyClient final : public CefClient, public CefRequestHandler {
 public:
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  bool OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request) override {
    const std::string url = request->GetURL().ToString();
    // Noted before any decision, so cancelled requests show up too. An empty Referer leaves two
    // spaces before "on IO" in the entry.
    notes.Add("load " + url + " type " + std::to_string(request->GetResourceType()) + " referer " +
              request->GetHeader(CefString("Referer")).ToString() + (CefCurrentlyOn(TID_IO) ? " on IO" : ""));
    if (url.starts_with("https://unfriendly.example.com/")) {
      // True cancels the request; the remaining hooks are then of no use to it.
      return true;
    }
    if (url.starts_with("https://account.zemro.com/")) {
      // SetHeaderMap replaces the whole map, so the present headers are read first and the new one
      // is added to them.
      CefHeaderMap headers;
      request->GetHeaderMap(headers);
      headers.emplace(CefString("X-ZMX-AUID"), CefString("auid-1"));
      request->SetHeaderMap(headers);
    }
    if (url == "elem:5") {
      // The request itself is changed in place; the interception has to compare it with the paused
      // one to see the new address.
      request->SetURL(CefString("https://ipm.zemro.com/?p_elm=5"));
    }
    return false;
  }

  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                   CefRefPtr<CefRequest> request) override {
    const std::string url = request->GetURL().ToString();
    if (url == "file://loading.htm") {
      // The size leaves out the literal's closing NUL, which would otherwise become part of the
      // page.
      return new CefStreamResourceHandler(CefString("text/html"),
                                          CefStreamReader::CreateForData(kLoadingPage, sizeof kLoadingPage - 1));
    }
    if (url == "file://moved.htm") {
      return new RedirectHandler("file://loading.htm");
    }
    if (url == "https://www.zemro.com/old") {
      // Redirects the HTTP way, by status and Location header, where RedirectHandler uses the out
      // value; both must lead to the same kind of answer.
      return new CefStreamResourceHandler(301, CefString("Moved"), CefString("text/html"),
                                          {{CefString("Location"), CefString("https://www.zemro.com/new")}},
                                          CefStreamReader::CreateForData("", 0));
    }
    if (url == "file://silent.htm") {
      return new SilentHandler;
    }
    // Null passes the request on: to a registered scheme factory if there is one, otherwise to the
    // network or, for the program's own addresses, to failure.
    return nullptr;
  }

  void OnResourceRedirect(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& from, CefString& to) override {
    notes.Add("redirect " + from.ToString() + " -> " + to.ToString());
  }

  Notes notes;

 private:
  IMPLEMENT_REFCOUNTING(PolicyClient);
};

// The render side refuses page-started navigations to addresses that name "forbidden".
class RenderApp final : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  bool OnBeforeNavigation(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                          NavigationType type, bool isRedirect) override {
    const std::string url = request->GetURL().ToString();
    // The kind is noted as a number: 0 for a clicked link and 1 for a submitted form.
    notes.Add("navigation " + url + " kind " + std::to_string(type) + (isRedirect ? " redirect" : "") +
              (CefCurrentlyOn(TID_RENDERER) ? " on renderer" : ""));
    return url.find("forbidden") != std::string::npos;
  }

  Notes notes;

 private:
  IMPLEMENT_REFCOUNTING(RenderApp);
};

// A factory for "res:" addresses the client does not serve itself.
class ResFactory final : public CefSchemeHandlerFactory {
 public:
  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&,
                                       CefRefPtr<CefRequest> request) override {
    // Exactly one address is served; null for the others lets a test see a res: request that
    // nobody answers.
    if (request->GetURL().ToString() != "res://x.dll/123") {
      return nullptr;
    }
    return new CefStreamResourceHandler(CefString("image/png"), CefStreamReader::CreateForData("PNG", 3));
  }

 private:
  IMPLEMENT_REFCOUNTING(ResFactory);
};

// Builds the params of Chromium's paused-request event. The address must already be in Chromium's
// form, and the request id is the one OnlyAnswer looks for.
Json::Value Paused(const std::string& chromiumUrl, const std::string& resourceType,
                   const Json::Value& headers = Json::Value(Json::objectValue)) {
  Json::Value params;
  params["requestId"] = "interception-job-1.0";
  params["frameId"] = "F1";
  params["resourceType"] = resourceType;
  params["request"]["url"] = chromiumUrl;
  params["request"]["method"] = "GET";
  params["request"]["headers"] = headers;
  return params;
}

// Starts a fake CEF runtime with one browser for each test, and stands in for the part that hands
// paused requests to the interception.
class RequestInterceptionTest : public ::testing::Test {
 protected:
  RequestInterceptionTest() {
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app_.get(), nullptr));
    EXPECT_TRUE(CefRegisterSchemeHandlerFactory(CefString("res"), CefString(), new ResFactory));
    CefWindowInfo info;
    info.SetAsPopup(nullptr, CefString("Web"));
    browser_ =
        CefBrowserHost::CreateBrowserSync(info, client_.get(), CefString("file://loading.htm"), CefBrowserSettings());
    // The browser's first load calls the client's hooks as well; it is run to its end and its
    // notes thrown away, so tests begin with an empty client journal.
    fake::RunUntilIdle();
    client_->notes.Take();
    // Answers go out only while a connection is active, so without this line no test would see a
    // command.
    SetActiveConnection(&connection_);
  }
  ~RequestInterceptionTest() override {
    // Let go of before the shutdown and before the member is destroyed, so that nothing is sent to
    // it from then on.
    SetActiveConnection(nullptr);
    CefShutdown();
  }

  // Chromium's paused request reaches the interception on the IO thread, as the browser part hands it on.
  std::vector<RecordingConnection::Command> Answer(const Json::Value& params,
                                                   std::optional<NavigationType> pageStarted = std::nullopt) {
    // Earlier commands stay recorded, so the count taken here marks where this request's answers
    // begin.
    const size_t before = connection_.Commands().size();
    CefRefPtr<CefBrowser> browser = browser_;
    // The task copies the params and the browser reference, so it depends on no local of this
    // call. A null browser gets a null frame with it.
    fake::PostFunction(TID_IO, [this, params, browser, pageStarted] {
      AnswerPausedRequest(connection_, "S1", params, browser, browser ? browser->GetMainFrame() : nullptr, pageStarted);
    });
    // Runs the queued work until none is left; a handler may answer in several steps, and a
    // second, wrong answer would show up as well.
    fake::RunUntilIdle();
    std::vector<RecordingConnection::Command> commands = connection_.Commands();
    return {commands.begin() + static_cast<std::ptrdiff_t>(before), commands.end()};
  }

  // The one answer a paused request got, checked to be for it and its session.
  Json::Value OnlyAnswer(const std::vector<RecordingConnection::Command>& commands, const std::string& method) {
    EXPECT_EQ(commands.size(), 1U);
    // With no command or several, a null value is returned so that the caller's checks fail
    // instead of reading past the end of the list.
    if (commands.size() != 1) {
      return Json::Value();
    }
    EXPECT_EQ(commands[0].method, method);
    EXPECT_EQ(commands[0].sessionId, "S1");
    EXPECT_EQ(commands[0].params["requestId"].asString(), "interception-job-1.0");
    return commands[0].params;
  }

  // The manual clock is declared first, as the scoped one refers to it and both must be in place
  // before the runtime starts in the constructor.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  CefRefPtr<RenderApp> app_{new RenderApp};
  CefRefPtr<PolicyClient> client_{new PolicyClient};
  CefRefPtr<CefBrowser> browser_;
  RecordingConnection connection_;
};

TEST_F(RequestInterceptionTest, EveryRequestPausesAtItsRequestStageOnly) {
  EnableInterception(connection_, "S1");
  const std::vector<RecordingConnection::Command> commands = connection_.CommandsOf("Fetch.enable");
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_EQ(commands[0].sessionId, "S1");
  const Json::Value& patterns = commands[0].params["patterns"];
  ASSERT_EQ(patterns.size(), 1U);
  // One pattern matches every address, and the request stage means a pause before anything is
  // sent, so no response is ever held up.
  EXPECT_EQ(patterns[0]["urlPattern"].asString(), "*");
  EXPECT_EQ(patterns[0]["requestStage"].asString(), "Request");
}

TEST_F(RequestInterceptionTest, ARequestTheClientCancelsFailsAsAborted) {
  const Json::Value failed =
      OnlyAnswer(Answer(Paused("https://unfriendly.example.com/ad.png", "Image")), "Fetch.failRequest");
  EXPECT_EQ(failed["errorReason"].asString(), "Aborted");
  // The journal has this single entry, with "Image" turned into RT_IMAGE and the hook run on the
  // IO thread.
  EXPECT_EQ(client_->notes.Take(),
            Journal{"load https://unfriendly.example.com/ad.png type " + std::to_string(RT_IMAGE) + " referer  on IO"});
}

TEST_F(RequestInterceptionTest, ALocalPageIsFulfilledWithTheHandlersBytesWhileTheHooksSawItsOwnAddress) {
  const Json::Value fulfilled =
      OnlyAnswer(Answer(Paused(ToChromium("file://loading.htm"), "Document")), "Fetch.fulfillRequest");
  EXPECT_EQ(fulfilled["responseCode"].asInt(), 200);
  EXPECT_EQ(fulfilled["responsePhrase"].asString(), "OK");
  EXPECT_EQ(DecodeBase64(fulfilled["body"].asString()), std::string(kLoadingPage));
  // The content type is the only header, taken from the handler's MIME type; nothing else is made
  // up for the page.
  ASSERT_EQ(fulfilled["responseHeaders"].size(), 1U);
  EXPECT_EQ(fulfilled["responseHeaders"][0]["name"].asString(), "Content-Type");
  EXPECT_EQ(fulfilled["responseHeaders"][0]["value"].asString(), "text/html");
  EXPECT_EQ(client_->notes.Take(),
            Journal{"load file://loading.htm type " + std::to_string(RT_MAIN_FRAME) + " referer  on IO"});
}

TEST_F(RequestInterceptionTest, ASubResourceSeesItsPageAsRefererInTheProgramsForm) {
  Json::Value headers;
  // The Referer arrives under the reserved origin like any address, and the hook must see it as
  // the file: address again.
  headers["Referer"] = ToChromium("file://offline.htm/");
  const Json::Value fulfilled =
      OnlyAnswer(Answer(Paused(ToChromium("res://x.dll/123"), "Image", headers)), "Fetch.fulfillRequest");
  EXPECT_EQ(DecodeBase64(fulfilled["body"].asString()), "PNG") << "served by the registered factory";
  EXPECT_EQ(client_->notes.Take(),
            Journal{"load res://x.dll/123 type " + std::to_string(RT_IMAGE) + " referer file://offline.htm/ on IO"});
}

TEST_F(RequestInterceptionTest, HeadersTheClientAddedTravelInTheContinueMessageWithTheOthers) {
  Json::Value headers;
  headers["Accept"] = "text/html";
  headers["Referer"] = ToChromium("file://account.htm");
  const Json::Value continued =
      OnlyAnswer(Answer(Paused("https://account.zemro.com/pair", "Document", headers)), "Fetch.continueRequest");
  // Members the client did not change are left out, which tells Chromium to keep its own.
  EXPECT_FALSE(continued.isMember("url"));
  EXPECT_FALSE(continued.isMember("method"));
  std::vector<std::string> sent;
  for (const Json::Value& entry : continued["headers"]) {
    sent.push_back(entry["name"].asString() + ": " + entry["value"].asString());
  }
  // Headers in a continue message replace the whole set, so the old ones have to be sent along
  // with the new one. The Referer goes back in Chromium's form, though the client saw and returned
  // it in the program's.
  EXPECT_EQ(sent, (std::vector<std::string>{"Accept: text/html", "Referer: " + ToChromium("file://account.htm"),
                                            "X-ZMX-AUID: auid-1"}));
}

TEST_F(RequestInterceptionTest, ARequestTheHooksLeftAloneContinuesUnchanged) {
  Json::Value headers;
  headers["Referer"] = "https://www.zemro.com/";
  const Json::Value continued =
      OnlyAnswer(Answer(Paused("https://www.zemro.com/logo.png", "Image", headers)), "Fetch.continueRequest");
  // Only the id remains. The headers must compare equal after their way to the program's form and
  // back, or they would be sent needlessly.
  EXPECT_EQ(continued.getMemberNames(), std::vector<std::string>{"requestId"});
}

TEST_F(RequestInterceptionTest, AChangedAddressContinuesWithTheNewOneInChromiumsForm) {
  const Json::Value continued = OnlyAnswer(Answer(Paused(ToChromium("elem:5"), "Document")), "Fetch.continueRequest");
  // An ordinary https address is the same in both forms, so it comes out as the client wrote it.
  EXPECT_EQ(continued["url"].asString(), "https://ipm.zemro.com/?p_elm=5");
  EXPECT_FALSE(continued.isMember("headers"));
}

TEST_F(RequestInterceptionTest, AHandlerRedirectBecomesA302ToItsTargetUnderTheReservedOrigin) {
  const Json::Value redirected =
      OnlyAnswer(Answer(Paused(ToChromium("file://moved.htm"), "Document")), "Fetch.fulfillRequest");
  EXPECT_EQ(redirected["responseCode"].asInt(), 302);
  ASSERT_EQ(redirected["responseHeaders"].size(), 1U);
  EXPECT_EQ(redirected["responseHeaders"][0]["name"].asString(), "Location");
  EXPECT_EQ(redirected["responseHeaders"][0]["value"].asString(), "https://zm-local.invalid/file///loading.htm");
  // The redirect hook gets both addresses in the program's form, after the load hook has run for
  // the first one.
  EXPECT_EQ(client_->notes.Take(), (Journal{"load file://moved.htm type 0 referer  on IO",
                                            "redirect file://moved.htm -> file://loading.htm"}));

  // A handler's own 301 is answered as 302 too, with the target from its Location header.
  const Json::Value moved = OnlyAnswer(Answer(Paused("https://www.zemro.com/old", "Document")), "Fetch.fulfillRequest");
  EXPECT_EQ(moved["responseCode"].asInt(), 302);
  EXPECT_EQ(moved["responseHeaders"][0]["value"].asString(), "https://www.zemro.com/new");
}

TEST_F(RequestInterceptionTest, APageStartedNavigationGoesByTheRenderSideFirst) {
  Json::Value refusedLink = Paused("https://www.zemro.com/forbidden", "Document");
  // The render side is asked first and refuses, so the request fails before the client's hooks are
  // reached.
  EXPECT_EQ(OnlyAnswer(Answer(refusedLink, NAVIGATION_LINK_CLICKED), "Fetch.failRequest")["errorReason"].asString(),
            "Aborted");
  EXPECT_TRUE(client_->notes.Take().empty()) << "the client never hears of a refused navigation";

  Json::Value redirect = Paused(ToChromium("file://loading.htm"), "Document");
  // An earlier request id is what marks a paused request as the result of a redirect; the hook
  // below is then told so.
  redirect["redirectedRequestId"] = "interception-job-0.0";
  // The params returned are not needed here, but OnlyAnswer still checks that there was one fulfil
  // command for this request.
  OnlyAnswer(Answer(redirect, NAVIGATION_FORM_SUBMITTED), "Fetch.fulfillRequest");
  EXPECT_EQ(app_->notes.Take(), (Journal{"navigation https://www.zemro.com/forbidden kind 0 on renderer",
                                         "navigation file://loading.htm kind 1 redirect on renderer"}));
  EXPECT_EQ(client_->notes.Take(), Journal{"load file://loading.htm type 0 referer  on IO"});
}

TEST_F(RequestInterceptionTest, TheProgramsOwnAddressesNobodyServesFail) {
  // The client rewrites only elem:5, so elem:0 keeps its address and finds no handler. The reason
  // is "Failed" for all four, while a cancelled request has "Aborted".
  const std::string unserved[] = {ToChromium("res://missing.dll/7"), ToChromium("file://missing.htm"),
                                  ToChromium("elem:0"), "https://zm-local.invalid/favicon.ico"};
  for (const std::string& url : unserved) {
    EXPECT_EQ(OnlyAnswer(Answer(Paused(url, "Document")), "Fetch.failRequest")["errorReason"].asString(), "Failed")
        << url;
  }
  // Four requests leave three entries.
  EXPECT_EQ(client_->notes.Take(),
            (Journal{"load res://missing.dll/7 type 0 referer  on IO", "load file://missing.htm type 0 referer  on IO",
                     "load elem:0 type 0 referer  on IO"}))
      << "an address under the reserved origin that names no scheme never reaches the program";
}

TEST_F(RequestInterceptionTest, AHandlerThatGivesUpOrDropsTheRequestFailsItAsAborted) {
  // The handler never calls back, yet an answer must go out, since Chromium holds a paused request
  // until it gets one.
  EXPECT_EQ(OnlyAnswer(Answer(Paused(ToChromium("file://silent.htm"), "Document")), "Fetch.failRequest")["errorReason"]
                .asString(),
            "Aborted");
}

TEST_F(RequestInterceptionTest, AMalformedPausedRequestFailsAsAborted) {
  Json::Value params;
  params["requestId"] = "interception-job-1.0";
  // First the whole request has the wrong type, then its members do: a number as address and an
  // array as headers. Neither may escape as an error that leaves the request unanswered.
  params["request"] = "not an object";
  EXPECT_EQ(OnlyAnswer(Answer(params), "Fetch.failRequest")["errorReason"].asString(), "Aborted");
  params["request"] = Json::Value(Json::objectValue);
  params["request"]["url"] = 7;
  params["request"]["headers"] = Json::Value(Json::arrayValue);
  EXPECT_EQ(OnlyAnswer(Answer(params), "Fetch.failRequest")["errorReason"].asString(), "Aborted");
}

TEST_F(RequestInterceptionTest, NoAnswerGoesOutOnceTheRuntimeLetGoOfItsConnection) {
  // The connection object still exists and is passed in as before; only its being active has
  // changed, and that alone must stop the answer.
  SetActiveConnection(nullptr);
  EXPECT_TRUE(Answer(Paused(ToChromium("file://loading.htm"), "Document")).empty());
  // A dropped request is answered along another path than a served one, so that path is tried as
  // well.
  EXPECT_TRUE(Answer(Paused(ToChromium("file://silent.htm"), "Document")).empty());
}

TEST_F(RequestInterceptionTest, ARequestOfNoKnownBrowserFailsAsAborted) {
  // Answer then passes a null browser and a null frame, so there is no client to ask. The request
  // must fail rather than go on to the network unseen.
  browser_ = nullptr;
  EXPECT_EQ(
      OnlyAnswer(Answer(Paused("https://www.zemro.com/", "Document")), "Fetch.failRequest")["errorReason"].asString(),
      "Aborted");
}

}  // namespace
}  // namespace webview::chromium::testing
