/*
 * Runs the web-content windows inside a page window and checks which address they keep, what the
 * browser then shows and what the application is told when a page loads or fails. A test opens a
 * window on an address, lets the fake browser and the message queue run, and reads the result from
 * the window, the test site, the recording host or the UI log. The remote-content source and the
 * store dialog flag are global, so the fixture sets or clears them around every test. Without
 * StartBrowser a window only stores its address, which is enough for the navigation cases.
 */
#include "browser/ZmChromiumWnd.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WebWindowTesting.h"
#include "browser/WebContentWindowHost.h"
#include "browser/ZmChromiumMarketWnd.h"
#include "browser/ZmChromiumTutorialWnd.h"
#include "browser/ZmChromiumWelcomeWnd.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"
#include "win32/Recorders.h"

namespace {

constexpr char16_t kShop[] = u"https://shop.amazon.com/";
constexpr char kTutorial[] = "https://www.zemro.com/tutorial";
// No test serves this address, so loading it fails at once.
constexpr char kUnreachable[] = "https://unreachable.zemro.com/";
// The browser reads the file name as a host and adds the root path, hence the final slash that the
// address given to the window lacks.
constexpr char kOfflineShown[] = "file://offline.htm/";
constexpr char16_t kUiLog[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log";

// The remote-content service as the application gives it to the request builder.
class ServiceSource final : public remotecontent::IpmRequestSource {
 public:
  bool IsEngineConnected() const override { return connected; }
  std::u16string GetIpmBaseUrl() const override { return baseUrl; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {24, 3, 1187, -1, 2}; }

  bool connected = true;
  std::u16string baseUrl = u"https://ipm.example/api/";
};

// The application as the start pages' windows see it: the tutorial flag and the tasks posted for later.
class RecordingHost final : public WebContentWindowHost {
 public:
  bool IsTutorialPending() const override { return tutorialPending; }
  void ClearTutorialPending() override { tutorialPending = false; }
  // Tasks are kept and not run, so a test can count the requests without a main window to act on
  // them.
  void PostGuiTask(std::function<void()> task) override { tasks.push_back(std::move(task)); }

  bool tutorialPending = true;
  std::vector<std::function<void()>> tasks;
};

class ZmChromiumWndTest : public browser::testing::WebWindowTest {
 protected:
  ZmChromiumWndTest() {
    remotecontent::SetIpmRequestSource(&service_);
    EXPECT_EQ(kdw::log::detail::AcquireLogModule()->SetupFile(kUiLog, 0, true), 0u);
  }
  ~ZmChromiumWndTest() override {
    // The base class destroys the windows and shuts down the browser only after service_ is gone,
    // so the global pointer to it must be cleared here.
    remotecontent::SetIpmRequestSource(nullptr);
    win32::SetExitLogger(nullptr);
    // A store case can end with the flag still set, and it would carry over into the next test.
    SetAppStoreDialogOpen(false);
  }

  template <class Window = ZmChromiumWnd, class... Extra>
  Window* OpenOn(const std::u16string& url, Extra&... extra) {
    // The returned window is not the test's to delete: it deletes itself when its window is
    // destroyed.
    return Open<Window>(Params(url), extra...);
  }
  std::u16string ElementAddress(int32_t element) const {
    std::u16string url;
    // The address depends on the service's connection and base and on the http list at the time of
    // the call, so these must be set before it is asked for.
    EXPECT_EQ(BuildIpmRequestUrl(url, element), 0);
    return url;
  }
  std::string UiLog() const {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kUiLog, host), 0u);
    std::ifstream in(host, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static bool TakeCloseRequest(HWND window) {
    MSG message;
    // The message is taken off the queue, so the page window does not act on it later.
    return PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
  }

  ServiceSource service_;
  RecordingHost host_;
};

TEST_F(ZmChromiumWndTest, WithoutARunningBrowserTheWindowKeepsItsParametersOnly) {
  ZmChromiumWnd* window = OpenOn(kShop);
  // Even with all the runtime's work done no browser window appears, because this test never
  // started the browser.
  webview::fake::RunUntilIdle();
  EXPECT_EQ(window->BrowserWindow(), nullptr);
  EXPECT_EQ(window->GetUrl(), kShop);
  EXPECT_EQ(window->GetParams().parent, page_);
  window->Navigate(u"https://shop.amazon.com/next");
  EXPECT_EQ(window->GetUrl(), u"https://shop.amazon.com/next") << "kept for the browser to come";
}

struct NavigationCase {
  const char* name;
  const char16_t* given;
  // The elements the service is asked over http for.
  const char16_t* httpList;
  bool connected;
  // Empty: the element's address as the builder gives it with the base, made https.
  std::u16string stored;
  int32_t element;
  bool logged;
};

class NavigationTest : public ZmChromiumWndTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, ElementsGoToTheirHttpsAddressWebAddressesAsTheyAreAndNothingElseLoads) {
  const NavigationCase& row = GetParam();
  // Opened on a known address first, so that a refused navigation shows as this address still
  // being stored.
  ZmChromiumWnd* window = OpenOn(kShop);
  // Written before either address is built, since both the expected one and the one from Navigate
  // follow this setting.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"IpmProtocolHttp2015", row.httpList), 0u);
  service_.connected = row.connected;
  std::u16string expected = row.stored;
  if (expected.empty()) {
    const std::u16string built = ElementAddress(row.element);
    // Guards the case itself: with "7,123" listed, the builder must really give http for 123, or
    // the change to https below would prove nothing.
    ASSERT_EQ(built.starts_with(u"http://"), *row.httpList != u'\0');
    expected = u"https://" + built.substr(built.find(u"://") + 3);
  }
  window->Navigate(row.given);
  EXPECT_EQ(window->GetUrl(), expected);
  // Only text that is neither kind of address is logged. An element for which the builder has no
  // address also leaves the old one stored, but silently.
  EXPECT_EQ(UiLog().find("neither a web address nor an element number") != std::string::npos, row.logged);
  window->DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Addresses, NavigationTest,
                         ::testing::Values(NavigationCase{"Element", u"123", u"", true, u"", 123, false},
                                           NavigationCase{"ElementOverHttp", u"123", u"7,123", true, u"", 123, false},
                                           NavigationCase{"EmptyIsElementZero", u"", u"", true, u"", 0, false},
                                           NavigationCase{"WebAddressUnchanged", u"https://x", u"", true, u"https://x",
                                                          0, false},
                                           NavigationCase{"CapitalSchemeUnchanged", u"HTTPS://Shop.Example/", u"", true,
                                                          u"HTTPS://Shop.Example/", 0, false},
                                           NavigationCase{"PlainHttpUnchanged", u"http://other.example/a", u"", true,
                                                          u"http://other.example/a", 0, false},
                                           NavigationCase{"Script", u"javascript:x", u"", true, kShop, 0, true},
                                           NavigationCase{"File", u"file:x", u"", true, kShop, 0, true},
                                           NavigationCase{"ElementWithoutAddress", u"44", u"", false, kShop, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZmChromiumWndTest, ReloadPageLoadsTheStoredAddressAgainAndAnswersFalseAsEveryUnknownName) {
  StartBrowser();
  site_->Serve(kTutorial);
  ZmChromiumWnd* window = OpenOn(crt::Utf8ToUtf16(kTutorial));
  Settle();
  std::vector<std::u16string> names;
  window->GetFunctionNames(names);
  EXPECT_EQ(std::count(names.begin(), names.end(), u"ReloadPage"), 0) << "not a function of the table";
  const CefRefPtr<CefListValue> none = CefListValue::Create();
  // The answer is false although the reload does happen; the request count below is what proves
  // it.
  EXPECT_FALSE(window->ExecuteFunction(u"ReloadPage", none, none));
  Settle();
  // One request came from opening the window and one from the reload.
  EXPECT_EQ(site_->TimesRequested(kTutorial), 2u);
  EXPECT_FALSE(window->ExecuteFunction(u"GetTraffic", none, none));
  // Names are matched with their case, so this one reloads nothing and the count stays at 2.
  EXPECT_FALSE(window->ExecuteFunction(u"reloadpage", none, none));
  Settle();
  EXPECT_EQ(site_->TimesRequested(kTutorial), 2u);

  window->Navigate(u"43");
  const std::u16string element = window->GetUrl();
  // With another base a rebuilt address for 43 would differ, so an unchanged one shows that the
  // reload used what was stored.
  service_.baseUrl = u"https://moved.example/api/";
  window->ExecuteFunction(u"ReloadPage", none, none);
  EXPECT_EQ(window->GetUrl(), element) << "no new address is built";
}

class WatchedWindow final : public ZmChromiumWnd {
 public:
  using ZmChromiumWnd::ZmChromiumWnd;
  ~WatchedWindow() override { ++deleted; }
  static inline int deleted = 0;
};

TEST_F(ZmChromiumWndTest, TheWindowObjectGoesWithItsWindow) {
  StartBrowser();
  WatchedWindow::deleted = 0;
  // The pointer is dropped on purpose: destroying the parent page destroys this child window, and
  // the object has to go with it.
  OpenOn<WatchedWindow>(kShop);
  webview::fake::RunUntilIdle();
  DestroyWindow(page_);
  EXPECT_EQ(WatchedWindow::deleted, 1);
  // Browser work still queued for the destroyed window has to run without touching the deleted
  // object.
  webview::fake::RunUntilIdle();
}

TEST_F(ZmChromiumWndTest, ATutorialPageThatLoadedAtItsOwnAddressEndsTheTutorialsPendingState) {
  StartBrowser();
  site_->Serve(kTutorial);
  const struct {
    const char16_t* url;
    // The two addresses lead to the same page, but the browser reports the host in lower case. The
    // second therefore no longer equals the address the window was given, and the tutorial stays
    // pending.
    bool stillPending;
  } rows[] = {{u"https://www.zemro.com/tutorial", false}, {u"https://WWW.zemro.com/tutorial", true}};
  for (const auto& row : rows) {
    // Set again for each row, because the first one clears it.
    host_.tutorialPending = true;
    OpenOn<ZmChromiumTutorialWnd>(row.url, host_);
    Settle();
    EXPECT_EQ(host_.tutorialPending, row.stillPending) << crt::Utf16ToUtf8(row.url);
  }
  // A failed page would have posted a task, so the empty list shows that the second row's page did
  // load and only its address kept the flag up.
  EXPECT_TRUE(host_.tasks.empty());
}

TEST_F(ZmChromiumWndTest, AFailedTutorialPageSendsTheMainWindowToItsStatusPageOnce) {
  StartBrowser();
  ZmChromiumTutorialWnd* window = OpenOn<ZmChromiumTutorialWnd>(crt::Utf8ToUtf16(kUnreachable), host_);
  Settle();
  EXPECT_FALSE(host_.tutorialPending);
  EXPECT_EQ(host_.tasks.size(), 1u);
  EXPECT_EQ(MainFrameUrl(window->BrowserWindow()), kOfflineShown);
  // The flag is already down when this second load fails, and no further task is posted.
  window->Navigate(crt::Utf8ToUtf16(kUnreachable));
  Settle();
  EXPECT_EQ(host_.tasks.size(), 1u);
}

TEST_F(ZmChromiumWndTest, EveryFailedWelcomePageSendsTheMainWindowToItsStatusPage) {
  StartBrowser();
  ZmChromiumWelcomeWnd* window = OpenOn<ZmChromiumWelcomeWnd>(crt::Utf8ToUtf16(kUnreachable), host_);
  Settle();
  EXPECT_EQ(host_.tasks.size(), 1u);
  EXPECT_EQ(MainFrameUrl(window->BrowserWindow()), kOfflineShown);
  window->Navigate(crt::Utf8ToUtf16(kUnreachable));
  Settle();
  // Unlike the tutorial window, this one posts a task for each failure: one after opening, two
  // after navigating again.
  EXPECT_EQ(host_.tasks.size(), 2u);
}

struct StoreCase {
  const char* name;
  bool storeDialogOpen;
  const char* url;
  bool closesStore;
  bool flagAfter;
  // The base's own handling runs in every case: a failed page gives way to the offline page.
  const char* shown;
};

class MarketWindowTest : public ZmChromiumWndTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(MarketWindowTest, AStorePageThatFailsToLoadClosesARunningStoreDialog) {
  StartBrowser();
  site_->Serve("https://www.zemro.com/store");
  SetAppStoreDialogOpen(GetParam().storeDialogOpen);
  ZmChromiumMarketWnd* window = OpenOn<ZmChromiumMarketWnd>(crt::Utf8ToUtf16(GetParam().url));
  // Settle would not do here: it also dispatches the page window's messages, and the close request
  // would be gone before the next line looks for it.
  webview::fake::RunUntilIdle();
  EXPECT_EQ(TakeCloseRequest(page_), GetParam().closesStore);
  EXPECT_EQ(IsAppStoreDialogOpen(), GetParam().flagAfter);
  EXPECT_EQ(MainFrameUrl(window->BrowserWindow()), GetParam().shown);
}

// The close request needs both a failed page and an open dialog, and it takes the flag down with
// it. A page that loads leaves the dialog and its flag alone.
INSTANTIATE_TEST_SUITE_P(
    Loads, MarketWindowTest,
    ::testing::Values(StoreCase{"FailedWhileTheStoreRuns", true, kUnreachable, true, false, kOfflineShown},
                      StoreCase{"FailedWithoutTheStore", false, kUnreachable, false, false, kOfflineShown},
                      StoreCase{"LoadedWhileTheStoreRuns", true, "https://www.zemro.com/store", false, true,
                                "https://www.zemro.com/store"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
