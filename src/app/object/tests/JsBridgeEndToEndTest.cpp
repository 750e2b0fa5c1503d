// A page of the program's web-content window calls into the program through the page's bridge, with the
// simulated engine loaded: its asynchronous call comes back to its callback, its command opens a dialog after the
// call has returned, and the application's answers to the bridge come from the engine and the application.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/KeptFrame.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/client/CefWindow.h"
#include "browser/interfaces/CefWindowParams.h"
#include "suite/settings/Settings.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace {

// OpenWebWindow spells the same address in UTF-16; the two must stay equal, since the simulated
// HTTP answers for this one.
constexpr char kPage[] = "https://www.zemro.com/bridge.html";
constexpr const char16_t* kPageClass = u"JsBridgeEndToEndTestPage";

class JsBridgeEndToEndTest : public shieldstest::ShieldsTest {
 protected:
  JsBridgeEndToEndTest() {
    // Served before a window opens, so the first load already finds the page.
    webview::fake::ServeHttp(kPage, {200, "text/html", "<p>bridge</p>", {}});
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kPageClass;
    RegisterClassExW(&windowClass);
    page_ = CreateWindowExW(0, kPageClass, u"Page", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  ~JsBridgeEndToEndTest() override {
    // The browsers' parent goes first, because CEF wants its browsers closed before cef_shutdown.
    DestroyWindow(page_);
    cef_shutdown();
    webview::fake::TakeLifetimeCalls();
    webview::fake::ForgetHttp();
  }

  // The program's window for a page's web-content element, as the page's window asks the application for it.
  ZmChromiumWnd* OpenWebWindow() {
    CefWindowParams params;
    params.url = u"https://www.zemro.com/bridge.html";
    params.id = u"web";
    params.parent = page_;
    // Null when the service returns nothing or another kind of window, which is why the tests
    // assert on it first.
    return dynamic_cast<ZmChromiumWnd*>(apptest::Services(*app_).CreateChromiumWindow(params));
  }
  static CefRefPtr<CefBrowser> BrowserOf(const ZmChromiumWnd& window) {
    // The cast from the window property is unchecked, so it holds only while the property stores a
    // CefWindow pointer; a window without the property gives a null browser.
    auto* client = static_cast<CefWindow*>(GetPropW(window.BrowserWindow(), u"WndPtr"));
    return client != nullptr ? client->Browser() : nullptr;
  }
  static CefRefPtr<CefListValue> Booleans(bool value) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    list->SetBool(0, value);
    return list;
  }

  HWND page_ = nullptr;
};

TEST_F(JsBridgeEndToEndTest, ThePagesCallbackGetsTheEditionsWordAndItsCommandOpensTheStatisticsDialogLater) {
  // The edition is what the page will ask for: 2 comes back as the word advanced.
  SetEngineValue(u"zemrocfg://enginesim/State/Edition", 2);
  app_->ExecuteProcess(nullptr);
  ASSERT_TRUE(app_->Initialize(u"Zemro/1.0"));
  ZmChromiumWnd* window = OpenWebWindow();
  ASSERT_NE(window, nullptr);
  // Browser creation and the page load are queued work; they have to run before the browser and
  // its address can be checked.
  webview::fake::RunUntilIdle();
  CefRefPtr<CefBrowser> browser = BrowserOf(*window);
  ASSERT_TRUE(browser);
  ASSERT_EQ(browser->GetMainFrame()->GetURL().ToString(), kPage);

  // Calls recorded so far are counted first, so that the one added by the answer can be told
  // apart.
  const size_t before = webview::fake::FunctionCalls().size();
  // The native call takes the function's name, a callback and an argument array, and reports just
  // that it was handled; the value reaches onProduct in the next idle run.
  const webview::fake::NativeOutcome asked =
      webview::fake::CallNative(browser, "asyncCall",
                                {CefV8Value::CreateString(CefString("GetProduct")),
                                 webview::fake::PageFunction("onProduct"), CefV8Value::CreateArray(0)});
  EXPECT_TRUE(asked.handled);
  webview::fake::RunUntilIdle();
  const std::vector<webview::fake::FunctionCall> calls = webview::fake::FunctionCalls();
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back().function, "onProduct");
  // The callback gets one argument, a JSON array as text, not the bare word.
  EXPECT_EQ(calls.back().arguments, std::vector<std::string>{"[\"advanced\"]"});

