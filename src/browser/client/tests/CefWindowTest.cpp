/*
 * Drives the browser client against a fake browser runtime: the owner and the render side are
 * recorders, and the tests compare what those noted. The fixture starts the runtime and serves one
 * page, OpenChild makes a browser and runs the pending work, and FromPage sends a message as the
 * page's side would. Most steps are asynchronous, so a check has to follow a call that runs the
 * work until idle. The served pages outlive a fixture unless it forgets them, which its destructor
 * does last.
 */
#include "browser/client/CefWindow.h"

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"
#include "win32/Win32.h"

namespace {

constexpr const char16_t* kHostClass = u"CefWindowTestHost";
constexpr char kPage[] = "https://www.zemro.com/stats";

// The window that owns the client: it notes what the client reports and answers two bridge functions,
// "GetStats" with one result and the one-way "Notify".
class RecordingOwner final : public BrowserClientOwner {
 public:
  void SetBrowserWindow(HWND window) override { browserWindows.push_back(window); }
  void OnBrowserLoaded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int status) override {
    const std::string where = frame->IsMain() ? "main" : frame->GetName().ToString();
    // Gives entries such as "popup main 200" or "inner 200"; a child frame appears under its own
    // name.
    loads.push_back((browser->IsPopup() ? "popup " : "") + where + " " + std::to_string(status));
  }
  // A medium may fail unseen, as the web-content windows let it.
  bool OnLoadError(LPCWSTR failedUrl) override {
    loadErrors.push_back(CefString(failedUrl).ToString());
    // True takes the failure on, and the client then leaves the page alone instead of showing the
    // offline page.
    return loadErrors.back().ends_with(".webm");
  }
  bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                       const CefRefPtr<CefListValue>& results) override {
    // A null argument list is noted as "none", which keeps it apart from an empty one, noted as 0.
    // The suffix tells a call that wants an answer from a one-way call.
    std::string call = CefString(name).ToString() + (arguments ? " " + std::to_string(arguments->GetSize()) : " none") +
                       (results ? " with results" : "");
    calls.push_back(call);
    // GetStats without a results list falls through to the last line and counts as not run.
    if (name == u"GetStats" && results) {
      results->SetString(0, CefString("{\"scanned\":\"7\"}\n"));
      return true;
    }
    return name == u"Notify";
  }
  std::u16string GetUrl() const override { return url; }
  // Serves `content` when it has some.
  bool GetInPlaceContent(const std::u16string& requested, const std::u16string&, int kind,
                         kdw::common_ui::ResourceData& record) override {
    inPlaceRequests.push_back(CefString(requested).ToString() + " of kind " + std::to_string(kind));
    // The record borrows the bytes of content without a copy, so that string must not change while
    // the record is in use.
    record.data = reinterpret_cast<const BYTE*>(content.data());
    record.size = static_cast<DWORD>(content.size());
    return !content.empty();
  }

  std::u16string url = u"res:page_statistics.htm";
  std::string content;
  std::vector<std::string> loads;
  std::vector<std::string> inPlaceRequests;
  std::vector<HWND> browserWindows;
  std::vector<std::string> loadErrors;
  std::vector<std::string> calls;
};

// The render side as far as the client's replies go.
class ReplyRecorder final : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId, CefRefPtr<CefProcessMessage> message) override {
    // Replies come in on the render side's thread while the test reads on its own, so both methods
    // take the lock.
    std::lock_guard lock(mutex_);
    CefRefPtr<CefListValue> items = message->GetArgumentList();
    // A single item is written out, as in "1140 {...}"; for another number of items the count
    // stands in its place, as in "1140 of 0".
    replies_.push_back(message->GetName().ToString() + (items->GetSize() == 1
                                                            ? " " + items->GetString(0).ToString()
                                                            : " of " + std::to_string(items->GetSize())));
    return true;
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    // Leaves the list empty, so the next call shows just the replies that came in between.
    return std::exchange(replies_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> replies_;
  IMPLEMENT_REFCOUNTING(ReplyRecorder);
};

CefRefPtr<CefListValue> List() { return CefListValue::Create(); }

// Keeps the IO thread, which fetches pages, busy until released, so that a load that has started cannot also
// have ended by the time the test looks at it.
class HeldIoThread {
 public:
  HeldIoThread() {
    // A shared future can be copied along with the closure, which a plain future cannot. The
    // closure does not refer to this object, so it stays valid whichever of the two ends first.
    CefPostTask(TID_IO, CefCreateClosureTask([released = released_.get_future().share()] { released.wait(); }));
  }
  // Covers a test that leaves early on a failed assertion: without this the IO thread would still
  // be waiting when the fixture shuts the runtime down.
  ~HeldIoThread() { Release(); }
  HeldIoThread(const HeldIoThread&) = delete;
  HeldIoThread& operator=(const HeldIoThread&) = delete;

