/*
 * Reads the tray icon settings through the engine and turns an unsigned number into text.
 */
#include "app/base/runtime/AppSettingsReaders.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "pages/services/UnsignedToWString.h"

namespace {

int32_t ReadIntOrZero(IZemroCore& core, const char16_t* url) {
  int32_t value = 0;
  // The return code decides, so whatever a failed read may have left in `value` is not passed on.
  return core.GetPropertyInt(url, &value) == ERROR_SUCCESS ? value : 0;
}

}  // namespace

void GetTrayIconSettings(IZemroCore* core, TrayIconSettings& settings) {
  settings = {};
  if (core == nullptr) {
    return;
  }
  settings.animateIcon = ReadIntOrZero(*core, settings_keys::kAnimateTrayIcon);
  settings.showTaskbarIcon = ReadIntOrZero(*core, settings_keys::kShowTaskbarIcon);
}

void UIntToWString(std::u16string& text, DWORD value) { text = UnsignedToWString(value); }
