// The embedded browser in the running application: a start as one of the browser's sub-processes, the
// browser's start from the tray window's message with its settings, and the loop work the pump gives it.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/CTrayWnd.h"
#include "app/object/NamedStep.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "crt/Utf.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "suite/settings/Settings.h"
#include "webview/CefApp.h"
#include "webview/CefCookie.h"
#include "webview/FakeRuntime.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Recorders.h"

namespace {

using apptest::Zm5_AppTest;

constexpr const char16_t* kDataFolder = u"C:\\Users\\user\\AppData\\Roaming\\ZEMRO Software\\Zemro";

// Asks the exit step named "cef_shutdown" whether it would run for this application, without
// running it. If no step has that name, the test fails and the answer is false.
bool ShutdownStepRuns(const Zm5_App& app) {
  for (const Zm5_App::Step& step : Zm5_App::ExitSteps()) {
    if (std::string_view(step.name) == "cef_shutdown") {
      return step.RunsFor(app);
    }
  }
  ADD_FAILURE() << "no step cef_shutdown";
  return false;
}

// Empties the queue; whether it held `message` for `window`.
bool TakePendingPosts(HWND window, UINT message) {
  bool found = false;
  MSG pending;
  // The loop goes on after a match, and messages are removed without being dispatched, so no
  // window procedure sees them.
  while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
    found = found || (pending.hwnd == window && pending.message == message);
  }
  return found;
}

class Zm5_AppBrowserTest : public Zm5_AppTest {
 protected:
  ~Zm5_AppBrowserTest() override {
    // The order matters: the replaced arguments are dropped first, so that the call below reads
    // the real command line and the sub-process type does not linger into the next test.
    webview::fake::ReplaceProcessArguments({});
    // The library reads this process's own command line again, which names no sub-process.
    CefExecuteProcess(CefMainArgs(HINSTANCE{}), nullptr, nullptr);
    // A global cookie manager is taken as the sign that the library is still running, as it is
    // when a failed assertion ends a test before its own shutdown.
    if (CefCookieManager::GetGlobalManager() != nullptr) {
      cef_shutdown();
    }
  }

