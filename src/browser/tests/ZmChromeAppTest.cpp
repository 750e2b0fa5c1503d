#include "browser/ZmChromeApp.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"

namespace {

class NameCollector final : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie, int, int, bool&) override {
    names.push_back(cookie.name.ToString());
    return true;
  }
  std::vector<std::string> names;

 private:
  IMPLEMENT_REFCOUNTING(NameCollector);
};

class ZmChromeAppTest : public ::testing::Test {
 protected:
  ~ZmChromeAppTest() override { cef_shutdown(); }

  static std::vector<std::string> Names() {
    CefRefPtr<NameCollector> collector(new NameCollector);
    CefCookieManager::GetGlobalManager()->VisitAllCookies(collector.get());
    webview::fake::RunUntilIdle();
    return collector->names;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  ZmChromeApp app_{std::make_unique<kdw::ZmChromeResourceLoader>()};
};

TEST_F(ZmChromeAppTest, TheProgramsOwnProcessIsNoSubProcess) {
  EXPECT_LT(app_.ExecuteProcess(nullptr), 0);
  EXPECT_FALSE(app_.IsBrowserSubProcess());
  EXPECT_FALSE(app_.IsBrowserInitialized());
}

TEST_F(ZmChromeAppTest, StartingTheBrowserGivesItTheUserAgentAndMarksItInitialised) {
  app_.ExecuteProcess(nullptr);
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  EXPECT_TRUE(app_.IsBrowserInitialized());
  EXPECT_EQ(webview::fake::RecordedSettings().user_agent.ToString16(), u"Zemro/1.0");
}

TEST_F(ZmChromeAppTest, OnlyTheSessionCookiesAreDeleted) {
  app_.DeleteSessionCookies();
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  CefRefPtr<CefCookieManager> cookies = CefCookieManager::GetGlobalManager();
  CefCookie session;
  session.name = CefString("session");
  session.value = CefString("s");
  CefCookie kept = session;
  kept.name = CefString("login");
  kept.has_expires = true;
  cef_time_from_timet(1767225600, &kept.expires);
  ASSERT_TRUE(cookies->SetCookie(CefString("https://my.example.com/"), session));
  ASSERT_TRUE(cookies->SetCookie(CefString("https://my.example.com/"), kept));
  app_.DeleteSessionCookies();
  webview::fake::RunUntilIdle();
  EXPECT_EQ(Names(), std::vector<std::string>{"login"});
}

}  // namespace
