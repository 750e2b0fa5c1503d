/*
 * Starts ZmChromeApp on the fake browser runtime and checks what the runtime was given: settings,
 * command line, folders, log and cookies. The usual path is ExecuteProcess, then Initialize, then
 * a look at what the fake recorded or at files under a temporary prefix. Cookie work is queued by
 * the runtime, so a test runs it until idle before reading a result. The runtime is shared by the
 * whole process and must be shut down before another start can succeed.
 */
#include "browser/ZmChromeApp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser/testing/ResourcePak.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "suite/log/LogModule.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"

namespace {

class NameCollector final : public CefCookieVisitor {
 public:
  bool Visit(const CefCookie& cookie, int, int, bool&) override {
    names.push_back(cookie.name.ToString());
    // True asks the manager to go on to the next cookie; false would end the visit after the first
    // name.
    return true;
  }
  std::vector<std::string> names;

 private:
  IMPLEMENT_REFCOUNTING(NameCollector);
};

class ZmChromeAppTest : public ::testing::Test {
 protected:
  // This body runs before the members are destroyed, so the runtime closes while the application
  // object, the pack and the prefix holding its files still exist.
  ~ZmChromeAppTest() override { cef_shutdown(); }

  static std::vector<std::string> Names() {
    // The reference held here keeps the collector alive after the manager has dropped its own, so
    // its names can still be read below.
    CefRefPtr<NameCollector> collector(new NameCollector);
    CefCookieManager::GetGlobalManager()->VisitAllCookies(collector.get());
    webview::fake::RunUntilIdle();
    return collector->names;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  // The order matters: the prefix comes first, the pack is installed next, and only then is the
  // resource loader made, whose constructor throws when it finds no readable pack.
  machine::TemporaryPrefix prefix_;
  browser::testing::InstalledResourcePak pak_;
  ZmChromeApp app_{std::make_unique<kdw::ZmChromeResourceLoader>()};
};

TEST_F(ZmChromeAppTest, TheProgramsOwnProcessIsNoSubProcess) {
  // A negative result means that this is the main process and should carry on; a sub-process would
  // get its exit code instead.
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

TEST_F(ZmChromeAppTest, TheProcessStartsApplicationObjectGoesOnToTheBrowsersStart) {
  // The handle is an arbitrary value that the test only compares, never follows.
  const auto module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));
  EXPECT_LT(app_.ExecuteProcess(module), 0);
  EXPECT_EQ(app_.GetInstanceHandle(), module);
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  std::vector<CefString> argv;
  webview::fake::RenderProcessCommandLine()->GetArgv(argv);
  // Must stop the test here: with fewer than five arguments the unsigned subtraction below would
  // wrap. With seven, the loop reads indices 2 to 6, so whatever precedes the last five is left
  // open.
  ASSERT_GE(argv.size(), 5u);
  std::vector<std::string> last;
  for (size_t i = argv.size() - 5; i < argv.size(); ++i) {
    last.push_back(argv[i].ToString());
  }
  EXPECT_EQ(last, (std::vector<std::string>{"--type=renderer", "--proxy-auto-detect", "--disable-gpu",
                                            "--disable-software-rasterizer", "--no-sandbox"}));
  EXPECT_FALSE(app_.Initialize(u"Zemro/1.0")) << "the library starts once";
  EXPECT_TRUE(app_.IsBrowserInitialized());
}

TEST_F(ZmChromeAppTest, TheApplicationMarksTheBrowserReadyWithItsModule) {
  EXPECT_FALSE(app_.IsBrowserReady());
  const auto module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x500000));
  app_.SetBrowserReady(module);
  EXPECT_TRUE(app_.IsBrowserReady());
  EXPECT_EQ(app_.GetInstanceHandle(), module);
  EXPECT_EQ(app_.GetUILanguage(), 1033);
}

std::filesystem::path HostPath(const std::u16string& path) {
  std::filesystem::path host;
  // ASSERT cannot be used in a function that returns a value, so after a failed mapping the caller
  // goes on with whatever path it left.
  EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
  return host;
}

TEST_F(ZmChromeAppTest, TheBrowserKeepsItsCacheAndErrorLogInTheApplicationsDataFolder) {
  const std::u16string data = app_.GetAppDataFolder();
  ASSERT_FALSE(data.empty());
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  const CefSettings& settings = webview::fake::RecordedSettings();
  EXPECT_EQ(settings.cache_path.ToString16(), data + u"\\Cache");
  EXPECT_EQ(settings.log_file.ToString16(), data + u"\\log\\dizezezi.log");
  EXPECT_EQ(settings.log_severity, LOGSEVERITY_ERROR);
  EXPECT_FALSE(settings.multi_threaded_message_loop) << "the application's pump drives the browser";
  EXPECT_TRUE(std::filesystem::is_directory(HostPath(data + u"\\Cache")));
  EXPECT_TRUE(std::filesystem::is_directory(HostPath(data + u"\\log")));
}