  // One message to the window, through the application's pump; the loop work it gave the browser.
  int LoopWorkFor(HWND window) const {
    // Throws away the calls counted so far, so the result covers just the one message below.
    webview::fake::TakeLifetimeCalls();
    // WM_NULL asks nothing of the window; it gives the pump a message to take.
    PostMessageW(window, WM_NULL, 0, 0);
    app_->PumpMessage();
    return webview::fake::TakeLifetimeCalls().loopWork;
  }
  static std::filesystem::path HostPath(const std::u16string& path) {
    std::filesystem::path host;
    // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }
};

TEST_F(Zm5_AppBrowserTest, ABrowserSubProcessEndsAfterItsProcessStartWithTheLayersExitCodeAndNothingElse) {
  for (const char* type : {"--type=renderer", "--type=gpu-process"}) {
    // Destroys the old application before the next is built; assigning directly would construct
    // the second while the first still lived.
    app_.reset();
    app_ = std::make_unique<Zm5_App>();
    webview::fake::ReplaceProcessArguments({"zemroui.exe", type});
    ClearJournal();
    // Zero is FALSE to the framework, so the start ends here and no message loop follows. The
    // checks below show how early that is: no windows, no core and no session registration.
    EXPECT_EQ(app_->InitInstance(), 0) << type;
    EXPECT_TRUE(app_->IsBrowserSubProcess()) << type;
    EXPECT_EQ(app_->MainWindow(), nullptr) << type;
    EXPECT_EQ(app_->TrayIcon().GetSafeHwnd(), nullptr) << type;
    EXPECT_EQ(apptest::Context(*app_).Core(), nullptr) << type;
    EXPECT_EQ(Journal().find("RegisterUiSession("), std::string::npos) << type;
    // The full exit would end this process: only the framework's runs.
    EXPECT_EQ(app_->ExitInstance(), 0) << type;
    EXPECT_EQ(webview::fake::TakeLifetimeCalls().shutdowns, 0) << type;
  }
}

TEST_F(Zm5_AppBrowserTest, TheBrowserStartsOnceReadyWithTheProgramsSettings) {
  // The version word unpacks to the "21.3.291" in the user agents below: 0x15 is 21, 0x03 is 3 and
  // 0x0123 is 291.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/VersionWord", 0x15030123), 0u);
  const struct {
    const char* name;
    const char16_t* userAgentSetting;  // null: not set
    bool logFolderBlocked;
    bool dataFolderMissing;
    bool libraryFails;
    bool initialised;
    std::u16string userAgent;
    cef_log_severity_t severity;
  } rows[] = {
      {"defaults", nullptr, false, false, false, true, u"Dizezezi Chrome/3.1650.1562(Win) (21.3.291)",
       LOGSEVERITY_ERROR},
      {"a file named log in the way", nullptr, true, false, false, true, u"Dizezezi Chrome/3.1650.1562(Win) (21.3.291)",
       LOGSEVERITY_DISABLE},
      {"user agent setting", u"Partner Browser/2", false, false, false, true, u"Partner Browser/2 (21.3.291)",
       LOGSEVERITY_ERROR},
      {"no application-data folder", nullptr, false, true, false, false, u"", LOGSEVERITY_DEFAULT},
      {"the library fails", nullptr, false, false, true, false, u"", LOGSEVERITY_DEFAULT},
  };
  const std::filesystem::path roaming = HostPath(u"C:\\Users\\user\\AppData\\Roaming");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The setting is not taken back, so the rows that expect the default user agent must come
    // before this one; the rows after it never get as far as a recorded agent.
    if (row.userAgentSetting != nullptr) {
      ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"DizezeziUserAgent", row.userAgentSetting), 0u);
    }
    std::filesystem::remove_all(roaming);
    if (row.dataFolderMissing) {
      std::ofstream(roaming) << "a file where the folder goes";
    } else if (row.logFolderBlocked) {
      // The data folder itself exists here and just its "log" entry is a file. The browser still
      // starts, but with logging disabled.
      std::filesystem::create_directories(HostPath(kDataFolder));
      std::ofstream(HostPath(std::u16string(kDataFolder) + u"\\log")) << "a file where the folder goes";
    }
    if (row.libraryFails) {
      webview::fake::FailNextInitialize();
    }
    app_.reset();
    app_ = std::make_unique<Zm5_App>();
    // The application keeps a pointer into this string, so it has to live through InitInstance.
    std::u16string commandLine = u"/NOGUI";
    app_->m_lpCmdLine = commandLine.data();
    // Despite its name, this is the call that starts the browser. It returns 0 whether or not a
    // start happens, so the outcome is read from IsBrowserInitialized.
    EXPECT_EQ(app_->GetBrowserUserAgent(), 0);
    EXPECT_FALSE(app_->IsBrowserInitialized()) << "not before the HTML engine and the resources are ready";
    ASSERT_TRUE(app_->InitInstance());
    // The start's own posts, the browser's start among them, are the test's to make: only the tray window's
    // message starts the browser.
    EXPECT_TRUE(TakePendingPosts(app_->TrayIcon().GetSafeHwnd(), WM_ZM_START_BROWSER));
    // Ready but not started: the posted message was taken off the queue above and never reached
    // the tray window.
    EXPECT_FALSE(app_->IsBrowserInitialized());
    EXPECT_TRUE(app_->IsBrowserReady());
    // A copy, so that a later change in the recorded settings can be noticed when a start fails.
    const CefSettings before = webview::fake::RecordedSettings();
    EXPECT_EQ(app_->GetBrowserUserAgent(), 0);
    EXPECT_EQ(app_->IsBrowserInitialized(), row.initialised);
    EXPECT_EQ(ShutdownStepRuns(*app_), row.initialised);
    // One pumped message gives the browser one piece of loop work, and none if it did not start.
    EXPECT_EQ(LoopWorkFor(app_->OwnerWindow().GetSafeHwnd()), row.initialised ? 1 : 0);
    EXPECT_EQ(LoopWorkFor(app_->TrayIcon().GetSafeHwnd()), 0) << "never for the tray window";
    if (row.initialised) {
      const CefSettings& settings = webview::fake::RecordedSettings();
      EXPECT_EQ(settings.user_agent.ToString16(), row.userAgent);
      EXPECT_EQ(settings.log_severity, row.severity);
      EXPECT_TRUE(settings.no_sandbox);
      EXPECT_FALSE(settings.multi_threaded_message_loop);
      EXPECT_EQ(settings.cache_path.ToString16(), std::u16string(kDataFolder) + u"\\Cache");
      EXPECT_EQ(settings.log_file.ToString16(), std::u16string(kDataFolder) + u"\\log\\dizezezi.log");
      // Ends this row's browser; the failing rows expect no cookie manager and would otherwise
      // find the one left by an earlier row.
      cef_shutdown();
    } else {
      EXPECT_EQ(CefCookieManager::GetGlobalManager(), nullptr) << "web windows get no browser";
      EXPECT_EQ(webview::fake::RecordedSettings().user_agent, before.user_agent) << "nothing reached the library";
    }
    std::filesystem::remove_all(roaming);
    // Puts an empty folder back, since a row may have left a file in its place.
    std::filesystem::create_directories(roaming);
  }
}

}  // namespace
