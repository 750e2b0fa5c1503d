#pragma once

// The update page's and version display's behaviours in an HTML window of an application that records what it
// is asked (reboot questions, interstitials) and reaches the simulated engine's core and log, with the English
// language module and the manual clock.

#include <cstdint>
#include <string>
#include <vector>

#include "app/base/testing/ContextApp.h"
#include "pages/services/UpdateStatusQuery.h"
#include "pages/testing/PageTest.h"
#include "pages/update/UpdateHost.h"

namespace update::testing {

class UpdateApp final : public apptest::ContextApp, public UpdateHost {
 public:
  UpdateStatusQuery& UpdateStatus() override { return updateStatus; }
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

class UpdatePageTest : public pagetest::PageTest<UpdateApp> {
 protected:
  UpdatePageTest();

  void SetEngineText(const std::u16string& key, const std::u16string& value) const;
  // A session "state;step;count;percent;finish;text" of the definitions (kind 1) or program (0) update.
  void SetSession(int32_t kind, const std::u16string& session) const;
};

}  // namespace update::testing