TEST_F(ZmChromeAppTest, WithoutItsLogFolderTheBrowserStartsWithLoggingOff) {
  const std::u16string data = app_.GetAppDataFolder();
  // The temporary stream closes at the end of the statement, so the name is already taken by a
  // plain file when Initialize wants a folder there.
  std::ofstream(HostPath(data + u"\\log")) << "a file where the folder goes";
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  EXPECT_EQ(webview::fake::RecordedSettings().log_severity, LOGSEVERITY_DISABLE);
}

class NoDataFolderApp final : public ZmChromeApp {
 public:
  NoDataFolderApp() : ZmChromeApp(std::make_unique<kdw::ZmChromeResourceLoader>()) {}
  std::u16string GetAppDataFolder() override { return u""; }
};

TEST_F(ZmChromeAppTest, WithoutADataFolderTheBrowserDoesNotStart) {
  NoDataFolderApp app;
  EXPECT_FALSE(app.Initialize(u"Zemro/1.0"));
  EXPECT_FALSE(app.IsBrowserInitialized());
  // There is no cookie manager because the runtime itself was never started, not merely because
  // the application reported failure.
  EXPECT_EQ(CefCookieManager::GetGlobalManager(), nullptr);
}

TEST_F(ZmChromeAppTest, TheBrowsersCookieFileLiesInItsCacheFolderOnTheMachinePrefix) {
  const std::u16string cacheFolder = app_.GetAppDataFolder() + u"\\Cache";
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  CefCookie login;
  login.name = CefString("login");
  login.value = CefString("abc");
  // An expiry makes the cookie persistent; without one it would be a session cookie and no proof
  // that the file is written.
  login.has_expires = true;
  cef_time_from_timet(1767225600, &login.expires);
  ASSERT_TRUE(CefCookieManager::GetGlobalManager()->SetCookie(CefString("https://my.example.com/"), login));
  // The store is closed before its file is looked for. The fixture's destructor shuts down a
  // second time, which has to be harmless.
  cef_shutdown();
  EXPECT_TRUE(std::filesystem::is_regular_file(HostPath(cacheFolder + u"\\Cookies")));
  // On the host a backslash is an ordinary character, so an unmapped Windows path would turn up as
  // one oddly named entry in the working directory.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / crt::Utf16ToUtf8(cacheFolder)));
}

TEST_F(ZmChromeAppTest, OnlyTheSessionCookiesAreDeleted) {
  // Called before the start, when there is no cookie manager yet, this must simply do nothing.
  app_.DeleteSessionCookies();
  ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  CefRefPtr<CefCookieManager> cookies = CefCookieManager::GetGlobalManager();
  CefCookie session;
  session.name = CefString("session");
  session.value = CefString("s");
  // Copied from the session cookie, so that the two differ only in name and expiry and the expiry
  // alone decides which one survives.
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

TEST_F(ZmChromeAppTest, WithoutChromiumTheUiLogSaysOnceThatPagesAreShownOffline) {
  constexpr char16_t kUiLog[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log";
  ASSERT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(kUiLog, 0, true), 0u);
  const char* asked = std::getenv("ZM_BROWSER");
  // Copied because the pointer from getenv may no longer be valid once the variable is changed.
  const std::string previous = asked ? asked : "";
  unsetenv("ZM_BROWSER");
  setenv("ZM_CHROMIUM", (prefix_.Root() / "no-chromium-here").c_str(), 1);
  app_.ExecuteProcess(nullptr);
  const bool started = app_.Initialize(u"Zemro/1.0");
  const bool missing = webview::ChromiumMissing();
  // The first run has to end before a second application object can start the library; the log
  // line must appear once over both runs.
  cef_shutdown();
  ZmChromeApp again{std::make_unique<kdw::ZmChromeResourceLoader>()};
  again.ExecuteProcess(nullptr);
  const bool startedAgain = again.Initialize(u"Zemro/1.0");
  unsetenv("ZM_CHROMIUM");
  if (asked) {
    setenv("ZM_BROWSER", previous.c_str(), 1);
  }

  // The results were kept in locals and are checked only now, so a failing check cannot leave the
  // environment changed for later tests.
  EXPECT_TRUE(started && startedAgain) << "the in-process runtime serves";
  EXPECT_TRUE(missing);
  std::stringstream log;
  log << std::ifstream(HostPath(kUiLog)).rdbuf();
  const std::string text = log.str();
  const std::string line = "chromium not found: web pages are shown offline";
  const size_t first = text.find(line);
  EXPECT_NE(first, std::string::npos) << text;
  // If the line was never found, first + 1 wraps to 0 and this search also finds nothing, so only
  // the check above fails.
  EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
}

}  // namespace
