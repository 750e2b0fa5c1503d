#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Pictures.h"
#include "RecordingClient.h"
#include "crt/Clock.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"
#include "win32/Win32.h"
#include "window/HeadlessBackend.h"

namespace {

using webview::testing::Journal;
using webview::testing::PixelAt;
using webview::testing::PngOfColour;
using webview::testing::RecordingClient;

// The program's pages as its resource hook would serve them, by address.
class PageFactory final : public CefSchemeHandlerFactory {
 public:
  std::map<std::string, std::pair<std::string, std::string>> files;  // address -> type, bytes

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&,
                                       CefRefPtr<CefRequest> request) override {
    auto found = files.find(request->GetURL().ToString());
    if (found == files.end()) {
      return nullptr;
    }
    const std::string& bytes = found->second.second;
    return new CefStreamResourceHandler(CefString(found->second.first),
                                        CefStreamReader::CreateForData(bytes.data(), bytes.size()));
  }

 private:
  IMPLEMENT_REFCOUNTING(PageFactory);
};

constexpr const char16_t* kHostClass = u"ZmWebviewTestHost";

// A shown host window with a browser in a child window at 10,20 of 300x200.
class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest() {
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
    CefRegisterSchemeHandlerFactory(CefString("file"), CefString(), factory_.get());
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kHostClass;
    RegisterClassExW(&windowClass);
    host_ = CreateWindowExW(0, kHostClass, u"Account", WS_POPUP | WS_VISIBLE, 0, 0, 340, 240, nullptr, nullptr, nullptr,
                            nullptr);
    factory_->files["file://loading.htm/"] = {"text/html",
                                              "<html><head><link rel='stylesheet' href='style.css'></head>"
                                              "<body><img src='images/logo.png' width='40' height='30'></body></html>"};
    factory_->files["file://loading.htm/style.css"] = {"text/css",
                                                       "body { margin: 0; background-color: #204060 }"
                                                       "img { display: block; margin: 50px 0 0 100px }"};
    factory_->files["file://loading.htm/images/logo.png"] = {"image/png", PngOfColour(1.0, 0.5, 0.0, 40, 30)};
  }
  ~BrowserTest() override {
    CefShutdown();
    client_->ForgetBrowsers();
    DestroyWindow(host_);
    webview::fake::ForgetHttp();
  }

  CefRefPtr<CefBrowser> Open(const std::string& url) {
    CefWindowInfo info;
    info.SetAsChild(host_, RECT{10, 20, 310, 220});
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), CefString(url), CefBrowserSettings()));
    webview::fake::RunUntilIdle();
    return client_->Browser(0);
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  CefRefPtr<PageFactory> factory_{new PageFactory};
  CefRefPtr<RecordingClient> client_{new RecordingClient};
  HWND host_ = nullptr;
};

TEST_F(BrowserTest, ALocalPageLoadsInTheLibrarysOrderAndShowsInTheWindow) {
  CefRefPtr<CefBrowser> browser = Open("file://loading.htm");
  ASSERT_TRUE(browser);
  EXPECT_EQ(client_->Take(),
            (Journal{"created", "loading", "before file://loading.htm/", "start main",
                     "before file://loading.htm/style.css from file://loading.htm/",
                     "before file://loading.htm/images/logo.png from file://loading.htm/", "loaded", "end main 200"}));
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "file://loading.htm/");
  EXPECT_TRUE(browser->HasDocument());
  EXPECT_EQ(GetParent(browser->GetHost()->GetWindowHandle()), host_);
  cairo_surface_t* picture = window::Headless().Paint(host_);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PixelAt(picture, 10 + 5, 20 + 5), 0x204060u) << "the page's background";
  EXPECT_EQ(PixelAt(picture, 10 + 100 + 20, 20 + 50 + 15), 0xff8000u) << "the picture";
}

