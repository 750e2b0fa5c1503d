// The browser-start watcher over the simulated machine's WMI: which started processes check the schedule, the
// Chrome window rule, the WMI wrapper's sink and objects, and a watcher whose WMI fails.

#include "browsercleanup/BrowserStartWatcher.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserCleanupEngineTest.h"
#include "RecordingCleanupHost.h"
#include "browsercleanup/BackgroundCheck.h"
#include "browsercleanup/RegistryKey.h"
#include "browsercleanup/ZmBehav_BrowserCleanup.h"
#include "browsercleanup/wmi/Class.h"
#include "browsercleanup/wmi/Subscriber.h"
#include "com/Bstr.h"
#include "com/ClassFactory.h"
#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "com/Wbem.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "machine/Prefix.h"
#include "shell/Toolhelp.h"
#include "win32/Window.h"
#include "win32/WindowProcesses.h"

namespace bcutest {
namespace {

// The delay the watcher puts between a start and its check. It must equal the watcher's own, since
// Start waits for a waiter with exactly this deadline.
constexpr uint64_t kPollingMs = 5000;

TEST(BrowserNamesTest, OnlyTheWholeNameInAnyCaseIsTheBrowsers) {
  struct Row {
    const char16_t* name;
    bool firefox;
    bool iexplore;
    bool chrome;
  };
  const Row rows[] = {
      {u"firefox.exe", true, false, false},
      {u"FireFox.EXE", true, false, false},
      {u"IEXPLORE.EXE", false, true, false},
      {u"iexplore.exe", false, true, false},
      {u"chrome.exe", false, false, true},
      {u"CHROME.exe", false, false, true},
      {u"xfirefox.exe", false, false, false},
      {u"firefox.exe.old", false, false, false},
      {u"firefox", false, false, false},
      {u"notchrome.exe", false, false, false},
      {u"", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.name));
    EXPECT_EQ(browsercleanup::IsFirefoxName(row.name), row.firefox);
    EXPECT_EQ(browsercleanup::IsIExploreName(row.name), row.iexplore);
    EXPECT_EQ(browsercleanup::IsChromeName(row.name), row.chrome);
  }
}

// A behaviour whose watcher runs over the machine's WMI with a stamp 13 hours old, so a watched start checks.
class BrowserStartWatcherTest : public BrowserCleanupEngineTest {
 protected:
  void SetUp() override {
    BrowserCleanupEngineTest::SetUp();
    host_.core = engine_.core();
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ZmWatcherTestWindow";
    RegisterClassExW(&windowClass);
    ResetStamp();
  }
  void TearDown() override {
    // The behaviour goes first, since its watcher looks at the windows and processes that the next
    // lines take away.
    cleanup_.reset();
    for (HWND window : windows_) {
      DestroyWindow(window);
    }
    shell::SetSimulatedProcesses({});
    com::ClearWmiFailures();
    BrowserCleanupEngineTest::TearDown();
  }

