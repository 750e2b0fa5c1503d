#pragma once

// A page of the statistics behaviours in an HTML window of an application that reaches the simulated engine
// (core, log and firewall), with the English language module and the manual clock. Samples reach the engine
// through its control export, as its statistics file.

#include <filesystem>
#include <string>

#include "app/base/testing/ContextApp.h"
#include "pages/testing/PageTest.h"
#include "shell/MachineObjects.h"

namespace statistics::testing {

class StatisticsApp final : public apptest::ContextApp {
 public:
  HWND MainWindowHandle() const override { return mainWindow; }

  HWND mainWindow = nullptr;
};

// The program's side of the machine's named objects, through which the engine's change event is opened; a base
// of the fixture so that it is there before the engine.
class MachineSide {
 protected:
  shell::MachineObjects machine_;
};

class StatisticsTest : protected MachineSide, public pagetest::PageTest<StatisticsApp> {
 protected:
  StatisticsTest();
  ~StatisticsTest() override;

  // Adds a sample line ("Provider;time;value1;...") through the engine's control export, which sets the
  // log's change event.
  void AddSample(const std::string& line) const;
  // Replaces the engine's statistics file.
  void WriteSamples(const std::string& lines) const;
  void SetProviderState(const std::string& provider, int state) const;
  void SetStoreEntry(const std::string& section, const std::string& key, const std::u16string& value) const;
  void SetFirewallEnabled(bool enabled) const;
  // The host path of a Windows path of the prefix.
  static std::filesystem::path Host(const std::u16string& windowsPath);
};

}  // namespace statistics::testing
