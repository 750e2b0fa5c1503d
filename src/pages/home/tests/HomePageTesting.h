#pragma once

// A page of the home page's behaviours in an HTML window of an application that records what it is asked and
// reaches the simulated engine (core and firewall), with the English language module and the manual clock.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/testing/ContextApp.h"
#include "crt/Clock.h"
#include "engine/DataLibrary.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "htmlui/windows/ZmHtm_Base.h"

namespace home::testing {

using HomeApp = apptest::ContextApp;

class HomePageTest : public ::testing::Test {
 protected:
  HomePageTest();
  ~HomePageTest() override;

  // Shows the page in the window; its behaviours attach.
  void Show(const std::string& body);
  htmlayout::dom::element Find(const char* selector) const;
  // The attribute's value, or "<absent>".
  std::u16string Attribute(const char* selector, const char* name) const;
  // The ids of the children of the element the selector finds.
  std::vector<std::u16string> ChildIds(const char* selector) const;
  // Engine state kept in the simulated engine's store.
  void SetEngineState(const std::u16string& key, int32_t value) const;
  void InstallComponent(const std::u16string& component) const;
  void SetProperty(const std::u16string& url, int32_t value) const;
  // How often the journal since its last clearing holds the call.
  size_t CallCount(const std::string& call) const;

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  engine::DataLibrary firewallLibrary_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  HomeApp app_;
  HWND owner_ = nullptr;
  ZmHtm_Base window_;
};

}  // namespace home::testing
