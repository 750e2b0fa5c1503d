/*
 * Checks what the application object decides for render processes: which navigations it refuses,
 * which switches it adds to their command line and how it registers its scheme. Navigations are
 * put to it directly, with a null browser and frame, as the address, the type and the redirect
 * flag are what the rows vary. The command line is read from the fake runtime, which has to be
 * initialised with the application first.
 */
#include "browser/render/ClientApp.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "webview/FakeRuntime.h"

namespace {

// Refuses what its answer says and notes each question, so a test sees whether the built-in rules let the
// navigation reach it.
class AnsweringDelegate final : public ClientApp::RenderDelegate {
 public:
  bool OnBeforeNavigation(CefRefPtr<ClientApp>, CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>,
                          NavigationType, bool) override {
    ++asked;
    return refuses;
  }

  bool refuses = false;
  int asked = 0;

 private:
  IMPLEMENT_REFCOUNTING(AnsweringDelegate);
};

class RecordingRegistrar final : public CefSchemeRegistrar {
 public:
  bool AddCustomScheme(const CefString& name, bool isStandard, bool isLocal, bool isDisplayIsolated) override {
    // Each flag is written as 0 or 1, so a scheme with all of them off reads "res 0 0 0".
    added.push_back(name.ToString() + " " + std::to_string(isStandard) + " " + std::to_string(isLocal) + " " +
                    std::to_string(isDisplayIsolated));
    return false;
  }
  std::vector<std::string> added;

 private:
  IMPLEMENT_REFCOUNTING(RecordingRegistrar);
};

CefRefPtr<CefRequest> RequestFor(const char* url) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(CefString(url));
  return request;
}

class ClientAppTest : public ::testing::Test {
 protected:
  // The clock and the prefix are in place before a test makes its application object, and outlive
  // it, since that object is local to the test.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
};

// The refused column is the answer of the built-in rules alone. Going back or forward is refused
// whatever the address. Clicked links and redirects are refused for http and for unfriendly https
// hosts, while a form or a reload that is no redirect may go even to an unfriendly http address.
TEST_F(ClientAppTest, TheNavigationFilterRefusesHistoryUnwantedSchemesAndUnfriendlyHostsBeforeAskingTheDelegates) {
  const struct {
    const char* name;
    const char* url;
    NavigationType type;
    bool redirect;
    bool refused;
  } rows[] = {
      {"back", "https://www.zemro.com/a", NAVIGATION_BACK_FORWARD, false, true},
      {"forward within one site", "res:page_status.htm", NAVIGATION_BACK_FORWARD, false, true},
      {"http link", "http://www.zemro.com/", NAVIGATION_LINK_CLICKED, false, true},
      {"https link, friendly", "https://www.zemro.com/", NAVIGATION_LINK_CLICKED, false, false},
      {"https link, unfriendly", "https://evil.example/", NAVIGATION_LINK_CLICKED, false, true},
      {"file link", "file://loading.htm", NAVIGATION_LINK_CLICKED, false, false},
      {"res link", "res:page_status.htm", NAVIGATION_LINK_CLICKED, false, false},
      {"elem link", "elem://123", NAVIGATION_LINK_CLICKED, false, false},
      {"devtools link", "chrome-devtools://devtools/inspector.html", NAVIGATION_LINK_CLICKED, false, false},
      {"link without a scheme", "page_status.htm", NAVIGATION_LINK_CLICKED, false, false},
      {"redirect to http, form", "http://www.zemro.com/", NAVIGATION_FORM_SUBMITTED, true, true},
      {"redirect to http, other", "http://www.zemro.com/", NAVIGATION_OTHER, true, true},
      {"redirect to an unfriendly https host", "https://evil.example/", NAVIGATION_RELOAD, true, true},
      {"form to http", "http://evil.example/", NAVIGATION_FORM_SUBMITTED, false, false},
      {"reload of http", "http://evil.example/", NAVIGATION_RELOAD, false, false},
      {"form resubmitted to http", "http://evil.example/", NAVIGATION_FORM_RESUBMITTED, false, false},
  };
  for (const auto& row : rows) {
    for (const bool delegateRefuses : {false, true}) {
      // New objects for each run let the count of questions start at 0.
      CefRefPtr<AnsweringDelegate> delegate(new AnsweringDelegate);
      delegate->refuses = delegateRefuses;
      CefRefPtr<ClientApp> app(new ClientApp(ClientApp::RenderDelegateSet{delegate.get()}));
      const bool refused = app->OnBeforeNavigation(nullptr, nullptr, RequestFor(row.url), row.type, row.redirect);
      // Either side can refuse: a row the rules let through gives false with the agreeing delegate
      // and true with the refusing one, while a row they refuse gives true both times and leaves
      // the delegate unasked.
      EXPECT_EQ(refused, row.refused || delegateRefuses) << row.name << (delegateRefuses ? ", delegate refuses" : "");
      EXPECT_EQ(delegate->asked, row.refused ? 0 : 1) << row.name;
    }
  }
}

// Made without a set of delegates, the application falls back on its own. That one lets the
// navigation pass, offers no load handler and leaves an unknown message from the browser process
// unhandled.
TEST_F(ClientAppTest, TheProgramsOwnDelegateLetsEveryNavigationTheRulesLetThrough) {
  CefRefPtr<ClientApp> app(new ClientApp);
  EXPECT_FALSE(
      app->OnBeforeNavigation(nullptr, nullptr, RequestFor("https://www.zemro.com/"), NAVIGATION_LINK_CLICKED, false));
  EXPECT_EQ(app->GetLoadHandler(), nullptr);
  EXPECT_FALSE(app->OnProcessMessageReceived(nullptr, PID_BROWSER, CefProcessMessage::Create(CefString("x"))));
}

TEST_F(ClientAppTest, RenderProcessesGetTheFourSwitchesInOrderAfterTheLibrarysOwn) {
  CefRefPtr<ClientApp> app(new ClientApp);
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app.get(), nullptr));
  std::vector<CefString> argv;
  webview::fake::RenderProcessCommandLine()->GetArgv(argv);
  std::vector<std::string> switches;
  // Item 0 is the program itself, so the switches start at 1.
  for (size_t i = 1; i < argv.size(); ++i) {
    switches.push_back(argv[i].ToString());
  }
  CefShutdown();
  // The process type is the library's own switch; the four after it are the program's, and
  // comparing whole vectors fixes their order as well.
  EXPECT_EQ(switches, (std::vector<std::string>{"--type=renderer", "--proxy-auto-detect", "--disable-gpu",
                                                "--disable-software-rasterizer", "--no-sandbox"}));
}

TEST_F(ClientAppTest, ResIsRegisteredWithEveryFlagOff) {
  CefRefPtr<RecordingRegistrar> registrar(new RecordingRegistrar);
  CefRefPtr<ClientApp> app(new ClientApp);
  app->OnRegisterCustomSchemes(registrar.get());
  EXPECT_EQ(registrar->added, std::vector<std::string>{"res 0 0 0"});
}

}  // namespace
