#pragma once

// The smart scan's stages against the simulated engine: an application over the engine whose worker tasks wait
// until the test runs them, two message-only windows standing in for the main and tray windows, and the English
// strings.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/OfflineContext.h"
#include "app/base/testing/OfflineServices.h"
#include "app/tests/LanguageModuleTest.h"
#include "crt/Utf.h"
#include "mfc/CWnd.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace stagetest {

// The application the stages see: the simulated engine once the test loaded it, the two windows and the
// behaviour a test gives.
class StageApp final : public apptest::OfflineContext, public apptest::OfflineServices {
 public:
  explicit StageApp(Zm5_EngineInterfaces& engine) : engine_(engine) {}

  IZemroCore* Core() const override { return engine_.core(); }
  IZemroLog* Log() const override { return engine_.log(); }
  HWND MainWindowHandle() const override { return main; }
  htmlui::GlobalBehavior* FindBehavior(const char* /*name*/, HELEMENT /*element*/) override { return behavior; }

  HWND main = nullptr;
  htmlui::GlobalBehavior* behavior = nullptr;

 private:
  Zm5_EngineInterfaces& engine_;
};

class TestHost {
 public:
  explicit TestHost(Zm5_EngineInterfaces& engine) : app_(engine) {
    app_.main = main;
    trayWindow_.Attach(tray);
  }
  ~TestHost() {
    trayWindow_.Detach();
    DestroyWindow(main);
    DestroyWindow(tray);
    win32::testing::DiscardPending();
  }
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // What a stage is made with.
  operator SmartScanHost&() { return host_; }

  void SetBehavior(htmlui::GlobalBehavior* behavior) { app_.behavior = behavior; }
  // Runs the tasks posted so far, as the worker would.
  void RunWorkerTasks() {
    std::vector<Task> tasks;
    tasks.swap(workerTasks);
    for (Task& task : tasks) {
      task();
    }
  }
  // The messages of that range posted to the window, as (wParam, lParam).
  static std::vector<std::pair<WPARAM, LPARAM>> Posted(HWND window, UINT message) {
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    MSG read;
    while (PeekMessageW(&read, window, message, message, PM_REMOVE)) {
      posted.emplace_back(read.wParam, read.lParam);
    }
    return posted;
  }

  std::vector<Task> workerTasks;
  const HWND main = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  const HWND tray = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

 private:
  StageApp app_;
  CWnd trayWindow_;
  SmartScanHost host_{app_, app_, trayWindow_, [this](Task task) { workerTasks.push_back(std::move(task)); }};
};

class StageTest : public apptest::LanguageModuleTest {
 protected:
  static void Store(const std::u16string& url, const std::u16string& value) {
    ASSERT_EQ(kdw::settings::SetProperty(url.c_str(), value.c_str()), 0u) << crt::Utf16ToUtf8(url);
  }
  // How often the journal holds the text.
  size_t Count(const std::string& text) const {
    const std::string journal = Journal();
    size_t count = 0;
    for (size_t at = journal.find(text); at != std::string::npos; at = journal.find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  TestHost host_{engine_};
};

}  // namespace stagetest