TEST_F(BrowserTest, LoadErrorsCarryChromiumsCodes) {
  CefRefPtr<CefBrowser> browser = Open("");
  client_->Take();
  struct Case {
    const char* url;
    const char* error;
  };
  for (const Case& failing : {Case{"file://blocked.htm", "error main -3 net::ERR_ABORTED file://blocked.htm/"},
                              Case{"http://nowhere.example.com/",
                                   "error main -105 net::ERR_NAME_NOT_RESOLVED "
                                   "http://nowhere.example.com/"},
                              Case{"file://missing.htm", "error main -6 net::ERR_FILE_NOT_FOUND file://missing.htm/"},
                              Case{"elem:12", "error main -302 net::ERR_UNKNOWN_URL_SCHEME elem:12"}}) {
    browser->GetMainFrame()->LoadURL(CefString(failing.url));
    webview::fake::RunUntilIdle();
    const Journal journal = client_->Take();
    ASSERT_EQ(journal.size(), 4u) << failing.url;
    EXPECT_EQ(journal[2], failing.error);
    EXPECT_EQ(journal[3], "loaded");
  }
}

TEST_F(BrowserTest, RedirectsAndRewritesAreFollowed) {
  const CefHeaderMap moved{{CefString("Location"), CefString("http://a.example.com/new")}};
  webview::fake::ServeHttp("http://a.example.com/old", {302, "text/html", "", moved});
  webview::fake::ServeHttp("http://a.example.com/new", {200, "text/html", "<p>moved</p>", {}});
  webview::fake::ServeHttp("http://new.example.com/", {200, "text/html", "<p>rewritten</p>", {}});
  CefRefPtr<CefBrowser> browser = Open("http://a.example.com/old");
  Journal journal = client_->Take();
  EXPECT_EQ(journal[2], "before http://a.example.com/old");
  EXPECT_EQ(journal[3], "before http://a.example.com/new");
  EXPECT_EQ(journal[6], "end main 200");
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "http://a.example.com/new");
  browser->GetMainFrame()->LoadURL(CefString("http://old.example.com/"));
  webview::fake::RunUntilIdle();
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), "http://new.example.com/");
}

TEST_F(BrowserTest, AnIframeIsAChildFrameWithItsOwnLoadEnd) {
  factory_->files["file://host.htm/"] = {
      "text/html", "<html><body><iframe name='news' src='file://inner.htm/'></iframe></body></html>"};
  factory_->files["file://inner.htm/"] = {"text/html", "<p>inner</p>"};
  CefRefPtr<CefBrowser> browser = Open("file://host.htm/");
  EXPECT_EQ(client_->Take(),
            (Journal{"created", "loading", "before file://host.htm/", "start main", "before file://inner.htm/ in news",
                     "start news", "end news 200", "loaded", "end main 200"}));
  CefRefPtr<CefFrame> news = browser->GetFrame(CefString("news"));
  ASSERT_TRUE(news);
  EXPECT_FALSE(news->IsMain());
  EXPECT_EQ(news->GetParent()->GetIdentifier(), browser->GetMainFrame()->GetIdentifier());
  EXPECT_EQ(browser->GetFrameCount(), 2u);
}

TEST_F(BrowserTest, CookiesAreStoredFromResponsesAndSentToTheirHostOnly) {
  webview::fake::ServeHttp("http://my.example.com/login",
                           {200, "text/html", "<p>hi</p>", {{CefString("Set-Cookie"), CefString("sid=42; Path=/")}}});
  webview::fake::ServeHttp("http://my.example.com/home", {200, "text/html", "<p>home</p>", {}});
  webview::fake::ServeHttp("http://other.example.com/", {200, "text/html", "<p>other</p>", {}});
  CefRefPtr<CefBrowser> browser = Open("http://my.example.com/login");
  client_->Take();
  browser->GetMainFrame()->LoadURL(CefString("http://my.example.com/home"));
  webview::fake::RunUntilIdle();
  EXPECT_EQ(client_->Take()[2], "cookie sid=42");
  browser->GetMainFrame()->LoadURL(CefString("http://other.example.com/"));
  webview::fake::RunUntilIdle();
  EXPECT_EQ(client_->Take()[2], "start main") << "no cookie for another host";
}

