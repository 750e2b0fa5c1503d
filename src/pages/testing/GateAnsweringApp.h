#pragma once

// A recording application context whose user answers the settings-password prompt once its count-down shows
// (typing the password, then pressing the verb) and presses "ok" in every message box, keeping what each showed;
// it keeps the areas the gate unlocks. The prompt's page comes from the common resource module, so tests load it.

#include "app/base/testing/ContextApp.h"
#include "settings/tests/DialogAnswering.h"

namespace pagetest {

class GateAnsweringApp : public gatetest::DialogAnswering<apptest::ContextApp> {
 public:
  UINT UnlockedAreas() const override { return unlockedAreas; }
  void SetUnlockedAreas(UINT areas) override { unlockedAreas = areas; }

  UINT unlockedAreas = 0;
};

}  // namespace pagetest
