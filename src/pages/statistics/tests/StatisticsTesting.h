#pragma once

// A page of the statistics behaviours in an HTML window of an application that reaches the simulated engine
// (core, log and firewall), with the English language module and the manual clock. Samples reach the engine
// through its control export, as its statistics file.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/testing/ContextApp.h"
#include "crt/Clock.h"
#include "engine/DataLibrary.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "shell/MachineObjects.h"

namespace statistics::testing {

class StatisticsApp final : public apptest::ContextApp {
 public:
  HWND MainWindowHandle() const override { return mainWindow; }

  HWND mainWindow = nullptr;
};

class StatisticsTest : public ::testing::Test {
 protected:
  StatisticsTest();
  ~StatisticsTest() override;

  // Shows the page in the window; its behaviours attach.
  void Show(const std::string& body);
  htmlayout::dom::element Find(const char* selector) const;
  // The attribute's value, or "<absent>".
  std::u16string Attribute(const char* selector, const char* name) const;
  std::u16string Text(const char* selector) const;
  // Adds a sample line ("Provider;time;value1;...") through the engine's control export, which sets the
  // log's change event.
  void AddSample(const std::string& line) const;
  // Replaces the engine's statistics file.
  void WriteSamples(const std::string& lines) const;
  void InjectFailure(const char* operation, uint32_t status) const;
  void SetProviderState(const std::string& provider, int state) const;
  void SetStoreEntry(const std::string& section, const std::string& key, const std::u16string& value) const;
  void SetFirewallEnabled(bool enabled) const;
  size_t CallCount(const std::string& call) const;
  // The host path of a Windows path of the prefix.
  static std::filesystem::path Host(const std::u16string& windowsPath);

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  // The program's side of the machine's named objects, through which the engine's change event is opened.
  shell::MachineObjects machine_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  engine::DataLibrary library_;
  HMODULE control_ = nullptr;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  StatisticsApp app_;
  HWND owner_ = nullptr;
  ZmHtm_Base window_;
};

}  // namespace statistics::testing
