#include <array>

#include "app/object/BrowserAddresses.h"
#include "app/object/Zm5_App.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "remotecontent/RemoteContentLog.h"
#include "suite/common/SuiteFolders.h"

namespace {

// What the engine hands back for a UI value: at most 250 characters with their terminator.
constexpr size_t kUiValueCharacters = 250;
constexpr char16_t kProgramDataFolder[] = u"\\ZEMRO Software\\Zemro";
constexpr WORD kEnglish = 1033;
constexpr int32_t kLargestLanguageId = 0xFFFF;

}  // namespace

void Zm5_App::OpenUrl(const std::u16string& url) { OpenInUsersBrowser(*this, url, true); }

void Zm5_App::WriteRemoteContentLog(LPCWSTR text) { writeRemoteContentLog(text); }

bool Zm5_App::GetUiValueText(LPCWSTR name, std::u16string* out) {
  if (name == nullptr) {
    return false;
  }
  std::array<char16_t, kUiValueCharacters> value{};
  LoadUiValue(name, value.data(), static_cast<DWORD>(value.size() * sizeof(char16_t)));
  // The engine may fill the whole buffer: the text ends at its last character at the latest.
  value.back() = u'\0';
  if (value.front() == u'\0') {
    return false;
  }
  if (out != nullptr) {
    *out = value.data();
  }
  return true;
}

// A machine without the installation's record still has the program's own folder, where it was started from.
std::u16string Zm5_App::GetProgramFolder() {
  const std::u16string installed = fsGetZemroProgramPath();
  return installed.empty() ? UIApp::GetProgramFolder() : installed;
}

std::u16string Zm5_App::GetAppDataFolder() {
  const std::u16string userFolder = UIApp::GetAppDataFolder();
  return userFolder.empty() ? userFolder : userFolder + kProgramDataFolder;
}

WORD Zm5_App::GetUILanguage() {
  int32_t language = 0;
  IZemroCore* core = Core();
  if (core == nullptr || core->GetPropertyInt(settings_keys::kUiLanguage, &language) != 0 || language <= 0 ||
      language > kLargestLanguageId) {
    return kEnglish;
  }
  return static_cast<WORD>(language);
}
