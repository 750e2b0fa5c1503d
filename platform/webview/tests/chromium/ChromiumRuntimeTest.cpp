#include "chromium/ChromiumRuntime.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "chromium/ChromiumExecutable.h"
#include "chromium/CookieManager.h"
#include "chromium/RunningThreads.h"
#include "chromium/ScopedVariables.h"
#include "chromium/ScriptedPeer.h"
#include "machine/TemporaryPrefix.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"

namespace webview::chromium {
namespace {

using testing::RunningThreads;
using testing::ScopedVariables;
using testing::ScriptedPeer;

class ChromiumRuntimeTest : public ::testing::Test {
 protected:
  std::unique_ptr<ChromiumRuntime> StartOnPeer() {
    ChromiumRuntime::Hooks hooks{[this](DevToolsConnection& connection) {
                                   listenedOn_ = &connection;
                                   activeWhileListening_ = ActiveConnection();
                                 },
                                 [this] { peerLostOnUi_ = CefCurrentlyOn(TID_UI); }};
    return ChromiumRuntime::StartOnPipes(peer_.TakeCommandEnd(), peer_.TakeReplyEnd(), std::move(hooks));
  }

  RunningThreads threads_;
  ScriptedPeer peer_;
  DevToolsConnection* listenedOn_ = nullptr;
  DevToolsConnection* activeWhileListening_ = nullptr;
  std::optional<bool> peerLostOnUi_;
};

TEST_F(ChromiumRuntimeTest, ListenersComeFirstThenTheConnectionIsActiveAndStopClosesTheBrowser) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  ASSERT_NE(ActiveConnection(), nullptr);
  EXPECT_EQ(listenedOn_, ActiveConnection());
  EXPECT_EQ(activeWhileListening_, nullptr);
  std::atomic<bool> heard{false};
  ActiveConnection()->Listen("Target.targetCreated", TID_UI,
                             [&](const std::string&, const Json::Value&) { heard.store(true); });

  ActiveConnection()->Send("", "Target.setDiscoverTargets", Json::Value(Json::objectValue));
  ASSERT_TRUE(peer_.WaitFor("Target.setDiscoverTargets"));
  peer_.Fire("Target.targetCreated", "", Json::Value(Json::objectValue));
  EXPECT_TRUE(RunningThreads::RunUiUntil([&] { return heard.load(); })) << "listened for before Chromium ran";

  peer_.CloseOn("Browser.close");
  runtime->Stop();
  EXPECT_TRUE(peer_.WaitFor("Browser.close"));
  EXPECT_TRUE(peer_.WaitForProgramEnd());
  EXPECT_EQ(ActiveConnection(), nullptr);
  fake::RunUntilIdle();
  EXPECT_FALSE(peerLostOnUi_.has_value()) << "an asked-for end is no lost peer";
}

TEST_F(ChromiumRuntimeTest, APeerThatGoesAwayIsLostOnTheUiThreadAndTheConnectionIsCleared) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  ActiveConnection()->Send("", "Target.setDiscoverTargets", Json::Value(Json::objectValue));
  ASSERT_TRUE(peer_.WaitFor("Target.setDiscoverTargets"));
  peer_.Close();
  ASSERT_TRUE(RunningThreads::RunUiUntil([&] { return peerLostOnUi_.has_value(); }));
  EXPECT_TRUE(*peerLostOnUi_);
  EXPECT_EQ(ActiveConnection(), nullptr);
  runtime.reset();
  EXPECT_TRUE(peer_.WaitForProgramEnd());
}

TEST_F(ChromiumRuntimeTest, NothingStartsBeforeTheFirstCommandAndAStopThenSendsNothing) {
  std::unique_ptr<ChromiumRuntime> runtime = StartOnPeer();
  runtime.reset();
  ASSERT_TRUE(peer_.WaitForProgramEnd());
  EXPECT_TRUE(peer_.Unwaited().empty());
  EXPECT_EQ(ActiveConnection(), nullptr);
}

// No cookie reaches it: none is there before Chromium starts, and the test answers no read after.
class NoCookieExpected final : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie, int, int, bool&) override {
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
  EXPECT_FALSE(cookies->VisitAllCookies(visitor));
  EXPECT_FALSE(cookies->VisitUrlCookies(CefString("https://my.zemro.com/"), true, visitor));
  EXPECT_FALSE(runtime->Started());

  ActiveConnection()->Send("", "Target.setDiscoverTargets", Json::Value(Json::objectValue));
  ASSERT_TRUE(peer_.WaitFor("Target.setDiscoverTargets"));
  EXPECT_TRUE(peer_.Unwaited().empty()) << "the visits sent nothing before the first command";
  EXPECT_TRUE(runtime->Started());
  EXPECT_TRUE(cookies->VisitAllCookies(visitor));
  EXPECT_TRUE(peer_.WaitFor("Storage.getCookies")) << "a running Chromium's cookies are read";

  peer_.CloseOn("Browser.close");
  runtime.reset();
}

// Chromium itself, when this machine has it: the process starts, answers over the pipe and ends when closed.
TEST(ChromiumRuntimeRealTest, InitializeRunsChromiumBesideTheThreadsAndShutdownEndsIt) {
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
                             product = error.empty() ? result["userAgent"].asString() : error;
                             answered.store(true);
                           });
  EXPECT_TRUE(RunningThreads::RunUiUntil([&] { return answered.load(); }));
  CefShutdown();

  EXPECT_EQ(product, "Dizezezi Chrome/3.1650.1562(Win) (9.0.1)");
  EXPECT_FALSE(UsesChromium());
  EXPECT_EQ(ActiveConnection(), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(profile));
}

}  // namespace
}  // namespace webview::chromium
