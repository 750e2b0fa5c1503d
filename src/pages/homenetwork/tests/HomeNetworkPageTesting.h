#pragma once

// The home-network page in an HTML window of an application that records what it is asked and reaches the
// simulated engine's core and log, on the manual clock. The engine's results file and its scan session are set
// through the engine's own store.

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/testing/ContextApp.h"
#include "crt/Clock.h"
#include "engine/DataLibrary.h"
#include "hlengine/DomElement.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "pages/homenetwork/ZmBehav_HomeNetworkSecurity.h"

namespace homenetwork::testing {

class HomeNetworkPageTest : public ::testing::Test {
 protected:
  HomeNetworkPageTest();
  ~HomeNetworkPageTest() override;

  // Shows the page's body in the window; its behaviours attach.
  void Show(const std::string& body);
  htmlayout::dom::element Find(const char* selector) const;
  // The attribute's value, or "<absent>".
  std::u16string Attribute(const char* selector, const char* name) const;
  std::u16string Text(const char* selector) const;
  // The engine's results file holds exactly these bytes; without a call it holds none.
  void SetResults(std::string_view bytes) const;
  // The home-network task's session as the engine keeps it: "state;progress;reads".
  void SetSession(const std::u16string& session) const;
  void SetEngineState(const std::u16string& key, int32_t value) const;
  // How often the journal since its last clearing holds the call.
  size_t CallCount(const std::string& call) const;
  void ClearJournal() const { engine_.ClearJournal(); }
  // Moves the manual clock on and runs the timers that came due.
  void Advance(uint64_t milliseconds);
  // How many times the log of the task is read while the clock moves on by `milliseconds`.
  size_t ReadsDuring(uint64_t milliseconds);
  bool Press(const char16_t* command, const char* target);

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  engine::DataLibrary logLibrary_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  apptest::ContextApp app_;
  ZmBehav_HomeNetworkSecurity* page_ = nullptr;
  HWND owner_ = nullptr;
  ZmHtm_Base window_;
};

}  // namespace homenetwork::testing
