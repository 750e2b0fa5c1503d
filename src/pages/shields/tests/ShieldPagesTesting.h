#pragma once

// A page of the shields' behaviours in an HTML window of an application that records what it is asked (stops,
// settings windows) and reaches the simulated engine (core, log and firewall), with the English language module
// and the manual clock. The application's main window records the events sent to it.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/conditions/UiConditions.h"
#include "app/base/testing/ContextApp.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "crt/Clock.h"
#include "engine/DataLibrary.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "pages/shields/ShieldHost.h"

namespace shieldpages::testing {

struct StopCall {
  std::u16string name;
  DWORD duration;
  DWORD permanent;
  bool ask;
  bool operator==(const StopCall&) const = default;
};

class ShieldsApp final : public apptest::ContextApp, public ShieldHost {
 public:
  bool StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask) override {
    stops.push_back({name, durationMs, permanent, ask});
    return true;
  }
  HWND MainWindowHandle() const override { return mainWindow; }
  INT_PTR RunShieldSettingsDialog(const std::u16string& name, const std::u16string& dialog) override {
    settingsWindows.push_back(name + u"|" + dialog);
    return settingsAnswer;
  }
  FrameHost& Frames() override { return frames_; }

  HWND mainWindow = nullptr;
  INT_PTR settingsAnswer = 1;
  std::vector<StopCall> stops;
  std::vector<std::u16string> settingsWindows;

 private:
  apptest::ContextFrameHost frames_{*this};
};

// The window of the page; it keeps the commands offered to it.
class RecordingWindow final : public ZmHtm_Base {
 public:
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

  std::vector<std::u16string> commands;
};

class ShieldPagesTest : public ::testing::Test {
 protected:
  ShieldPagesTest();
  ~ShieldPagesTest() override;

  // Shows the page in the window; its behaviours attach.
  void Show(const std::string& body);
  htmlayout::dom::element Find(const char* selector) const;
  // The attribute's value, or "<absent>".
  std::u16string Attribute(const char* selector, const char* name) const;
  std::u16string Text(const char* selector) const;
  // A shield's provider with its state (0 inactive ... 3 started); -1 takes the provider away.
  void SetShieldState(const std::u16string& name, int32_t state) const;
  void SetActivity(const std::u16string& name, int32_t first, int32_t second, const std::u16string& lastScanned = {},
                   const std::u16string& lastInfected = {}) const;
  void SetEngineState(const std::u16string& key, int32_t value) const;
  void SetProperty(const std::u16string& url, int32_t value) const;
  void SetProviderString(const std::u16string& name, const std::u16string& url, const std::u16string& text) const;
  // Sets a text of the engine's own store ("enginesim/<section>/<key>").
  void SetStoreText(const std::u16string& section, const std::u16string& key, const std::u16string& text) const;
  void InjectFailure(const char* operation, uint32_t status) const;
  bool Journaled(const std::string& line) const { return engine_.Journal().find(line) != std::string::npos; }
  // The texts of the message boxes shown since the last look.
  std::vector<std::u16string> TakeMessageBoxes() const;
  // The events the application's main window received since the last look.
  static std::vector<WPARAM> TakeMainWindowEvents();
  // Lets `ms` pass on the clock and serves the timers that came due.
  void Pass(DWORD ms);
  void LoadCommonModule() const;

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  engine::DataLibrary library_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  ShieldsApp app_;
  HWND owner_ = nullptr;
  RecordingWindow window_;
};

}  // namespace shieldpages::testing
