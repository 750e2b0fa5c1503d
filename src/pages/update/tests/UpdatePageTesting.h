#pragma once

// The update page's and version display's behaviours in an HTML window of an application that records what it
// is asked (reboot questions, interstitials) and reaches the simulated engine's core and log, with the English
// language module and the manual clock.

#include <cstdint>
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
#include "pages/services/UpdateStatusQuery.h"

namespace update::testing {

class UpdateApp final : public apptest::ContextApp {
 public:
  UpdateStatusQuery* UpdateStatus() override { return &updateStatus; }
  bool RebootIfAsked(bool force, int32_t callerFlags, bool repeat) override {
    rebootQuestions.push_back(std::to_string(force) + "," + std::to_string(callerFlags) + "," + std::to_string(repeat));
    return false;
  }
  bool ShowUpdateInterstitial(int32_t elementId) override {
    interstitials.push_back(elementId);
    return interstitialShown;
  }

  UpdateStatusQuery updateStatus;
  std::vector<std::string> rebootQuestions;
  std::vector<int32_t> interstitials;
  bool interstitialShown = false;
};

class UpdatePageTest : public ::testing::Test {
 protected:
  UpdatePageTest();
  ~UpdatePageTest() override;

  void Show(const std::string& body);
  htmlayout::dom::element Find(const char* selector) const;
  // The attribute's value, or "<absent>".
  std::u16string Attribute(const char* selector, const char* name) const;
  std::u16string Text(const char* selector) const;
  void SetEngineState(const std::u16string& key, int32_t value) const;
  void SetEngineText(const std::u16string& key, const std::u16string& value) const;
  // A session "state;step;count;percent;finish;text" of the definitions (kind 1) or program (0) update.
  void SetSession(int32_t kind, const std::u16string& session) const;
  void InjectFailure(const char* operation, DWORD status) const;
  // How often the journal since its last clearing holds the call.
  size_t CallCount(const std::string& call) const;

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  engine::DataLibrary logLibrary_;
  HMODULE control_ = nullptr;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  UpdateApp app_;
  HWND owner_ = nullptr;
  ZmHtm_Base window_;
};

}  // namespace update::testing