  void Release() {
    // A second set_value on one promise throws, and the destructor calls this again after an
    // explicit release.
    if (!done_) {
      done_ = true;
      released_.set_value();
    }
  }

 private:
  std::promise<void> released_;
  bool done_ = false;
};

class CefWindowTest : public ::testing::Test {
 protected:
  CefWindowTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kHostClass;
    // The result is not checked, since a later test in the same process may find the class already
    // registered.
    RegisterClassExW(&windowClass);
    host_ = CreateWindowExW(0, kHostClass, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                            nullptr);
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), render_.get(), nullptr));
    Serve(kPage);
  }
  ~CefWindowTest() override {
    // The runtime goes down while the host window and the recorders still exist; window_, owner_
    // and render_ are members and are destroyed after this body.
    CefShutdown();
    DestroyWindow(host_);
    webview::fake::ForgetHttp();
  }

  // A page whose one child frame shows the address.
  static std::string Framing(const std::string& url) {
    return "<html><body><iframe name='inner' src='" + url + "'></iframe></body></html>";
  }
  static void Serve(const std::string& url, const std::string& body = "<p>page</p>") {
    webview::fake::ServeHttp(url, {200, "text/html", body, {}});
  }

  // An asynchronous child of the host on the address, as the web-content windows make theirs.
  void OpenChild(const std::string& url, RECT rect = {10, 20, 210, 170}, const std::string& offlinePage = "") {
    CefWindowCreateParams request;
    request.offlinePage = offlinePage;
    request.parent = host_;
    request.rect = rect;
    request.startUrl = url;
    // A second call in one test replaces the client but keeps the same owner, which is why tests
    // that open several pages clear the owner's lists in between.
    window_ = new CefWindow(request);
    // An asynchronous request has no window to return yet. The browser appears when the pending
    // work runs, and the assertion below stops the function if it did not.
    EXPECT_EQ(window_->CreateBrowser(request, &owner_), nullptr) << "made later";
    webview::fake::RunUntilIdle();
    ASSERT_TRUE(window_->Browser());
  }

  // A message as the render side sends it, with the items' strings, integers, lists and nulls.
  void FromPage(const std::string& name, const CefRefPtr<CefListValue>& items) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(CefString(name));
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    // The items are taken from a copy, nested lists included, so the caller can change its own
    // list and send it again, as the asynchronous call test does.
    CefRefPtr<CefListValue> copy = items->Copy();
    for (size_t index = 0; index < copy->GetSize(); ++index) {
      switch (copy->GetType(index)) {
        case VTYPE_STRING:
          arguments->SetString(index, copy->GetString(index));
          break;
        case VTYPE_INT:
          arguments->SetInt(index, copy->GetInt(index));
          break;
        case VTYPE_LIST:
          arguments->SetList(index, copy->GetList(index));
          break;
        // A type without a case above arrives as null, so a test that needs another type has to
        // add one.
        default:
          arguments->SetNull(index);
          break;
      }
    }
    window_->Browser()->SendProcessMessage(PID_BROWSER, message);
    // Runs the message and what it sets off to the end, so the caller can check the results at
    // once.
    webview::fake::RunUntilIdle();
  }

  // The order of these two matters: scopedClock_ takes clock_, which therefore has to be built
  // first and destroyed last.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  HWND host_ = nullptr;
  CefRefPtr<ReplyRecorder> render_{new ReplyRecorder};
  RecordingOwner owner_;
  CefRefPtr<CefWindow> window_;
};