  static void ResetStamp() {
    // 13 * 3600 is 46800 seconds; the result is cut to the 32 bits of the registry value.
    const auto thirteenHoursAgo = static_cast<DWORD>(_time64(nullptr) - 13 * 3600);
    browsercleanup::RegistryKey::Create(u"Software\\ZEMRO Software\\Zemro", KEY_ALL_ACCESS)
        .WriteDword(u"page_browsercleanup", thirteenHoursAgo);
  }
  void StartWatcher() {
    cleanup_->StartWatcherThread();
    // An event raised before the subscription exists would reach nobody, so the tests go on once
    // it is in place.
    com::WaitForProcessCreationSubscriptions(1);
  }
  // The process starts and its polling interval passes.
  void Start(std::u16string_view name) {
    const uint64_t due = clock_.TickCount() + kPollingMs;
    com::RaiseProcessCreation(name);
    // The watcher must already be waiting for this deadline when the clock moves. Moved earlier,
    // the clock would give the watcher a later deadline and the interval would not have passed for
    // it.
    clock_.WaitForWaiterUntil(due);
    clock_.Advance(kPollingMs);
  }
  // Whether the start of `name` checked the schedule. The watcher waits for the next event only once it is done
  // with this one, so a start raised after it tells when its check would have come.
  bool StartChecks(std::u16string_view name) {
    const size_t before = host_.EngineQueries();
    Start(name);
    const uint64_t due = clock_.TickCount() + kPollingMs;
    // notepad.exe is no browser and adds no query of its own. With the clock at 0 before the call,
    // Start leaves it at 5000 and this event's deadline is 10000, which the clock does not reach
    // here.
    com::RaiseProcessCreation(u"notepad.exe");
    clock_.WaitForWaiterUntil(due);
    return host_.EngineQueries() > before;
  }
  bool Command(const std::u16string& text) {
    ZmHtm_Command command(text);
    return cleanup_->OnHtmCommand(command);
  }
  // The window is made by the test process; the attribution makes it count as one of processId's
  // and is kept for the rest of the test.
  HWND Window(DWORD processId, bool visible) {
    HWND window = CreateWindowExW(0, u"ZmWatcherTestWindow", u"", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 10, 10,
                                  nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(window);
    attributions_.push_back(std::make_unique<win32::ScopedWindowProcess>(window, processId));
    return window;
  }

  // Declaration order matters: scopedClock_ refers to the clock, and the watcher of cleanup_
  // relies on the clock and host_, so cleanup_ is declared later and destroyed earlier.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  RecordingCleanupHost host_;
  std::unique_ptr<browsercleanup::ZmBehav_BrowserCleanup> cleanup_ =
      std::make_unique<browsercleanup::ZmBehav_BrowserCleanup>(host_);
  std::vector<HWND> windows_;
  std::vector<std::unique_ptr<win32::ScopedWindowProcess>> attributions_;
};

TEST_F(BrowserStartWatcherTest, FirefoxAndInternetExplorerStartsCheckTheScheduleByTheirWholeName) {
  StartWatcher();
  struct Row {
    const char16_t* name;
    bool checks;
  };
  const Row rows[] = {
      {u"firefox.exe", true},   {u"IEXPLORE.EXE", true},     {u"FireFox.EXE", true},
      {u"xfirefox.exe", false}, {u"firefox.exe.old", false}, {u"explorer.exe", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.name));
    // Gives each row a stamp of the same age, whatever the row before did to it.
    ResetStamp();
    const size_t posted = host_.PostedTasks();
    EXPECT_EQ(StartChecks(row.name), row.checks);
    EXPECT_EQ(host_.PostedTasks(), posted + (row.checks ? 1 : 0));
  }
}

TEST_F(BrowserStartWatcherTest, AChromeStartChecksOnlyWhileAVisibleWindowBelongsToAChromeImage) {
  // 4999, used below, is missing from this table, so that its process cannot be opened.
  shell::SetSimulatedProcesses({
      {4100, 0, u"chrome.exe", u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"},
      {4200, 0, u"notchrome.exe", u"C:\\Tools\\NOTCHROME.EXE"},
      {4300, 0, u"notepad.exe", u"C:\\Windows\\notepad.exe"},
  });
  StartWatcher();
  EXPECT_FALSE(StartChecks(u"chrome.exe")) << "no window at all";
  Window(4300, true);
  Window(4100, false);
  Window(4999, true);
  EXPECT_FALSE(StartChecks(u"chrome.exe")) << "another program's, an invisible and an unopenable window";
  HWND chrome = Window(4100, true);
  EXPECT_TRUE(StartChecks(u"chrome.exe"));
  EXPECT_TRUE(StartChecks(u"CHROME.EXE"));
  EXPECT_FALSE(StartChecks(u"chrome.exe.old"));
  ShowWindow(chrome, SW_HIDE);
  EXPECT_FALSE(StartChecks(u"chrome.exe"));
  // The two names are matched differently: the started process needs the whole name, while the
  // window owner's path NOTCHROME.EXE passes by containing it, in another case.
  Window(4200, true);
  EXPECT_TRUE(StartChecks(u"chrome.exe")) << "the image path merely contains chrome.exe";
}

TEST_F(BrowserStartWatcherTest, TheWatcherSubscribesWithTheQueryAndTheProxySettingsAndCancelsWhenStopped) {
  com::ClearWmiCalls();
  StartWatcher();
  cleanup_->StopWatcherThread();
  EXPECT_EQ(com::ProcessCreationSubscriptions(), 0u);
  // An exact comparison: the proxy settings must come after the connection and before the query,
  // and the query is cancelled once.
  EXPECT_EQ(com::WmiCalls(),
            (std::vector<std::u16string>{
                u"ConnectServer ROOT\\CIMV2",
                u"CoSetProxyBlanket 10 0 3 3 0",
                std::u16string(u"ExecNotificationQueryAsync ROOT\\CIMV2 ") + browsercleanup::kProcessStartQuery,
                u"CancelAsyncCall ROOT\\CIMV2",
            }));
}

TEST_F(BrowserStartWatcherTest, StoppingWhileStartsArriveCancelsAndJoins) {
  StartWatcher();
  // Ten watched and ten unwatched starts, in turn, pile up faster than the clock lets the watcher
  // handle them.
  for (int i = 0; i < 20; ++i) {
    com::RaiseProcessCreation(i % 2 == 0 ? u"firefox.exe" : u"notepad.exe");
  }
  clock_.WaitForWaiterUntil(clock_.TickCount() + kPollingMs);
  clock_.Advance(kPollingMs);
  cleanup_->StopWatcherThread();
  EXPECT_EQ(com::ProcessCreationSubscriptions(), 0u);
  // The clock moved by one interval, enough for at most one check; the stop may also come before
  // it.
  EXPECT_LE(host_.PostedTasks(), 1u);
}

TEST_F(BrowserStartWatcherTest, AWatcherWhoseWmiFailsEndsQuietlyAndCanBeStartedAgain) {
  // A registration in front of the machine's class makes its creation fail.
  using FailingFactory = com::ClassFactory<Win32::WMI::Subscriber::AsyncEventHandler>;
  // The null from the creator plays no part, as SetFailure makes the factory refuse with
  // REGDB_E_CLASSNOTREG.
  const auto failingFactory = com::ComPtr<IClassFactory>::Adopt(FailingFactory::Make([] { return nullptr; }));
  static_cast<FailingFactory*>(failingFactory.Get())->SetFailure(REGDB_E_CLASSNOTREG);
  // clsid is captured by value because the parameter is gone by the time the inner function runs;
  // the failing factory lives until the test ends and can be captured by reference.
  const auto unregister = [&](REFCLSID clsid) {
    return [&, clsid] { return std::make_unique<com::ClassRegistration>(clsid, failingFactory.Get()); };
  };
  struct Row {
    const char* step;
    // Sets up the failure just before the row's start. A registration lasts as long as the
    // returned pointer; a null one means the failure is undone by ClearWmiFailures.
    std::function<std::unique_ptr<com::ClassRegistration>()> fail;
  };
  const auto inject = [](com::WmiStep step, HRESULT failure) {
    return [step, failure] {
      com::SetWmiFailure(step, failure);
      return std::unique_ptr<com::ClassRegistration>();
    };
  };
  const Row rows[] = {
      {"locator", unregister(CLSID_WbemLocator)},
      {"unsecured apartment", unregister(CLSID_UnsecuredApartment)},
      {"connect", inject(com::WmiStep::kConnectServer, WBEM_E_ACCESS_DENIED)},
      {"proxy settings", inject(com::WmiStep::kProxyBlanket, E_ACCESSDENIED)},
      {"object stub", inject(com::WmiStep::kCreateObjectStub, E_OUTOFMEMORY)},
      {"query", inject(com::WmiStep::kNotificationQuery, WBEM_E_FAILED)},
  };
  const size_t comThreads = com::ComInitializedThreads();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    std::unique_ptr<com::ClassRegistration> registration = row.fail();
    // The command succeeds even though the thread it starts will fail.
    EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_register"));
    cleanup_->StopWatcherThread();
    EXPECT_EQ(com::ComInitializedThreads(), comThreads) << "the ended watcher uninitialised COM";
    EXPECT_EQ(com::ProcessCreationSubscriptions(), 0u);
    // Both kinds of failure are lifted before the same behaviour starts a watcher again.
    registration.reset();
    com::ClearWmiFailures();
    EXPECT_TRUE(Command(u"behavior:ZmBehav_BrowserCleanup:testevt_register"));
    com::WaitForProcessCreationSubscriptions(1);
    ResetStamp();
    // A working check, not just a subscription, proves the restart.
    EXPECT_TRUE(StartChecks(u"firefox.exe"));
    cleanup_->StopWatcherThread();
  }
  // Neither the failures nor the restarts led the host to record a page.
  EXPECT_TRUE(host_.Pages().empty());
}

}  // namespace
}  // namespace bcutest