TEST_F(BrowserTest, PopupsKeysAndClosing) {
  CefRefPtr<CefBrowser> browser = Open("file://loading.htm");
  client_->Take();
  EXPECT_FALSE(webview::fake::OpenPopup(browser, "http://blocked.example.com/", CefPopupFeatures()));
  ASSERT_TRUE(webview::fake::OpenPopup(browser, "file://loading.htm", CefPopupFeatures()));
  webview::fake::RunUntilIdle();
  Journal journal = client_->Take();
  EXPECT_EQ(journal[0], "popup http://blocked.example.com/");
  EXPECT_EQ(journal[2], "created popup");
  CefRefPtr<CefBrowser> popup = client_->Browser(1);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->GetHost()->GetOpenerWindowHandle(), browser->GetHost()->GetWindowHandle());
  EXPECT_EQ(GetParent(popup->GetHost()->GetWindowHandle()), nullptr);

  CefKeyEvent space;
  space.windows_key_code = 32;
  browser->GetHost()->SendKeyEvent(space);
  CefKeyEvent letter;
  letter.windows_key_code = 65;
  browser->GetHost()->SendKeyEvent(letter);
  EXPECT_EQ(client_->Take(), (Journal{"key 32", "key 65", "page key 65"}));

  const HWND window = browser->GetHost()->GetWindowHandle();
  browser->GetHost()->CloseBrowser(false);
  webview::fake::RunUntilIdle();
  EXPECT_EQ(client_->Take(), (Journal{"do close", "before close"}));
  EXPECT_FALSE(IsWindow(window));
  CefShutdown();
  EXPECT_EQ(client_->Take(), (Journal{"before close"})) << "shutdown closes the popup still open";
}

TEST_F(BrowserTest, ScriptsAreRecordedWithTheirFrame) {
  CefRefPtr<CefBrowser> browser = Open("file://loading.htm");
  browser->GetMainFrame()->ExecuteJavaScript(CefString("setState(1)"), CefString("res:app.js"), 7);
  const std::vector<webview::fake::ExecutedScript> scripts = webview::fake::ExecutedScripts();
  ASSERT_FALSE(scripts.empty());
  const webview::fake::ExecutedScript& last = scripts.back();
  EXPECT_EQ(last.browserId, browser->GetIdentifier());
  EXPECT_TRUE(last.mainFrame);
  EXPECT_EQ(last.code, "setState(1)");
  EXPECT_EQ(last.scriptUrl, "res:app.js");
  EXPECT_EQ(last.startLine, 7);
}

// The program's answers: no context menu, no drags, quota up to 20 MiB, never the location.
class PolicyClient final : public CefClient,
                           public CefContextMenuHandler,
                           public CefDragHandler,
                           public CefRequestHandler {
 public:
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  void OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override {
    menuAt = std::to_string(params->GetXCoord()) + "," + std::to_string(params->GetYCoord());
    model->Clear();
  }
  bool OnDragEnter(CefRefPtr<CefBrowser>, CefRefPtr<CefDragData>, cef_drag_operations_mask_t) override { return true; }
  bool OnQuotaRequest(CefRefPtr<CefBrowser>, const CefString&, int64_t size,
                      CefRefPtr<CefQuotaCallback> callback) override {
    callback->Continue(size <= 20 * 1024 * 1024);
    return true;
  }
  std::string menuAt;

 private:
  IMPLEMENT_REFCOUNTING(PolicyClient);
};

TEST_F(BrowserTest, TheClientAnswersMenusDragsAndPermissions) {
  CefRefPtr<CefBrowser> plain = Open("file://loading.htm");
  EXPECT_EQ(webview::fake::OpenContextMenu(plain, 5, 6), 3) << "the library's own menu";
  EXPECT_TRUE(webview::fake::DragLinkOnto(plain, "http://example.com/"));
  EXPECT_FALSE(webview::fake::RequestQuota(plain, 1024)) << "unanswered requests are refused";

  CefRefPtr<PolicyClient> policy(new PolicyClient);
  CefWindowInfo info;
  info.SetAsChild(host_, RECT{0, 0, 100, 100});
  CefRefPtr<CefBrowser> browser =
      CefBrowserHost::CreateBrowserSync(info, policy.get(), CefString("file://loading.htm"), CefBrowserSettings());
  webview::fake::RunUntilIdle();
  EXPECT_EQ(webview::fake::OpenContextMenu(browser, 5, 6), 0);
  EXPECT_EQ(policy->menuAt, "5,6");
  EXPECT_FALSE(webview::fake::DragLinkOnto(browser, "http://example.com/"));
  EXPECT_TRUE(webview::fake::RequestQuota(browser, 20 * 1024 * 1024));
  EXPECT_FALSE(webview::fake::RequestQuota(browser, 20 * 1024 * 1024 + 1));
  EXPECT_FALSE(webview::fake::RequestGeolocation(browser));
}

}  // namespace