TEST_F(CefWindowTest, AChildBrowserIsMadeLaterAtTheRequestsRectangle) {
  OpenChild(kPage);
  const HWND browserWindow = window_->Browser()->GetHost()->GetWindowHandle();
  EXPECT_EQ(owner_.browserWindows, std::vector<HWND>{browserWindow});
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(browserWindow, GWL_STYLE)), 0x56010000u);
  EXPECT_EQ(GetParent(browserWindow), host_);
  RECT place{};
  GetWindowRect(browserWindow, &place);
  // GetWindowRect answers in screen coordinates while the request's rectangle lies in the host's
  // client area, so the corner is converted before it is compared.
  POINT corner{place.left, place.top};
  ScreenToClient(host_, &corner);
  EXPECT_EQ(corner.x, 10);
  EXPECT_EQ(corner.y, 20);
  // The rectangle's sides give the size: 210 - 10 = 200 wide and 170 - 20 = 150 high.
  EXPECT_EQ(place.right - place.left, 200);
  EXPECT_EQ(place.bottom - place.top, 150);
  // The browser's window carries the address of its client under this name, so the raw pointers
  // must be equal.
  EXPECT_EQ(GetPropW(browserWindow, u"WndPtr"), static_cast<HANDLE>(window_.get()));
  EXPECT_EQ(window_->Browser()->GetMainFrame()->GetURL().ToString(), kPage);
}

TEST_F(CefWindowTest, APopupIsAlwaysMadeAtOnceAtAFixedPlace) {
  // The request leaves synchronous false and the rectangle empty. The popup must still come back
  // at once, 500 by 500 at 100, 100, so neither field decides anything for it.
  CefWindowCreateParams request;
  request.popup = true;
  request.windowName = u"Offer";
  request.startUrl = kPage;
  window_ = new CefWindow(request);
  const HWND made = window_->CreateBrowser(request, &owner_);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(made, GWL_STYLE)), 0x96880000u);
  RECT place{};
  GetWindowRect(made, &place);
  EXPECT_EQ(place.left, 100);
  EXPECT_EQ(place.top, 100);
  EXPECT_EQ(place.right - place.left, 500);
  EXPECT_EQ(place.bottom - place.top, 500);
  EXPECT_EQ(owner_.browserWindows, std::vector<HWND>{made});
}

TEST_F(CefWindowTest, PagesGetNoMenuNoDragNoExternalProgramAndAtMost20MiB) {
  OpenChild(kPage);
  CefRefPtr<CefBrowser> browser = window_->Browser();
  EXPECT_EQ(webview::fake::OpenContextMenu(browser, 5, 5), 0);
  EXPECT_FALSE(webview::fake::DragLinkOnto(browser, "https://www.zemro.com/other"));
  EXPECT_FALSE(webview::fake::RequestGeolocation(browser));
  // The limit is 20 * 1024 * 1024 = 20971520 bytes: exactly that much is granted, and one byte
  // more is refused.
  EXPECT_TRUE(webview::fake::RequestQuota(browser, 20971520));
  EXPECT_FALSE(webview::fake::RequestQuota(browser, 20971521));
  // Starts as true, so a client that left the flag untouched would fail the check.
  bool allowOsExecution = true;
  window_->OnProtocolExecution(browser, CefString("mailto:someone@example.com"), allowOsExecution);
  EXPECT_FALSE(allowOsExecution);
}

TEST_F(CefWindowTest, TheSpaceBarReachesOnlyAnEditableField) {
  // Key 32 is the space bar. Key press, character and release are separate events, and all three
  // are held back outside a field, because the page would otherwise still see part of the
  // keystroke. Key 65 is a letter and passes even without a field.
  const struct {
    cef_key_event_type_t type;
    int key;
    bool editable;
    bool heldBack;
  } rows[] = {
      {KEYEVENT_RAWKEYDOWN, 32, false, true}, {KEYEVENT_KEYUP, 32, false, true},
      {KEYEVENT_CHAR, 32, false, true},       {KEYEVENT_RAWKEYDOWN, 32, true, false},
      {KEYEVENT_CHAR, 32, true, false},       {KEYEVENT_RAWKEYDOWN, 65, false, false},
  };
  window_ = new CefWindow(CefWindowCreateParams());
  for (const auto& row : rows) {
    CefKeyEvent event;
    event.type = row.type;
    event.windows_key_code = row.key;
    event.focus_on_editable_field = row.editable;
    bool shortcut = false;
    // The browser and the system's event are null here, so the filter has to decide from the key
    // event alone.
    EXPECT_EQ(window_->OnPreKeyEvent(nullptr, event, nullptr, &shortcut), row.heldBack)
        << row.type << " " << row.key << " " << row.editable;
  }
}

