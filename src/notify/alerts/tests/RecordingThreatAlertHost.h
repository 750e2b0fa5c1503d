#pragma once

// A threat handlers' host that records the password prompts and answers from what a test set.

#include <cstdint>
#include <string>
#include <vector>

#include "RecordingAlertTray.h"
#include "notify/alerts/ThreatAlertHost.h"

namespace alerttest {

class RecordingThreatAlertHost final : public ThreatAlertHost {
 public:
  std::u16string ShieldDisplayName(LPCWSTR shield) override { return FakeShieldName(shield); }
  DWORD BaseLanguage() override { return baseLanguage; }
  std::u16string ModulePath() override { return u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe"; }
  int32_t AskSettingsPassword(UINT area) override {
    passwordAreas.push_back(area);
    return passwordAnswer;
  }

  DWORD baseLanguage = 1033;
  int32_t passwordAnswer = 1;
  std::vector<UINT> passwordAreas;
};

}  // namespace alerttest
