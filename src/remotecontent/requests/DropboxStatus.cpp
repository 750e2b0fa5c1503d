/*
 * Works out one status number from the registry, the offer records and a few files.
 * GetDropboxStatus first checks that the recorded install folder really exists; only then does
 * InstalledStatus consult the offer records, and IsUsed the user's application data. Without the
 * folder, just the all-users desktop is searched for the installer. Nothing is cached, so each
 * call repeats the probes.
 */
#include "remotecontent/requests/DropboxStatus.h"

#include <array>
#include <optional>
#include <string>

#include "engine/ProductEnvironment.h"
#include "engine/RegistryReaders.h"
#include "fs/Files.h"
#include "fs/KnownFolders.h"
#include "remotecontent/services/FileExists.h"
#include "tools/offering/ProductManager.h"
#include "win32/Event.h"

namespace {

// AddProbeParameters sends these numbers unchanged as p_dbs, so they must keep their values.
constexpr int32_t kNotInstalled = 0;
constexpr int32_t kInstalledThroughOffer = 1;
constexpr int32_t kUsedAfterOffer = 2;
constexpr int32_t kInstalledElsewhere = 3;
constexpr int32_t kInstallerOnDesktop = 4;

std::optional<std::u16string> InstallPath() {
  // View 0 is the process's own registry view; the explicit 32-bit and 64-bit views follow, and
  // the first that yields the value wins.
  for (const REGSAM view : std::array<REGSAM, 3>{0, KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    std::u16string path;
    if (RegReadString(HKEY_CURRENT_USER, u"Software\\Dropbox", u"InstallPath", path, view)) {
      return path;
    }
  }
  return std::nullopt;
}

bool IsFolderPresent(const std::u16string& path) {
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. Sharing everything keeps
  // the probe from blocking others who read, write or delete there.
  HANDLE folder = CreateFileW(path.c_str(), SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(folder);
  return true;
}

bool IsUsed() {
  std::u16string appData;
  if (!RegReadString(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     u"AppData", appData, KEY_WOW64_32KEY)) {
    return false;
  }
  return FileExists(appData + u"\\Dropbox\\filecache.dbx") || FileExists(appData + u"\\Dropbox\\info.json");
}

// Runs only once the folder is known to exist, so a step that fails falls back to 3, not 0. The
// install result is asked for only after LoadOffers has succeeded and an attempt is on record; 0
// there counts as installed.
int32_t InstalledStatus() {
  ProductEnvironment environment;
  if (!environment.Load()) {
    return kInstalledElsewhere;
  }
  const std::shared_ptr<kdw::offering::ProductManager> offers = kdw::offering::CreateProductManager();
  if (offers == nullptr) {
    return kInstalledElsewhere;
  }
  offers->SetToolFolder(environment.setupFolder);
  if (!offers->GetProduct(kdw::offering::kCloudStorageProduct)) {
    return kInstalledElsewhere;
  }
  const std::shared_ptr<kdw::offering::Product> dropbox = offers->FindProduct(kdw::offering::kCloudStorageProduct);
  if (!offers->LoadOffers(environment.setupFolder) || !dropbox->InstallTried() || dropbox->InstallResult() != 0) {
    return kInstalledElsewhere;
  }
  return IsUsed() ? kUsedAfterOffer : kInstalledThroughOffer;
}

bool IsInstallerOnDesktop() {
  std::array<char16_t, MAX_PATH> desktop{};
  // FALSE means the folder is not created when it is missing.
  if (!SHGetSpecialFolderPathW(nullptr, desktop.data(), CSIDL_COMMON_DESKTOPDIRECTORY, FALSE)) {
    return false;
  }
  return FileExists(std::u16string(desktop.data()) + u"\\DropboxInstallerZemro.exe");
}

}  // namespace

int32_t GetDropboxStatus() {
  if (const std::optional<std::u16string> path = InstallPath(); path && IsFolderPresent(*path)) {
    return InstalledStatus();
  }
  return IsInstallerOnDesktop() ? kInstallerOnDesktop : kNotInstalled;
}
