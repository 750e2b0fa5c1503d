// The statistics dialog's page calls into the program through the page's bridge: the dialog opens as the
// program opens it, its web-content window shows the charts' page in the browser, and the page's asynchronous
// call of a statistics function comes back to its callback as one array holding the window's JSON text.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/KeptFrame.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "browser/client/CefWindow.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"
#include "win32/Window.h"

namespace {

constexpr char kChartsPage[] = "https://statistics.zemro.example/charts.html";

// Called for each child window and stops at the first one that carries the property. If none does,
// the caller's pointer is left as it was, so it must start out null.
BOOL FindBrowserClient(HWND window, LPARAM found) {
  if (HANDLE client = GetPropW(window, u"WndPtr")) {
    *reinterpret_cast<CefWindow**>(found) = static_cast<CefWindow*>(client);
    return FALSE;
  }
  return TRUE;
}

class StatisticsBridgeTest : public shieldstest::ShieldsTest {
 protected:
  StatisticsBridgeTest() { webview::fake::ServeHttp(kChartsPage, {200, "text/html", "<p>charts</p>", {}}); }
  ~StatisticsBridgeTest() override {
    // The browser is shut down before its recorded calls are drained and the served page is
    // forgotten, so nothing it does while closing is left for the next test.
    cef_shutdown();
    webview::fake::TakeLifetimeCalls();
    webview::fake::ForgetHttp();
  }
};

TEST_F(StatisticsBridgeTest, AnAsynchronousCallOfTheChartsPageGetsTheWindowsJsonText) {
  // CEF expects the process check to come before its initialisation, so these two calls keep that
  // order.
  app_->ExecuteProcess(nullptr);
  ASSERT_TRUE(app_->Initialize(u"Zemro/1.0"));
  ZmHtm_Command command(u"app:statistics", nullptr, nullptr);
  ASSERT_TRUE(apptest::Services(*app_).runCommand(command));
  // Loading the page is queued browser work; before it has run, the main frame would not yet show
  // the page's address.
  webview::fake::RunUntilIdle();
  ZmDlg_Settings* dialog = apptest::KeptFrame(*app_, u"IDR_HTM_DIALOG_STATISTICS");
  ASSERT_NE(dialog, nullptr);
  CefWindow* client = nullptr;
  EnumChildWindows(dialog->GetSafeHwnd(), &FindBrowserClient, reinterpret_cast<LPARAM>(&client));
  ASSERT_NE(client, nullptr);
  CefRefPtr<CefBrowser> browser = client->Browser();
  ASSERT_TRUE(browser);
  ASSERT_EQ(browser->GetMainFrame()->GetURL().ToString(), kChartsPage);

  CefRefPtr<CefV8Value> arguments = CefV8Value::CreateArray(2);
  arguments->SetValue(0, CefV8Value::CreateString(CefString("Sandmoor")));
  arguments->SetValue(1, CefV8Value::CreateString(CefString("ever")));
  // The page may have called functions while loading, so the new call is counted from here.
  const size_t before = webview::fake::FunctionCalls().size();
  const webview::fake::NativeOutcome outcome = webview::fake::CallNative(
      browser, "asyncCall",
      {CefV8Value::CreateString(CefString("GetCounter")), webview::fake::PageFunction("onCounter"), arguments});
  EXPECT_TRUE(outcome.handled);
  EXPECT_TRUE(outcome.exception.empty());
  // The native call only reports that it was accepted. The callback runs later, from the browser's
  // queue.
  webview::fake::RunUntilIdle();
  const std::vector<webview::fake::FunctionCall> calls = webview::fake::FunctionCalls();
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back().function, "onCounter");
  // One argument is expected, an array with a single string. The inner quotes are escaped because
  // the JSON text is itself a string in that array, and it ends with a line break.
  EXPECT_EQ(
      calls.back().arguments,
      std::vector<std::string>{"[\"{\\\"your\\\":\\\"0\\\",\\\"average\\\":\\\"8\\\",\\\"percent\\\":\\\"0\\\"}\n\"]"});
}

}  // namespace
