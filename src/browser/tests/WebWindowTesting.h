#pragma once

// Web-content windows as the application makes them, in a page's window, with the browser running over the
// program's resource pack and an https site whose pages a test serves at once, holds back until it releases them,
// or leaves unreachable.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser/ZmChromeApp.h"
#include "browser/ZmChromeResourceLoader.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "browser/testing/ResourcePak.h"
#include "crt/Clock.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "machine/TemporaryPrefix.h"
#include "webview/CefApp.h"
#include "webview/CefResourceHandler.h"
#include "webview/FakeRuntime.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"

namespace browser::testing {

// A page whose answer waits for the test.
class HeldPage final : public CefResourceHandler {
 public:
  explicit HeldPage(const std::string& body)
      : answer_(new CefStreamResourceHandler(CefString("text/html"),
                                             CefStreamReader::CreateForData(body.data(), body.size()))) {}

  bool ProcessRequest(CefRefPtr<CefRequest>, CefRefPtr<CefCallback> callback) override {
    std::lock_guard lock(mutex_);
    callback_ = callback;
    return true;
  }
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& length, CefString& redirect) override {
    answer_->GetResponseHeaders(response, length, redirect);
  }
  bool ReadResponse(void* data, int size, int& read, CefRefPtr<CefCallback> callback) override {
    return answer_->ReadResponse(data, size, read, callback);
  }
  void Cancel() override {}
  // The answer goes out once the browser has asked for it.
  void Release() {
    std::lock_guard lock(mutex_);
    if (callback_) {
      callback_->Continue();
    }
  }

 private:
  std::mutex mutex_;
  CefRefPtr<CefCallback> callback_;
  CefRefPtr<CefResourceHandler> answer_;
  IMPLEMENT_REFCOUNTING(HeldPage);
};

// The https site: every request is noted by its address; a page not served is unreachable.
class TestSite final : public CefSchemeHandlerFactory {
 public:
  void Serve(const std::string& url, const std::string& body = "<html><body><p>page</p></body></html>") {
    std::lock_guard lock(mutex_);
    pages_[url] = body;
  }
  void Hold(const std::string& url, const std::string& body = "<html><body><p>held</p></body></html>") {
    std::lock_guard lock(mutex_);
    held_[url] = new HeldPage(body);
  }
  void Release(const std::string& url) {
    CefRefPtr<HeldPage> page;
    {
      std::lock_guard lock(mutex_);
      page = held_[url];
      held_.erase(url);
    }
    if (page) {
      page->Release();
    }
  }
  std::vector<std::string> Requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
  }
  size_t TimesRequested(const std::string& url) const {
    const std::vector<std::string> requested = Requested();
    return static_cast<size_t>(std::count(requested.begin(), requested.end(), url));
  }

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&,
                                       CefRefPtr<CefRequest> request) override {
    const std::string url = request->GetURL().ToString();
    std::lock_guard lock(mutex_);
    requested_.push_back(url);
    if (auto held = held_.find(url); held != held_.end()) {
      return held->second;
    }
    if (auto page = pages_.find(url); page != pages_.end()) {
      return new CefStreamResourceHandler(CefString("text/html"),
                                          CefStreamReader::CreateForData(page->second.data(), page->second.size()));
    }
    return nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::map<std::string, CefRefPtr<HeldPage>> held_;
  std::vector<std::string> requested_;
  IMPLEMENT_REFCOUNTING(TestSite);
};

// What the page's window heard of its web windows: the element each ready message names, and the window it came
// from.
struct ReadyMessage {
  std::u16string id;
  HWND from = nullptr;
  bool operator==(const ReadyMessage&) const = default;
};

class WebWindowTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kPageClass = u"WebWindowTestPage";
  static constexpr char kLoadingPage[] = "file://loading.htm";
  static constexpr char kOfflinePage[] = "file://offline.htm";

  WebWindowTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &PageProc;
    windowClass.lpszClassName = kPageClass;
    RegisterClassExW(&windowClass);
    page_ = CreateWindowExW(0, kPageClass, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                            nullptr);
    readyMessages.clear();
  }
  ~WebWindowTest() override {
    DestroyWindow(page_);
    CefClearSchemeHandlerFactories();
    cef_shutdown();
    win32::testing::DiscardPending();
  }

  void StartBrowser() {
    app_.ExecuteProcess(nullptr);
    ASSERT_TRUE(app_.Initialize(u"Zemro/1.0"));
    ASSERT_TRUE(CefRegisterSchemeHandlerFactory(CefString("https"), CefString(), site_));
  }

  // With the pages the application's factory gives every window.
  CefWindowParams Params(const std::u16string& url) const {
    CefWindowParams params;
    params.url = url;
    params.id = u"web";
    params.loading = kLoadingPage;
    params.offline = kOfflinePage;
    params.parent = page_;
    return params;
  }

  template <class Window, class... Extra>
  Window* Open(const CefWindowParams& params, Extra&... extra) {
    auto window = std::make_unique<Window>(params, extra...);
    EXPECT_TRUE(
        window->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, CWnd::FromHandle(page_), 10000));
    return window.release();
  }

  // The browser's work and then the page window's messages, as the program's pump runs them.
  static void Settle() {
    webview::fake::RunUntilIdle();
    win32::testing::DispatchPending();
  }
  static std::string MainFrameUrl(HWND browserWindow) {
    CefRefPtr<CefWindow> client(static_cast<CefWindow*>(GetPropW(browserWindow, u"WndPtr")));
    CefRefPtr<CefBrowser> browser = client ? client->Browser() : nullptr;
    return browser ? browser->GetMainFrame()->GetURL().ToString() : std::string();
  }

  static inline std::vector<ReadyMessage> readyMessages;

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  InstalledResourcePak pak_;
  ZmChromeApp app_{std::make_unique<kdw::ZmChromeResourceLoader>()};
  CefRefPtr<TestSite> site_{new TestSite};
  HWND page_ = nullptr;

 private:
  static LRESULT PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ZM_BROWSER_READY) {
      // As every receiver does: the record is read only while its window exists.
      const bool current = IsBrowserReadyMessageCurrent(lParam);
      readyMessages.push_back({current ? reinterpret_cast<const CefWindowParams*>(wParam)->id : u"(window gone)",
                               reinterpret_cast<HWND>(lParam)});
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

}  // namespace browser::testing
