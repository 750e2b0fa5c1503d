// The partner logo's refresh: the address the engine's settings give is downloaded on a worker thread into a
// file of its own beside the program and put in place of "CustomLogo" only once it arrived whole, so the
// window never shows a half-written logo. The windows hear of a new logo through a posted notification.

#include <array>
#include <string>

#include "app/object/Zm5_App.h"
#include "app/runtime/TaskPool.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Directories.h"
#include "fs/Paths.h"
#include "utilities/ModuleFolder.h"

namespace {

constexpr DWORD kCustomLogoAddressSize = 2048;
constexpr DWORD kHttpOk = 200;
constexpr WPARAM kCustomLogoEvent = 24;

std::u16string ReadCustomLogoAddress(IZemroCore& core) {
  std::array<char16_t, kCustomLogoAddressSize> address{};
  if (core.GetPropertyString(settings_keys::kCustomLogo, address.data(), kCustomLogoAddressSize) != ERROR_SUCCESS) {
    return {};
  }
  address.back() = u'\0';
  return address.data();
}

// The download's own file, made afresh in the program folder so that the rename stays on one volume.
std::u16string CreateDownloadFile() {
  std::array<char16_t, MAX_PATH> path{};
  if (GetTempFileNameW(GetModuleFolderPath(u"").c_str(), u"clg", 0, path.data()) == 0) {
    return {};
  }
  return path.data();
}

bool DownloadInto(IZemroCore& core, const std::u16string& address, const std::u16string& file) {
  DWORD status = 0;
  return core.DownloadFile(address.c_str(), file.c_str(), &status) == ERROR_SUCCESS &&
         (status == ERROR_SUCCESS || status == kHttpOk);
}

// True when a newly downloaded logo replaced the old one.
bool ReplaceCustomLogo(IZemroCore& core) {
  const std::u16string address = ReadCustomLogoAddress(core);
  if (address.empty()) {
    return false;
  }
  const std::u16string downloaded = CreateDownloadFile();
  if (downloaded.empty()) {
    return false;
  }
  if (DownloadInto(core, address, downloaded) &&
      MoveFileExW(downloaded.c_str(), GetModuleFolderPath(u"CustomLogo").c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  DeleteFileW(downloaded.c_str());
  return false;
}

}  // namespace

int Zm5_App::StartCustomLogoUpdate() {
  IZemroCore* core = Core();
  if (core == nullptr) {
    return 0;
  }
  PostWorkerTask(Tasks(), [this, core] {
    if (ReplaceCustomLogo(*core)) {
      BroadcastNotification(kCustomLogoEvent, 0);
    }
  });
  return 0;
}
