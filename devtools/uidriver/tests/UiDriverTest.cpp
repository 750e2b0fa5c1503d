#include "uidriver/UiDriver.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "mfc/CWinThread.h"
#include "mfc/CWnd.h"
#include "notify/AppShutdown.h"
#include "notify/CSystemTray.h"
#include "win32/ProcessSettings.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace uidriver {
namespace {

constexpr uint64_t kTick = 50;

class RecordingSink final : public TrayCommandSink {
 public:
  void RunTrayCommand(const std::u16string& command, WPARAM) override { commands.push_back(command); }
  void OpenMainWindow() override {}
  void SwitchToSandmoor(const std::u16string&, bool) override {}
  void StartBrowser() override {}
  bool ReloadTheme() override { return false; }
  IZemroCore* EngineCore() override { return nullptr; }
  HICON LoadTrayIcon(UINT) override { return nullptr; }
  std::u16string LoadTrayText(UINT) override { return {}; }

  std::vector<std::u16string> commands;
};

class UiDriverTest : public ::testing::Test {
 protected:
  UiDriverTest() {
    notify::SetShuttingDown(false);
    win32::ClearProcessSettingsRecorders();
    previousThread_ = AfxGetThread();
    AfxSetThread(&thread_);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"TestMainWindow";
    RegisterClassExW(&windowClass);
    EXPECT_TRUE(mainWindow_.CreateEx(0, u"TestMainWindow", u"Main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    thread_.m_pMainWnd = &mainWindow_;
  }
  ~UiDriverTest() override {
    driver_.reset();
    mainWindow_.DestroyWindow();
    AfxSetThread(previousThread_);
    notify::SetShuttingDown(false);
    win32::testing::DiscardPending();
  }

  bool CreateTray() { return tray_.Create(nullptr, nullptr, u"", u"Welcome", u"Protected", true) != FALSE; }
  void StartDriver(std::vector<std::u16string> script) {
    driver_ = std::make_unique<UiDriver>(DrivenProgram{tray_, [this] { return showsMainWindow_; }}, std::move(script),
                                         Pictures(), report_);
  }
  // The driver's timer comes due once; what it posts is handled before the next.
  void Tick() {
    clock_.Advance(kTick);
    win32::testing::DispatchPending();
  }
  std::vector<std::string> Report() const {
    std::istringstream text(report_.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
      lines.push_back(line);
    }
    return lines;
  }
  std::string Pictures() const { return (prefix_.Root() / "out").string(); }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  CWinThread* previousThread_ = nullptr;
  CWinThread thread_;
  CWnd mainWindow_;
  RecordingSink sink_;
  CSystemTray tray_{sink_};
  bool showsMainWindow_ = true;
  std::ostringstream report_;
  std::unique_ptr<UiDriver> driver_;
};

TEST_F(UiDriverTest, NothingHappensUntilTheMainWindowIsVisible) {
  ASSERT_TRUE(CreateTray());
  StartDriver({u"app:start_scan:quick"});
  Tick();
  Tick();
  EXPECT_TRUE(Report().empty());
  EXPECT_TRUE(sink_.commands.empty());

  mainWindow_.ShowWindow(SW_SHOW);
  Tick();
  const std::vector<std::string> report = Report();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report[0], "uidriver: main window visible: class \"TestMainWindow\", title \"Main\"");
  EXPECT_EQ(sink_.commands, std::vector<std::u16string>{u"app:start_scan:quick"});
}

TEST_F(UiDriverTest, EachCommandGoesThroughTheTrayAndIsFollowedByPicturesThenTheTrayIsToldToExit) {
  ASSERT_TRUE(CreateTray());
  mainWindow_.ShowWindow(SW_SHOW);
  StartDriver({u"app:start_scan:quick", u"app:statistics"});
  for (int tick = 0; tick < 5; ++tick) {
    Tick();
  }

  EXPECT_EQ(sink_.commands, (std::vector<std::u16string>{u"app:start_scan:quick", u"app:statistics"}));
  EXPECT_TRUE(notify::IsShuttingDown());
  const std::vector<std::string> report = Report();
  const std::string picture = "uidriver: picture " + Pictures() + "/";
  ASSERT_EQ(report.size(), 8u);
  EXPECT_EQ(report[1], "uidriver: embedded browser not started");
  EXPECT_EQ(report[2].rfind("uidriver: tray icon ", 0), 0u);
  EXPECT_TRUE(report[2].ends_with(": shown, balloon \"Welcome\" \"Protected\"")) << report[2];
  EXPECT_EQ(report[3], "uidriver: command \"app:start_scan:quick\" posted through the tray");
  EXPECT_EQ(report[5], "uidriver: command \"app:statistics\" posted through the tray");
  EXPECT_EQ(report[7], "uidriver: exit command given to the tray");
  for (const size_t line : {4u, 6u}) {
    ASSERT_EQ(report[line].rfind(picture, 0), 0u) << report[line];
    EXPECT_TRUE(std::filesystem::is_regular_file(report[line].substr(std::string("uidriver: picture ").size())));
  }
}

TEST_F(UiDriverTest, WithoutItsUserInterfaceTheProgramIsDrivenOnceItsTrayWindowExists) {
  showsMainWindow_ = false;
  StartDriver({});
  Tick();
  EXPECT_TRUE(Report().empty());

  ASSERT_TRUE(CreateTray());
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
  Tick();

  const std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[0], "uidriver: started without its main window; working set trimmed: yes");
  EXPECT_EQ(report[3], "uidriver: no window is visible: no picture written");
  EXPECT_EQ(report[4], "uidriver: exit command given to the tray");
  EXPECT_TRUE(notify::IsShuttingDown());
}

}  // namespace
}  // namespace uidriver
