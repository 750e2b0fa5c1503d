// The script bridge on Chromium itself, when this machine has it: many new browsers in a row, each asked by its
// page, while the page loads, for a command and an answered call, and again by a second load of the page.

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScopedVariables.h"
#include "chromium/ChromiumExecutable.h"
#include "chromium/RunningThreads.h"
#include "machine/TemporaryPrefix.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"
#include "webview/CefProcessMessage.h"
#include "webview/CefResourceHandler.h"
#include "webview/CefV8.h"
#include "win32/Win32.h"

namespace webview::chromium::testing {
namespace {

using Journal = std::vector<std::string>;
using testing_support::ScopedVariables;

// About one new browser in twenty, often more, lost its page's first calls while the bridge judged them before
// the frame's address was known.
constexpr int kBrowsers = 50;
constexpr const char* kPageAddress = "res:IDR_HTM_BRIDGE";

// A local page of the program that calls the bridge while it loads, as the program's pages do.
constexpr const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title></head>
<body><p>Asking the program</p>
<script>
ZmCommand('load_page:first');
app.asyncCall('GetProduct', function (results) { ZmCommand('answered ' + results[0]); }, []);
</script></body></html>)";

// The program's render side as far as the bridge needs it: a call runs only from the main frame of a local page,
// judged by the frame's address, and an answered call runs the callback the page handed over.
class Natives final : public CefV8Handler {
 public:
  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>&,
               CefString&) override {
    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    CefRefPtr<CefFrame> frame = context ? context->GetFrame() : nullptr;
    CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
    if (!frame || !browser || !frame->IsMain() || !frame->GetURL().ToString().starts_with("res:")) {
      return true;  // refused without a word
    }
    if (name.ToString() == "zmCommand" && !arguments.empty() && arguments[0]->IsString()) {
      Send(browser, "zmCommand", arguments[0]->GetStringValue().ToString());
    } else if (name.ToString() == "asyncCall" && arguments.size() >= 2 && arguments[1]->IsFunction()) {
      const std::string key = std::to_string(browser->GetIdentifier()) + "-" + std::to_string(++lastKey_);
      {
        std::lock_guard lock(mutex_);
        callbacks_[key] = arguments[1];
      }
      CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(CefString("asyncCall"));
      message->GetArgumentList()->SetString(0, arguments[0]->GetStringValue());
      message->GetArgumentList()->SetNull(1);
      message->GetArgumentList()->SetString(2, CefString(key));
      browser->SendProcessMessage(PID_BROWSER, message);
    }
    return true;
  }

  // The browser's answer to a call: its callback gets the answer's items as one array.
  bool Answer(CefRefPtr<CefProcessMessage> message) {
    CefRefPtr<CefV8Value> callback;
    {
      std::lock_guard lock(mutex_);
      auto found = callbacks_.find(message->GetName().ToString());
      if (found == callbacks_.end()) {
        return false;
      }
      callback = found->second;
    }
    CefRefPtr<CefListValue> items = message->GetArgumentList();
    CefRefPtr<CefV8Value> results = CefV8Value::CreateArray(static_cast<int>(items->GetSize()));
    for (size_t index = 0; index < items->GetSize(); ++index) {
      results->SetValue(static_cast<int>(index), CefV8Value::CreateString(items->GetString(index)));
    }
    callback->ExecuteFunction(nullptr, {results});
    return true;
  }

 private:
  static void Send(const CefRefPtr<CefBrowser>& browser, const std::string& name, const std::string& text) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(CefString(name));
    message->GetArgumentList()->SetString(0, CefString(text));
    browser->SendProcessMessage(PID_BROWSER, message);
  }

  std::atomic<int> lastKey_{0};
  std::mutex mutex_;
  std::map<std::string, CefRefPtr<CefV8Value>> callbacks_;
  IMPLEMENT_REFCOUNTING(Natives);
};

class RenderApp final : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  void OnWebKitInitialized() override {
    CefRegisterExtension(CefString("v8/app"),
                         CefString("native function zmCommand(); native function sendMessage(); "
                                   "native function asyncCall();"),
                         natives.get());
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId, CefRefPtr<CefProcessMessage> message) override {
    return natives->Answer(message);
  }

  CefRefPtr<Natives> natives{new Natives};

 private:
  IMPLEMENT_REFCOUNTING(RenderApp);
};

