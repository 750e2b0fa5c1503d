#pragma once

// The safe-browsing desktop's taskbar on this thread, over the simulated engine and the program's packed pages: its
// bar with the taskbar behaviour and the background, the secure desktop's owner, and program windows that belong to
// other processes.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "crt/Clock.h"
#include "fs/ScriptedDevice.h"
#include "hlengine/DomElement.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "sandbox/securedesktop/SandboxDriver.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "sandbox/securedesktop/SnxTaskbarHost.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"
#include "sandbox/securedesktop/ZmBehav_SnxTaskBar.h"
#include "win32/Display.h"
#include "win32/WindowProcesses.h"

namespace snxtaskbartest {

inline constexpr const char16_t* kProgramFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";
inline constexpr const char16_t* kPinnedBrowser =
    u"C:\\Program Files\\ZEMRO Software\\Zemro\\sdmoor\\SandmoorBrowser.exe";

class TaskbarApp final : public apptest::ContextApp {
 public:
  HWND MainWindowHandle() const override { return mainWindow; }
  HWND mainWindow = nullptr;
};

class TaskbarHost final : public sandbox::SnxTaskbarHost {
 public:
  explicit TaskbarHost(sandbox::SecureDesktopShell& shell) : shell_(shell) {}

  sandbox::SecureDesktopShell& SecureDesktop() override { return shell_; }
  HWND TrayWindow() override { return tray; }
  INT_PTR ConfirmNewApplication() override {
    ++confirmations;
    return confirmation;
  }

  HWND tray = nullptr;
  INT_PTR confirmation = 1;
  int confirmations = 0;

 private:
  sandbox::SecureDesktopShell& shell_;
};

// A program of another process: its id and the image path its process answers.
struct Program {
  DWORD processId;
  std::u16string path;
};

class SnxTaskbarTest : public ::testing::Test {
 protected:
  SnxTaskbarTest();
  ~SnxTaskbarTest() override;

  // The bar, its background and its page, made on this thread.
  void OpenTaskbar();
  // A visible top-level window of the program's process, with the title.
  HWND ProgramWindow(const Program& program, const char16_t* title = u"Untitled");
  // The desktop event as the pipe's server posts it, answered at once.
  LRESULT Event(WPARAM code, HWND window);

  htmlayout::dom::element Root() const;
  std::vector<htmlayout::dom::element> Items() const;
  htmlayout::dom::element ItemOf(HWND window) const;
  htmlayout::dom::element ItemByPath(const std::u16string& path) const;
  static std::u16string Attribute(const htmlayout::dom::element& element, const char* name);
  static std::u16string Handle(HWND window);
  // Installs the safe browser under the program folder and keeps the journal its starts are written to.
  void InstallSafeBrowser() const;
  // The installation's product groups: these components only.
  void InstallComponents(const char* component) const;
  // The journal's lines of programs that started, waiting for `count` of them.
  std::vector<std::string> StartedPrograms(size_t count) const;
  std::filesystem::path JournalFile() const;

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  fs::ScriptedDevice driver_{sandbox::kSandboxDriverPath};
  win32::ScopedDisplay display_{
      win32::Display{.screenWidth = 1600, .screenHeight = 900, .workArea = RECT{0, 0, 1600, 860}}};
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  TaskbarApp app_;
  std::unique_ptr<sandbox::SecureDesktopShell> shell_ = std::make_unique<sandbox::SecureDesktopShell>();
  TaskbarHost host_{*shell_};
  sandbox::ZmBehav_SnxTaskBar* behavior_ = nullptr;
  Zm5_Taskbar* taskbar_ = nullptr;
  std::vector<HWND> windows_;
  std::vector<std::unique_ptr<win32::ScopedWindowProcess>> attributions_;
  std::vector<Program> programs_;
};

}  // namespace snxtaskbartest
