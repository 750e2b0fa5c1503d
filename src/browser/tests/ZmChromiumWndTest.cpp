#include "browser/ZmChromiumWnd.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser/ZmChromeApp.h"
#include "browser/ZmChromiumMarketWnd.h"
#include "browser/testing/ResourcePak.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "remotecontent/IpmRequestSource.h"
#include "remotecontent/IpmRequestUrl.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"
#include "win32/Win32.h"

namespace {

constexpr const char16_t* kParentClass = u"ZmChromiumWndTestParent";
constexpr const char16_t* kShop = u"https://shop.amazon.com/";
constexpr const char16_t* kUnreachable = u"https://unreachable.zemro.com/";

// A web-content window as the application makes one: a child of a page's window, on an address.
class ZmChromiumWndTest : public ::testing::Test {
 protected:
  ZmChromiumWndTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kParentClass;
    RegisterClassExW(&windowClass);
    parent_ = CreateWindowExW(0, kParentClass, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    webview::fake::HttpAnswer shop;
    shop.body = "<html><body>Shop</body></html>";
    webview::fake::ServeHttp("https://shop.amazon.com/", shop);
  }
  ~ZmChromiumWndTest() override {
    DestroyWindow(parent_);
    cef_shutdown();
    webview::fake::ForgetHttp();
    SetAppStoreDialogOpen(false);
  }

  void StartBrowser() {
    app_.ExecuteProcess(nullptr);
    ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
  }

  template <class Window = ZmChromiumWnd>
  Window* Open(const char16_t* url) {
    CefWindowParams params;
    params.url = url;
    params.parent = parent_;
    auto window = std::make_unique<Window>(params);
    EXPECT_TRUE(
        window->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, CWnd::FromHandle(parent_), 10000));
    return window.release();
  }

  static bool TakeCloseRequest(HWND window) {
    MSG message;
    return PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  browser::testing::InstalledResourcePak pak_;
  ZmChromeApp app_{std::make_unique<kdw::ZmChromeResourceLoader>()};
  HWND parent_ = nullptr;
};

TEST_F(ZmChromiumWndTest, TheBrowserShowsInAChildWindowThatFillsItsHost) {
  StartBrowser();
  ZmChromiumWnd* window = Open(kShop);
  webview::fake::RunUntilIdle();
  const HWND browser = window->BrowserWindow();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(GetParent(browser), window->GetSafeHwnd());
  window->MoveWindow(0, 0, 300, 200);
  RECT area{};
  GetClientRect(browser, &area);
  EXPECT_EQ(area.right, 300);
  EXPECT_EQ(area.bottom, 200);
}

TEST_F(ZmChromiumWndTest, WithoutARunningBrowserTheWindowKeepsItsParametersOnly) {
  ZmChromiumWnd* window = Open(kShop);
  webview::fake::RunUntilIdle();
  EXPECT_EQ(window->BrowserWindow(), nullptr);
  EXPECT_EQ(window->GetUrl(), kShop);
  EXPECT_EQ(window->GetParams().parent, parent_);
}

// The remote-content service as the application gives it to the request builder.
class ServiceSource final : public remotecontent::IpmRequestSource {
 public:
  bool IsEngineConnected() const override { return connected; }
  std::u16string GetIpmBaseUrl() const override { return u"https://ipm.example/api/"; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {24, 3, 1187, -1, 2}; }

  bool connected = true;
};

TEST_F(ZmChromiumWndTest, NavigationTakesWebAddressesAsTheyAreElementsByTheirAddressAndNothingElse) {
  ServiceSource service;
  remotecontent::SetIpmRequestSource(&service);
  ZmChromiumWnd* window = Open(kShop);
  std::u16string element;
  ASSERT_EQ(BuildIpmRequestUrl(element, 43), 0);
  struct Step {
    const char16_t* given;
    bool connected;
    std::u16string shown;
  };
  const Step steps[] = {
      {u"javascript:alert(1)", true, kShop},
      {u"file:///C:/Windows/win.ini", true, kShop},
      {u"http://other.example/a", true, u"http://other.example/a"},
      {u"43", true, element},
      {u"", true, element},
      {u"43", false, element},
      {u"HTTPS://Shop.Example/", false, u"HTTPS://Shop.Example/"},
      {u"44", false, u"HTTPS://Shop.Example/"},
  };
  for (const Step& step : steps) {
    service.connected = step.connected;
    window->Navigate(step.given);
    EXPECT_EQ(window->GetUrl(), step.shown) << crt::Utf16ToUtf8(step.given);
  }
  window->DestroyWindow();
  remotecontent::SetIpmRequestSource(nullptr);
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
  Open<WatchedWindow>(kShop);
  webview::fake::RunUntilIdle();
  DestroyWindow(parent_);
  EXPECT_EQ(WatchedWindow::deleted, 1);
  webview::fake::RunUntilIdle();
}

TEST_F(ZmChromiumWndTest, OnlyAFailedWebmMediumNeedsNoOfflinePage) {
  ZmChromiumWnd window{CefWindowParams{}};
  struct Case {
    const char16_t* failed;
    bool unseen;
  };
  for (const Case& item :
       {Case{u"https://cdn.example/intro.webm", true}, Case{u"C:\\media\\intro.webm", true},
        Case{u"https://cdn.example/intro.WEBM", false}, Case{u"https://cdn.example/intro.mp4", false},
        Case{u"C:\\clip.webm\\index", false}, Case{u"https://shop.example/", false}}) {
    EXPECT_EQ(window.OnLoadError(item.failed), item.unseen) << crt::Utf16ToUtf8(item.failed);
  }
}

struct StoreCase {
  const char* name;
  bool storeDialogOpen;
  const char16_t* url;
  bool closesStore;
  bool flagAfter;
};

class MarketWindowTest : public ZmChromiumWndTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(MarketWindowTest, AStorePageThatFailsToLoadClosesARunningStoreDialog) {
  StartBrowser();
  SetAppStoreDialogOpen(GetParam().storeDialogOpen);
  Open<ZmChromiumMarketWnd>(GetParam().url);
  webview::fake::RunUntilIdle();
  EXPECT_EQ(TakeCloseRequest(parent_), GetParam().closesStore);
  EXPECT_EQ(IsAppStoreDialogOpen(), GetParam().flagAfter);
}

INSTANTIATE_TEST_SUITE_P(Loads, MarketWindowTest,
                         ::testing::Values(StoreCase{"FailedWhileTheStoreRuns", true, kUnreachable, true, false},
                                           StoreCase{"FailedWithoutTheStore", false, kUnreachable, false, false},
                                           StoreCase{"LoadedWhileTheStoreRuns", true, kShop, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZmChromiumWndTest, TheBridgeAnswersReloadPageAndNothingElse) {
  StartBrowser();
  ZmChromiumWnd* window = Open(kShop);
  std::vector<std::u16string> names;
  window->GetFunctionNames(names);
  EXPECT_EQ(names, std::vector<std::u16string>{u"ReloadPage"});
  const CefRefPtr<CefListValue> none = CefListValue::Create();
  EXPECT_TRUE(window->ExecuteFunction(u"ReloadPage", none, none));
  EXPECT_FALSE(window->ExecuteFunction(u"GetTraffic", none, none));
  EXPECT_FALSE(window->ExecuteFunction(u"reloadpage", none, none));
  window->DestroyWindow();
}

}  // namespace
