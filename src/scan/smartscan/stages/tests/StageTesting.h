#pragma once

// The smart scan's stages against the simulated engine: a host over the engine whose worker tasks wait until the
// test runs them, two message-only windows standing in for the main and tray windows, and the English strings.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/LanguageModuleTest.h"
#include "crt/Utf.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace stagetest {

class TestHost final : public SmartScanHost {
 public:
  explicit TestHost(Zm5_EngineInterfaces& engine) : engine_(engine) {}
  ~TestHost() override {
    DestroyWindow(main);
    DestroyWindow(tray);
    win32::testing::DiscardPending();
  }

  IZemroCore* Core() override { return engine_.core(); }
  IZemroLog* Log() override { return engine_.log(); }
  void PostWorkerTask(Task task) override { workerTasks.push_back(std::move(task)); }
  HWND MainWindow() override { return main; }
  HWND TrayWindow() override { return tray; }
  htmlui::GlobalBehavior* FindBehavior(const char* /*name*/) override { return behavior; }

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
  htmlui::GlobalBehavior* behavior = nullptr;
  HWND main = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  HWND tray = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);

 private:
  Zm5_EngineInterfaces& engine_;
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