TEST_F(CefWindowTest, PopupsAreListedWhileTheyLiveApartFromTheOwnBrowser) {
  OpenChild(kPage);
  CefRefPtr<CefBrowser> own = window_->Browser();
  ASSERT_TRUE(webview::fake::OpenPopup(own, kPage, CefPopupFeatures()));
  webview::fake::RunUntilIdle();
  ASSERT_EQ(window_->PopupBrowsers().size(), 1u);
  CefRefPtr<CefBrowser> popup = window_->PopupBrowsers()[0];
  EXPECT_FALSE(window_->DoClose(popup)) << "a popup closes in the library's way";
  popup->GetHost()->CloseBrowser(true);
  webview::fake::RunUntilIdle();
  EXPECT_TRUE(window_->PopupBrowsers().empty());
  // The end of the popup must not make the client drop its own browser, although both report to
  // the same client.
  EXPECT_TRUE(window_->Browser() && window_->Browser()->IsSame(own));

  // The reverse case: the own browser closes while a popup is open. The client forgets its
  // browser, but the popup stays listed and the host window stays open.
  ASSERT_TRUE(webview::fake::OpenPopup(own, kPage, CefPopupFeatures()));
  webview::fake::RunUntilIdle();
  window_->CloseBrowser();
  webview::fake::RunUntilIdle();
  EXPECT_FALSE(window_->Browser());
  EXPECT_EQ(window_->PopupBrowsers().size(), 1u);
  EXPECT_TRUE(IsWindow(host_));
}

TEST_F(CefWindowTest, TheOwnBrowsersCloseDestroysItsWindowByMessage) {
  OpenChild(kPage);
  CefRefPtr<CefBrowser> own = window_->Browser();
  const HWND browserWindow = own->GetHost()->GetWindowHandle();
  // True tells the library that the client sees to the window itself. Nothing is destroyed at this
  // point; the request to do so waits in the window's queue.
  EXPECT_TRUE(window_->DoClose(own));
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, browserWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_DESTROY));
  // The message was taken out by hand above, so it has to be dispatched by hand too; the browser
  // ends with the window it destroys.
  DispatchMessageW(&message);
  webview::fake::RunUntilIdle();
  EXPECT_FALSE(window_->Browser());
}

TEST_F(CefWindowTest, AnAddressLoadsOnlyWhileNothingElseLoads) {
  Serve("https://www.zemro.com/a");
  Serve("https://www.zemro.com/b");
  window_ = new CefWindow(CefWindowCreateParams());
  // Without a browser there is nothing to load into, so the call has to return without effect
  // rather than fail.
  window_->LoadUrl(CefString("https://www.zemro.com/a"));
  EXPECT_FALSE(window_->IsLoading()) << "no browser yet";
  OpenChild(kPage);
  HeldIoThread fetches;
  window_->LoadUrl(CefString("https://www.zemro.com/a"));
  // The load starts once the render side has answered from its own thread, which on a busy machine takes many
  // turns of the UI thread's work: the bound is only there so that a load that never starts fails the test.
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!window_->IsLoading() && std::chrono::steady_clock::now() < patience) {
    CefDoMessageLoopWork();
    std::this_thread::yield();
  }
  ASSERT_TRUE(window_->IsLoading());
  // This address is dropped and not queued: after the release below the page is still "/a", even
  // once all pending work has run.
  window_->LoadUrl(CefString("https://www.zemro.com/b"));
  fetches.Release();
  webview::fake::RunUntilIdle();
  EXPECT_EQ(window_->Browser()->GetMainFrame()->GetURL().ToString(), "https://www.zemro.com/a");
  window_->ExecuteJavaScript(CefString("go();"), CefString("https://www.zemro.com/a"));
  // The script just run is the newest entry, so the last element is the one to check, whatever
  // earlier loads added.
  const webview::fake::ExecutedScript script = webview::fake::ExecutedScripts().back();
  EXPECT_EQ(script.code, "go();");
  EXPECT_TRUE(script.mainFrame);
  EXPECT_EQ(script.startLine, 0);
}

