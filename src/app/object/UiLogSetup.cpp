/*
 * Derives the UI log's path, size limit and level from two suite settings and hands them to the
 * log module. SetUpUiLog gathers the inputs; MakeUiLogSettings only converts them.
 */
#include "app/object/UiLogSetup.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/KnownFolders.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int64_t kBytesPerKilobyte = 1024;

std::u16string SuiteDataFolder() {
  char16_t common[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common) != S_OK) {
    return {};
  }
  return std::u16string(common) + u"\\ZEMRO Software\\Zemro";
}

}  // namespace

UiLogSettings MakeUiLogSettings(const std::u16string& dataFolder, int32_t debugLogging, int64_t logMaxKilobytes) {
  // A limit of 2048 kilobytes becomes 2048 * 1024 = 2097152 bytes. Debug logging of 0 gives
  // importantOnly = true; any other value gives false.
  return {dataFolder + u"\\log\\ZemroUI.log", static_cast<uint64_t>(logMaxKilobytes * kBytesPerKilobyte),
          debugLogging == 0};
}

DWORD SetUpUiLog() {
  // Unreadable values stay 0: the settings library is asked without defaults.
  int32_t debugLogging = 0;
  int64_t logMaxKilobytes = 0;
  kdw::settings::GetProperty(settings_keys::kDebugLogging, &debugLogging);
  kdw::settings::GetProperty(settings_keys::kLogMaxSize, &logMaxKilobytes);
  const UiLogSettings settings = MakeUiLogSettings(SuiteDataFolder(), debugLogging, logMaxKilobytes);
  return kdw::log::detail::AcquireLogModule()->SetupFile(settings.path, settings.maxBytes, settings.importantOnly);
}
