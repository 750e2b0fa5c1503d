/*
 * Turns the engine's version word into decimal text, the form in which the last shown version is
 * stored, so that the two compare as strings.
 */
#include "app/base/runtime/TutorialVersion.h"

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/SettingNames.h"

namespace {

constexpr DWORD kShownVersionSize = 256;

}  // namespace

std::u16string GetTutorialVersionKey(IZemroCore& core) {
  // Zeroed first, so a status call that fills nothing in gives the key "0".
  EngineStatusRecord status{};
  core.GetStatus(reinterpret_cast<BYTE*>(&status), sizeof status);
  // Printed as a signed number: a word with its top bit set gives a negative key.
  return crt::FormatW(u"%d", static_cast<int32_t>(status.version));
}

bool IsTutorialShownForThisVersion(IZemroCore& core) {
  char16_t shown[kShownVersionSize] = {};
  if (core.GetPropertyString(settings_keys::kTutorialLastShownVersion, shown, kShownVersionSize) != ERROR_SUCCESS) {
    return false;
  }
  return GetTutorialVersionKey(core) == shown;
}