TEST_F(CefWindowTest, AnAsynchronousCallIsAnsweredOnceUnderItsKeyWhenAFunctionRan) {
  OpenChild(kPage);
  // A call is a name, an argument list and a key, here "GetStats", a list with one integer, and
  // "1140". The reply is a message named after the key, with the function's result as its single
  // item.
  CefRefPtr<CefListValue> arguments = List();
  arguments->SetInt(0, 1);
  CefRefPtr<CefListValue> call = List();
  call->SetString(0, CefString("GetStats"));
  call->SetList(1, arguments);
  call->SetString(2, CefString("1140"));
  FromPage("asyncCall", call);
  EXPECT_EQ(render_->Take(), std::vector<std::string>{"1140 {\"scanned\":\"7\"}\n"});

  // The owner is asked for "Unknown" but returns false, so no reply goes out. The same list is
  // then sent for GetStats with null arguments, and the one reply found below belongs to that
  // second call.
  call->SetString(0, CefString("Unknown"));
  FromPage("asyncCall", call);
  call->SetString(0, CefString("GetStats"));
  call->SetNull(1);
  FromPage("asyncCall", call);
  EXPECT_EQ(render_->Take(), std::vector<std::string>{"1140 {\"scanned\":\"7\"}\n"}) << "an unknown name: none";

  // Without its key the list has two items and no longer counts as an asynchronous call. The
  // message then goes to the owner under its own name, noted as "asyncCall 2", with no results
  // list.
  call->Remove(2);
  FromPage("asyncCall", call);
  FromPage("Notify", arguments);
  EXPECT_TRUE(render_->Take().empty()) << "one-way calls get no reply";
  // "GetStats none" shows that a null item reaches the owner as a null list and not as an empty
  // one.
  EXPECT_EQ(owner_.calls, (std::vector<std::string>{"GetStats 1 with results", "Unknown 1 with results",
                                                    "GetStats none with results", "asyncCall 2", "Notify 1"}));
}

TEST_F(CefWindowTest, ClosePageClosesTheBrowserAndTheHostStays) {
  OpenChild(kPage);
  FromPage("close", List());
  EXPECT_FALSE(window_->Browser());
  EXPECT_TRUE(IsWindow(host_));
  // The client handles this message itself, so the owner is not asked to run a function named
  // "close".
  EXPECT_TRUE(owner_.calls.empty());
}

TEST_F(CefWindowTest, NonClientAreasAreStoredByNameAndMalformedEntriesSkipped) {
  OpenChild(kPage);
  // Builds one declared area: a name followed by its integers. A well-formed entry has four of
  // them.
  const auto entry = [](const char* name, std::vector<int> values) {
    CefRefPtr<CefListValue> area = List();
    area->SetString(0, CefString(name));
    for (size_t index = 0; index < values.size(); ++index) {
      area->SetInt(index + 1, values[index]);
    }
    return area;
  };
  CefRefPtr<CefListValue> entries = List();
  entries->SetList(0, entry("caption", {0, 0, 400, 30}));
  entries->SetList(1, entry("close", {370, 0, 400, 30}));
  // Two malformed entries: this one has two integers instead of four, and the next is a string
  // where a list belongs. Neither may stop the entries before them from being stored.
  entries->SetList(2, entry("minimize", {340, 0}));
  entries->SetString(3, CefString("maximize"));
  CefRefPtr<CefListValue> declaration = List();
  // The entries sit one level down: the message's first item is the list that holds them all.
  declaration->SetList(0, entries);
  FromPage("set_non_client_area", declaration);
  CefWindow::NonClientAreas areas = window_->GetNonClientAreas();
  EXPECT_EQ(areas.caption, (std::array<int32_t, 4>{0, 0, 400, 30}));
  // The caption is kept in a field of its own, so "close" is the one area left in the map.
  ASSERT_EQ(areas.areas.size(), 1u);
  EXPECT_EQ(areas.areas["close"], (std::array<int32_t, 4>{370, 0, 400, 30}));
  EXPECT_EQ(areas.first, 6);
  EXPECT_EQ(areas.second, 12);

  // A second declaration overwrites the area of the same name. The empty message after it has no
  // list of entries, and the stored area survives it.
  entries = List();
  entries->SetList(0, entry("close", {1, 2, 3, 4}));
  declaration->SetList(0, entries);
  FromPage("set_non_client_area", declaration);
  EXPECT_EQ(window_->GetNonClientAreas().areas["close"], (std::array<int32_t, 4>{1, 2, 3, 4}));
  FromPage("set_non_client_area", List());
  EXPECT_EQ(window_->GetNonClientAreas().areas.size(), 1u);
  EXPECT_TRUE(owner_.calls.empty());
}

TEST_F(CefWindowTest, OnlyATrustedMainFrameAddressReachesTheOwnersFunctions) {
  // The first page's host is on the default friendly list, yet that gives no access to the
  // functions. The second has neither https nor an opened address to match. The third runs because
  // scheme and host equal those of the opened address, and the fourth because it is an https page
  // of the maker's, whatever was opened.
  const struct {
    const char* page;
    const char16_t* opened;
    bool runs;
  } rows[] = {
      {"https://www.google.com/", u"https://www.zemro.com/", false},
      {"http://www.zemro.com/", u"", false},
      {"https://shop.amazon.com/basket", u"https://shop.amazon.com/", true},
      {"https://www.zemro.com/stats", u"https://shop.amazon.com/", true},
  };
  for (const auto& row : rows) {
    Serve(row.page);
    owner_.url = row.opened;
    OpenChild(row.page);
    // Cleared after the page has opened, so the count covers just the message sent below.
    owner_.calls.clear();
    FromPage("Notify", List());
    EXPECT_EQ(owner_.calls.size(), row.runs ? 1u : 0u) << row.page;
  }
}