// Serves the page and notes, by browser, each command the bridge brought; a call of "GetProduct" is answered.
class BridgeClient final : public CefClient, public CefRequestHandler {
 public:
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                   CefRefPtr<CefRequest> request) override {
    if (request->GetURL().ToString() != kPageAddress) {
      return nullptr;
    }
    return new CefStreamResourceHandler(CefString("text/html"),
                                        CefStreamReader::CreateForData(kPage, std::char_traits<char>::length(kPage)));
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    CefRefPtr<CefListValue> arguments = message->GetArgumentList();
    const std::string name = message->GetName().ToString();
    if (name == "asyncCall" && arguments->GetString(0).ToString() == "GetProduct") {
      CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create(arguments->GetString(2));
      reply->GetArgumentList()->SetString(0, CefString("suite"));
      browser->SendProcessMessage(PID_RENDERER, reply);
    } else if (name == "zmCommand") {
      heard_[browser->GetIdentifier()].push_back(arguments->GetString(0).ToString());
    }
    return true;
  }

  Journal HeardFrom(const CefRefPtr<CefBrowser>& browser) const {
    auto found = heard_.find(browser->GetIdentifier());
    return found == heard_.end() ? Journal{} : found->second;
  }

 private:
  std::map<int, Journal> heard_;  // UI thread only
  IMPLEMENT_REFCOUNTING(BridgeClient);
};

constexpr const char16_t* kHostClass = u"ZmChromiumBridgeHost";

class ChromiumBridgeRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (executable_.empty()) {
      GTEST_SKIP() << "no chromium on this machine: the bridge on the real engine cannot be tried here";
    }
    // One Chromium serves every browser of the test.
    ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), app_.get(), nullptr));
    ASSERT_TRUE(UsesChromium());
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kHostClass;
    RegisterClassExW(&windowClass);
    host_ = CreateWindowExW(0, kHostClass, u"Bridge", WS_POPUP | WS_VISIBLE, 0, 0, 340, 240, nullptr, nullptr, nullptr,
                            nullptr);
  }
  void TearDown() override {
    if (!executable_.empty()) {
      CefShutdown();
      DestroyWindow(host_);
    }
  }

  // A new browser in the host window, on the bridge's page.
  CefRefPtr<CefBrowser> Open() {
    CefWindowInfo info;
    info.SetAsChild(host_, RECT{0, 0, 320, 200});
    return CefBrowserHost::CreateBrowserSync(info, client_.get(), CefString(kPageAddress), CefBrowserSettings());
  }

  // Chromium is a real peer: the wait for its pages is bounded in time, and a page that stays deaf fails the test.
  bool Heard(const CefRefPtr<CefBrowser>& browser, const Journal& expected) {
    return RunningThreads::RunUiUntil([&] { return client_->HeardFrom(browser) == expected; });
  }

  const std::string executable_ = ChromiumExecutable();
  const machine::TemporaryPrefix prefix_;
  const ScopedVariables variables_{{{"ZM_BROWSER", std::nullopt}, {"ZM_CHROMIUM", executable_}}};
  CefRefPtr<RenderApp> app_{new RenderApp};
  CefRefPtr<BridgeClient> client_{new BridgeClient};
  HWND host_ = nullptr;
};

TEST_F(ChromiumBridgeRealTest, EveryNewBrowsersPageIsHeardOnItsFirstLoadAndItsSecond) {
  const Journal once{"load_page:first", "answered suite"};
  const Journal twice{"load_page:first", "answered suite", "load_page:first", "answered suite"};
  for (int index = 0; index < kBrowsers; ++index) {
    CefRefPtr<CefBrowser> browser = Open();
    ASSERT_TRUE(browser);
    bool heard = Heard(browser, once);
    if (heard) {
      browser->GetMainFrame()->LoadURL(CefString(kPageAddress));
      heard = Heard(browser, twice);
    }
    EXPECT_TRUE(heard) << "browser " << index << " heard " << ::testing::PrintToString(client_->HeardFrom(browser));
    browser->GetHost()->CloseBrowser(true);
  }
}

}  // namespace
}  // namespace webview::chromium::testing
