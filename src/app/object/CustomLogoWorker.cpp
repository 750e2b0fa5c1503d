#include "app/object/CustomLogoWorker.h"

#include <array>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "fs/Paths.h"

namespace {

constexpr DWORD kCustomLogoAddressSize = 2048;
constexpr DWORD kHttpOk = 200;
constexpr char16_t kRememberedAddress[] = u"CustomLogoUrl";

std::u16string ReadText(DWORD (*read)(IZemroCore&, LPCWSTR, LPWSTR, DWORD), IZemroCore& core, LPCWSTR name, bool& ok) {
  std::array<char16_t, kCustomLogoAddressSize> text{};
  ok = read(core, name, text.data(), kCustomLogoAddressSize) == ERROR_SUCCESS;
  text.back() = u'\0';
  return ok ? std::u16string(text.data()) : std::u16string();
}

DWORD ReadSetting(IZemroCore& core, LPCWSTR name, LPWSTR buffer, DWORD size) {
  return core.GetPropertyString(name, buffer, size);
}

DWORD ReadUiString(IZemroCore& core, LPCWSTR name, LPWSTR buffer, DWORD size) {
  return core.GetUIString(name, buffer, size);
}

bool FileExists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsLogoInPlace(IZemroCore& core, const std::u16string& address, const std::u16string& logoPath) {
  bool read = false;
  const std::u16string remembered = ReadText(ReadUiString, core, kRememberedAddress, read);
  return read && remembered == address && FileExists(logoPath);
}

std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// A file of its own beside the logo, so that the rename stays on one volume.
std::u16string CreateDownloadFile(const std::u16string& logoPath) {
  std::array<char16_t, MAX_PATH> path{};
  if (GetTempFileNameW(FolderOf(logoPath).c_str(), u"clg", 0, path.data()) == 0) {
    return {};
  }
  return path.data();
}

// A call that failed counts as its status.
DWORD DownloadStatus(IZemroCore& core, const std::u16string& address, const std::u16string& file) {
  DWORD status = ERROR_CANTWRITE;
  const DWORD answer = core.DownloadFile(address.c_str(), file.c_str(), &status);
  return answer != ERROR_SUCCESS ? answer : status;
}

DWORD Download(IZemroCore& core, const std::u16string& address, const std::u16string& logoPath) {
  const std::u16string downloaded = CreateDownloadFile(logoPath);
  const DWORD status = downloaded.empty() ? ERROR_CANTWRITE : DownloadStatus(core, address, downloaded);
  const bool arrived = status == ERROR_SUCCESS || status == kHttpOk;
  if (arrived && MoveFileExW(downloaded.c_str(), logoPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return status;
  }
  DeleteFileW(downloaded.c_str());
  DeleteFileW(logoPath.c_str());
  return arrived ? ERROR_CANTWRITE : status;
}

DWORD RefreshLogo(IZemroCore& core, const std::u16string& logoPath) {
  bool read = false;
  const std::u16string address = ReadText(ReadSetting, core, settings_keys::kCustomLogo, read);
  if (address.empty()) {
    DeleteFileW(logoPath.c_str());
    return 0;
  }
  if (IsLogoInPlace(core, address, logoPath)) {
    return 0;
  }
  core.SetUIString(kRememberedAddress, address.c_str());
  return Download(core, address, logoPath);
}

}  // namespace

DWORD CustomLogoWorker(IZemroCore& core, const std::u16string& logoPath, const std::function<void()>& tellPages) {
  const DWORD status = RefreshLogo(core, logoPath);
  tellPages();
  return status;
}