TEST_F(CefWindowTest, AfterTheOwnerHasGoneNothingReachesIt) {
  Serve("https://www.zemro.com/next");
  OpenChild(kPage);
  // Opening the page has already reported a load, so the list is emptied before the owner is
  // detached.
  owner_.loads.clear();
  // The recorder itself stays alive in the fixture, so a report that still got through would show
  // up in its lists.
  window_->DetachOwner();
  window_->LoadUrl(CefString("https://www.zemro.com/next"));
  webview::fake::RunUntilIdle();
  // Nothing is served at this address, so the load fails and the client's error path runs without
  // an owner as well.
  window_->LoadUrl(CefString("https://unreachable.example/"));
  webview::fake::RunUntilIdle();
  CefRefPtr<CefListValue> call = List();
  call->SetString(0, CefString("GetStats"));
  call->SetNull(1);
  call->SetString(2, CefString("1140"));
  FromPage("asyncCall", call);
  FromPage("Notify", List());
  EXPECT_TRUE(owner_.calls.empty());
  EXPECT_TRUE(owner_.loadErrors.empty());
  EXPECT_TRUE(owner_.loads.empty());
  // With no owner no function runs, so even the call that carries a key stays unanswered.
  EXPECT_TRUE(render_->Take().empty());
}

TEST_F(CefWindowTest, EveryFramesLoadEndReachesTheOwnerPopupsIncluded) {
  Serve("https://www.zemro.com/frames", Framing(kPage));
  OpenChild("https://www.zemro.com/frames");
  // The child frame ends before the page that holds it, and the two ends are reported one by one,
  // in that order.
  EXPECT_EQ(owner_.loads, (std::vector<std::string>{"inner 200", "main 200"}));
  ASSERT_TRUE(webview::fake::OpenPopup(window_->Browser(), kPage, CefPopupFeatures()));
  webview::fake::RunUntilIdle();
  EXPECT_EQ(owner_.loads.back(), "popup main 200");
}

// The browser loads the owner's own text at the in-place address; without text the address fails as any other.
TEST_F(CefWindowTest, TheInPlaceAddressShowsTheOwnersText) {
  owner_.content = "<html><body><p>Own text</p></body></html>";
  OpenChild(kInPlaceAddress, {10, 20, 210, 170}, "https://www.zemro.com/offline");
  EXPECT_EQ(window_->Browser()->GetMainFrame()->GetURL().ToString(), kInPlaceAddress);
  EXPECT_TRUE(window_->Browser()->HasDocument());
  // The list has a single entry, so the owner is asked once for one load and gets the address
  // exactly as it was opened.
  EXPECT_EQ(owner_.inPlaceRequests, std::vector<std::string>{std::string(kInPlaceAddress) + " of kind 3"});
  EXPECT_EQ(owner_.loads, std::vector<std::string>{"main 200"});
  // The offline page was named in the request but not used, as the owner's text counts as a normal
  // load.
  EXPECT_TRUE(owner_.loadErrors.empty());

  // With no text the owner returns false, and the address then fails: the owner hears of the
  // error, and the offline page takes its place.
  owner_.content.clear();
  Serve("https://www.zemro.com/offline");
  OpenChild(kInPlaceAddress, {10, 20, 210, 170}, "https://www.zemro.com/offline");
  EXPECT_EQ(owner_.loadErrors, std::vector<std::string>{kInPlaceAddress});
  EXPECT_EQ(window_->Browser()->GetMainFrame()->GetURL().ToString(), "https://www.zemro.com/offline");
}