  const webview::fake::NativeOutcome commanded =
      webview::fake::CallNative(browser, "zmCommand", {CefV8Value::CreateString(CefString("app:statistics"))});
  EXPECT_TRUE(commanded.handled);
  webview::fake::RunUntilIdle();
  // Running the engine's tasks does not dispatch window messages, so the command stays queued for
  // the tray window until DispatchPending.
  EXPECT_EQ(apptest::KeptFrame(*app_, u"IDR_HTM_DIALOG_STATISTICS"), nullptr) << "nothing runs inside the page's call";
  win32::testing::DispatchPending();
  ZmDlg_Settings* dialog = apptest::KeptFrame(*app_, u"IDR_HTM_DIALOG_STATISTICS");
  ASSERT_NE(dialog, nullptr) << "the tray window ran the queued command";
  EXPECT_TRUE(IsWindowVisible(dialog->GetSafeHwnd()));
}

TEST_F(JsBridgeEndToEndTest, SwitchingUnwantedProgramDetectionOffWritesEveryShieldAndScanTask) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks", u"{task-1};{task-2}"), ERROR_SUCCESS);
  ZmChromiumWnd* window = OpenWebWindow();
  ASSERT_NE(window, nullptr);
  // Opening the window may call the engine too; clearing here leaves what SetPUPState causes.
  ClearJournal();
  EXPECT_TRUE(window->ExecuteFunction(u"SetPUPState", Booleans(false), nullptr));
  std::vector<std::string> shields;
  size_t tasks = 0;
  const std::string journal = Journal();
  // Takes the journal line by line; a line counts once its newline is there.
  for (size_t start = 0, end = journal.find('\n'); end != std::string::npos;
       start = end + 1, end = journal.find('\n', start)) {
    const std::string line = journal.substr(start, end - start);
    if (line.starts_with("SetProviderPropertyInt(") || line.starts_with("SetTaskPropertyInt(")) {
      // The value written is the last argument, so a shield or task switched off shows a 0 right
      // before the closing bracket.
      EXPECT_NE(line.find(", 0) -> "), std::string::npos) << line;
      if (line.starts_with("SetTaskPropertyInt(")) {
        ++tasks;
      } else {
        // The shield's name runs from the bracket to the first comma.
        const size_t open = line.find('(') + 1;
        shields.push_back(line.substr(open, line.find(',') - open));
      }
    }
  }
  EXPECT_EQ(shields, (std::vector<std::string>{"FileSystemShield", "EmailShield", "WebShield"}));
  EXPECT_EQ(tasks, 2u) << "every scan task";
  const CefRefPtr<CefListValue> state = CefListValue::Create();
  window->ExecuteFunction(u"GetPUPState", nullptr, state);
  EXPECT_FALSE(state->GetBool(0));
}

TEST_F(JsBridgeEndToEndTest, APagesCounterSentenceWithAnotherPlaceholderStaysUnfilled) {
  ZmChromiumWnd* window = OpenWebWindow();
  ASSERT_NE(window, nullptr);
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  arguments->SetString(0, CefString("Spams"));
  arguments->SetString(1, CefString("ever"));
  arguments->SetString(2, CefString("%s %d"));
  const CefRefPtr<CefListValue> results = CefListValue::Create();
  EXPECT_TRUE(window->ExecuteFunction(u"GetSimpleCounter", arguments, results));
  // A placeholder other than %d leaves the whole sentence as it came, even its %d, so no string is
  // read for an argument that was never passed.
  EXPECT_EQ(results->GetString(0).ToString16(), u"{\"message\":\"%s %d\"}\n");
  arguments->SetString(2, CefString("You blocked %d, 100%%"));
  window->ExecuteFunction(u"GetSimpleCounter", arguments, results);
  // Here %d is filled with the count of 0 and %% becomes a single percent sign.
  EXPECT_EQ(results->GetString(0).ToString16(), u"{\"message\":\"You blocked 0, 100%\"}\n");
}

}  // namespace
