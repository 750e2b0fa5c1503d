/*
 * Decides whether the main window opens on the tutorial, and keeps a positive answer in a
 * process-wide flag until it is cleared. The choice tests the stored version first, then the age
 * of the installation, and last stores the current version, which makes a later call for that
 * version answer false.
 */
#include "app/base/runtime/TutorialFirstPage.h"

#include <atomic>
#include <cstdint>
#include <string>

#include "app/base/runtime/TutorialVersion.h"
#include "crt/ErrorCodes.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/SettingNames.h"

namespace {

constexpr int32_t kDefaultExpirationDays = 5;
constexpr int64_t kSecondsPerDay = 86400;

std::atomic<bool>& TutorialChosen() {
  static std::atomic<bool> chosen = false;
  return chosen;
}

int32_t ReadInt(IZemroCore& core, LPCWSTR url, int32_t fallback) {
  int32_t value = 0;
  return core.GetPropertyInt(url, &value) == ERROR_SUCCESS ? value : fallback;
}

// The default of 5 days allows 432,000 seconds, and an installation exactly that old is already
// too old. An install time that cannot be read counts as 0, the start of 1970, so the installation
// looks decades old.
bool IsWithinExpiration(IZemroCore& core) {
  const int64_t days = ReadInt(core, settings_keys::kTutorialExpirationDays, kDefaultExpirationDays);
  const int64_t installed = ReadInt(core, settings_keys::kInstallTime, 0);
  return _time64(nullptr) - installed < days * kSecondsPerDay;
}

}  // namespace

bool ChooseTutorialAsFirstPage(IZemroCore& core) {
  if (IsTutorialShownForThisVersion(core)) {
    return false;
  }
  const bool chosen = IsWithinExpiration(core);
  if (chosen) {
    TutorialChosen() = true;
  }
  core.SetPropertyString(settings_keys::kTutorialLastShownVersion, GetTutorialVersionKey(core).c_str());
  return chosen;
}

bool WasTutorialChosen() { return TutorialChosen(); }

void ClearTutorialChosen() { TutorialChosen() = false; }