TEST_F(CefWindowTest, EveryPopupOpensAndTheSocialLoginDialogOpens130PixelsHigher) {
  // A height of 430 is the given 300 plus 130. The second row is raised because the dots in the
  // pattern stand for any character. The third row lacks "/dialog" and the fourth lacks the host,
  // so both keep 300.
  const struct {
    const char* url;
    int height;
  } rows[] = {
      {"https://www.facebook.com/dialog/oauth?client_id=1", 430},
      {"https://wwwXfacebookYcom/dialog", 430},
      {"https://www.facebook.com/login", 300},
      {"https://www.zemro.com/dialog", 300},
  };
  window_ = new CefWindow(CefWindowCreateParams());
  for (const auto& row : rows) {
    CefWindowInfo info;
    info.height = 300;
    CefRefPtr<CefClient> client;
    CefBrowserSettings settings;
    // False lets the library go on and open the popup; the client makes its change through the
    // window info alone.
    EXPECT_FALSE(window_->OnBeforePopup(nullptr, nullptr, CefString(row.url), CefString(), CefPopupFeatures(), info,
                                        client, settings, nullptr));
    EXPECT_EQ(info.height, row.height) << row.url;
  }
}

// A page can go to its own address with any query: the address is answered, neither zoomed nor opened higher.
TEST_F(CefWindowTest, APageAddressWithAQueryOf200000CharactersIsNeitherZoomedNorAHigherPopup) {
  // A matcher that recursed once per character could run out of stack on a text this long, and
  // both the zoom check and the popup check match the address as a whole.
  const std::string page = "https://www.zemro.com/stats?q=" + std::string(200000, 'q');
  Serve(page);
  // The list can already hold scripts from earlier loads, so the test compares lengths and does
  // not expect an empty list.
  const size_t before = webview::fake::ExecutedScripts().size();
  OpenChild(page);
  EXPECT_EQ(webview::fake::ExecutedScripts().size(), before);

  CefWindowInfo info;
  info.height = 300;
  CefRefPtr<CefClient> client;
  CefBrowserSettings settings;
  EXPECT_FALSE(window_->OnBeforePopup(nullptr, nullptr, CefString(page), CefString(), CefPopupFeatures(), info, client,
                                      settings, nullptr));
  EXPECT_EQ(info.height, 300);
}

TEST_F(CefWindowTest, ThePaymentServicesPagesAreZoomedInTheOwnMainFrameOnly) {
  // The first page is found by its host and gets 84%. The second is a sub-domain of the other
  // service followed by a path and gets 80%. The last belongs to neither and gets no script.
  const struct {
    const char* page;
    std::vector<std::string> scripts;
  } rows[] = {
      {"https://www.paypal.com/checkout", {"document.body.style.zoom='84%'"}},
      {"https://pay.skrill.com/app/", {"document.body.style.zoom='80%'"}},
      {"https://www.zemro.com/stats", {}},
  };
  for (const auto& row : rows) {
    Serve(row.page);
    const size_t before = webview::fake::ExecutedScripts().size();
    OpenChild(row.page);
    const std::vector<webview::fake::ExecutedScript> executed = webview::fake::ExecutedScripts();
    std::vector<std::string> scripts;
    // Entries before this index belong to pages opened earlier, in this loop or before it.
    for (size_t index = before; index < executed.size(); ++index) {
      const webview::fake::ExecutedScript& script = executed[index];
      EXPECT_TRUE(script.mainFrame);
      EXPECT_EQ(script.scriptUrl, "");
      scripts.push_back(script.code);
    }
    EXPECT_EQ(scripts, row.scripts) << row.page;
  }

  Serve("https://www.zemro.com/frames", Framing("https://www.paypal.com/checkout"));
  OpenChild("https://www.zemro.com/frames");
  // The payment page must really be loaded as a second frame, or the rest would not test a page
  // with a child frame.
  ASSERT_EQ(window_->Browser()->GetFrameCount(), 2u);
  const size_t before = webview::fake::ExecutedScripts().size();
  ASSERT_TRUE(webview::fake::OpenPopup(window_->Browser(), "https://www.paypal.com/checkout", CefPopupFeatures()));
  webview::fake::RunUntilIdle();
  // Makes sure that the popup opened and is listed; otherwise an unchanged script count would
  // prove nothing about popups.
  ASSERT_EQ(window_->PopupBrowsers().size(), 1u);
  EXPECT_EQ(webview::fake::ExecutedScripts().size(), before) << "neither the child frame nor the popup";
}

TEST_F(CefWindowTest, TheOwnBrowsersWindowShowsWhenItsMainFrameHasLoaded) {
  Serve("https://www.zemro.com/next");
  OpenChild(kPage);
  const HWND browserWindow = window_->Browser()->GetHost()->GetWindowHandle();
  // The first load has already shown the window, so it is hidden by hand to make the effect of a
  // later load visible.
  ShowWindow(browserWindow, SW_HIDE);
  // The popup loads the same page through the same client, so the client has to tell the two
  // browsers apart before it shows a window.
  ASSERT_TRUE(webview::fake::OpenPopup(window_->Browser(), kPage, CefPopupFeatures()));
  webview::fake::RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(browserWindow)) << "a popup's page does not show it";
  window_->LoadUrl(CefString("https://www.zemro.com/next"));
  webview::fake::RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(browserWindow));
}

TEST_F(CefWindowTest, AFailedLoadShowsTheOfflinePageOnceUnlessAbortedOrTakenOnByTheOwner) {
  constexpr char kOffline[] = "https://www.zemro.com/offline";
  Serve(kOffline);
  // In the first row the failure of a mere child frame replaces the whole page. In the second the
  // client refuses the http address itself, which counts as an aborted load, and in the third the
  // owner takes the failure on; the framing page stays in both.
  const struct {
    const char* child;
    const char* shown;
  } rows[] = {
      {"https://www.zemro.com/missing", kOffline},
      {"http://www.zemro.com/refused", "https://www.zemro.com/frames"},
      {"https://www.zemro.com/clip.webm", "https://www.zemro.com/frames"},
  };
  for (const auto& row : rows) {
    // The framing page keeps its address for all rows and is served again with another child each
    // time.
    Serve("https://www.zemro.com/frames", Framing(row.child));
    owner_.loadErrors.clear();
    OpenChild("https://www.zemro.com/frames", {10, 20, 210, 170}, kOffline);
    // The owner hears of the failure in all three rows, also where the page stays, so the report
    // comes apart from the choice of what to show.
    EXPECT_EQ(owner_.loadErrors, std::vector<std::string>{row.child});
    EXPECT_EQ(window_->Browser()->GetMainFrame()->GetURL().ToString(), row.shown) << row.child;
  }

  // The offline page now frames a missing address itself, so a second load fails while it is on
  // show. Both failures are reported, but the page is not loaded again, which would otherwise
  // repeat without end.
  Serve(kOffline, Framing("https://www.zemro.com/missing"));
  owner_.loadErrors.clear();
  OpenChild("https://www.zemro.com/gone", {10, 20, 210, 170}, kOffline);
  EXPECT_EQ(owner_.loadErrors,
            (std::vector<std::string>{"https://www.zemro.com/gone", "https://www.zemro.com/missing"}));
  EXPECT_EQ(window_->Browser()->GetMainFrame()->GetURL().ToString(), kOffline);
}

// The browser's page went with its render process (its Chromium was lost): the window shows the offline page, the
// offline page itself included, and a popup's end leaves the window's page alone.
TEST_F(CefWindowTest, APageWhoseRenderProcessEndedGivesWayToTheOfflinePage) {
  constexpr char kOffline[] = "https://www.zemro.com/offline";
  Serve(kOffline);
  // The second row starts on the offline page, so the address is the same before and after. The
  // third ends a popup's process instead and must leave the window's page as it is.
  const struct {
    const char* shown;
    bool popup;
    const char* after;
  } rows[] = {
      {kPage, false, kOffline},
      {kOffline, false, kOffline},
      {kPage, true, kPage},
  };
  for (const auto& row : rows) {
    OpenChild(row.shown, {10, 20, 210, 170}, kOffline);
    // Opening the page reported a load of its own; without this the check at the end could not
    // tell it from the offline page's.
    owner_.loads.clear();
    CefRefPtr<CefBrowser> ended = window_->Browser();
    if (row.popup) {
      ASSERT_TRUE(webview::fake::OpenPopup(ended, kPage, CefPopupFeatures()));
      webview::fake::RunUntilIdle();
      ASSERT_FALSE(window_->PopupBrowsers().empty());
      ended = window_->PopupBrowsers().front();
      // The popup's page was reported as well, so the list is cleared once more.
      owner_.loads.clear();
    }
    // The test calls the handler directly and no process ends, so what follows comes from the
    // client's reaction alone.
    window_->OnRenderProcessTerminated(ended, TS_PROCESS_CRASHED);
    webview::fake::RunUntilIdle();
    EXPECT_EQ(window_->Browser()->GetMainFrame()->GetURL().ToString(), row.after) << row.shown;
    // The one load is the offline page's. In the second row it is the sole proof that the page was
    // fetched again, because the address does not change.
    EXPECT_EQ(owner_.loads, row.popup ? std::vector<std::string>{} : std::vector<std::string>{"main 200"})
        << row.shown << (row.popup ? " popup" : "");
  }
}

}  // namespace
