/*
 * Brings the logo file in line with the address in the settings. A refresh clears leftover
 * temporary files, then ends early when no address is set or when the remembered one matches and
 * the file exists; otherwise it downloads to a temporary file and renames that over the logo. The
 * remembered address is written before the transfer and put back when the old logo is kept.
 * Clearing leftovers relies on RunAlone, as a second refresh would lose its temporary file to it.
 */
#include "app/object/CustomLogoWorker.h"

#include <array>
#include <filesystem>
#include <regex>

#include "app/object/CustomLogoDownloads.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "fs/Paths.h"
#include "machine/WindowsPath.h"

namespace {

constexpr DWORD kCustomLogoAddressSize = 2048;
constexpr char16_t kRememberedAddress[] = u"CustomLogoUrl";
constexpr char16_t kDownloadPrefix[] = u"clg";

struct Text {
  bool read = false;
  std::u16string text;
};

// Takes either of the two readers below, so both kinds of string share the buffer handling. A
// failed read leaves the flag false, which tells it apart from a value that was read and is empty.
Text ReadText(DWORD (*read)(IZemroCore&, LPCWSTR, LPWSTR, DWORD), IZemroCore& core, LPCWSTR name) {
  std::array<char16_t, kCustomLogoAddressSize> text{};
  const bool ok = read(core, name, text.data(), kCustomLogoAddressSize) == ERROR_SUCCESS;
  // Ends the text even if the reader filled the whole buffer, so at most 2047 characters remain.
  text.back() = u'\0';
  return ok ? Text{true, text.data()} : Text{};
}

DWORD ReadSetting(IZemroCore& core, LPCWSTR name, LPWSTR buffer, DWORD size) {
  return core.GetPropertyString(name, buffer, size);
}

DWORD ReadUiString(IZemroCore& core, LPCWSTR name, LPWSTR buffer, DWORD size) {
  return core.GetUIString(name, buffer, size);
}

bool FileExists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// The names CreateDownloadFile gives and the download client's file beside them.
bool IsDownloadFileName(const std::u16string& name) {
  // The search by prefix alone would also find a file such as clgnotes.txt; this pattern accepts
  // clg1A2B.tmp and clg1A2B.tmp.download but not that one.
  static const std::regex kName("clg[0-9a-f]{1,4}\\.tmp(\\.download)?", std::regex::icase);
  return std::regex_match(crt::Utf16ToUtf8(name), kName);
}

void RemoveLeftDownloadFiles(const std::u16string& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + u"\\" + kDownloadPrefix + u"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsDownloadFileName(found.cFileName)) {
      DeleteFileW((folder + u"\\" + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A file of its own beside the logo, so that the rename stays on one volume.
std::u16string CreateDownloadFile(const std::u16string& logoPath) {
  std::array<char16_t, MAX_PATH> path{};
  // With 0 as the number, the call picks a free name and creates the file, so an empty file exists
  // from here on and has to be renamed or deleted.
  if (GetTempFileNameW(FolderOf(logoPath).c_str(), kDownloadPrefix, 0, path.data()) == 0) {
    return {};
  }
  return path.data();
}

DWORD DownloadInto(CustomLogoDownloads& downloads, const std::u16string& address, const std::u16string& file) {
  std::filesystem::path host;
  if (file.empty() || machine::MapWindowsPath(file, host) != ERROR_SUCCESS) {
    return ERROR_CANTWRITE;
  }
  return downloads.Download(crt::Utf16ToUtf8(address), host);
}

// An answer too large to be a logo, or a download the exit ended, says nothing against the logo in place.
bool KeepsTheLogo(DWORD status) { return status == ERROR_FILE_TOO_LARGE || status == ERROR_CANCELLED; }

DWORD Download(IZemroCore& core, CustomLogoDownloads& downloads, const std::u16string& address,
               const std::u16string& logoPath, const Text& remembered) {
  const std::u16string downloaded = CreateDownloadFile(logoPath);
  const DWORD status = DownloadInto(downloads, address, downloaded);
  // The rename is tried only after a complete download. If it fails, status is still
  // ERROR_SUCCESS, which the last line of this function turns into ERROR_CANTWRITE.
  if (status == ERROR_SUCCESS && MoveFileExW(downloaded.c_str(), logoPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return status;
  }
  DeleteFileW(downloaded.c_str());
  if (KeepsTheLogo(status)) {
    // So that the next refresh asks for this address again instead of taking the old logo for its own.
    core.SetUIString(kRememberedAddress, remembered.text.c_str());
    return status;
  }
  // With the logo gone, the next refresh fails its FileExists test and downloads again, although
  // the address is already remembered.
  DeleteFileW(logoPath.c_str());
  return status == ERROR_SUCCESS ? ERROR_CANTWRITE : status;
}

DWORD RefreshLogo(IZemroCore& core, CustomLogoDownloads& downloads, const std::u16string& logoPath) {
  RemoveLeftDownloadFiles(FolderOf(logoPath));
  const Text address = ReadText(ReadSetting, core, settings_keys::kCustomLogo);
  if (address.text.empty()) {
    DeleteFileW(logoPath.c_str());
    return 0;
  }
  const Text remembered = ReadText(ReadUiString, core, kRememberedAddress);
  if (remembered.read && remembered.text == address.text && FileExists(logoPath)) {
    return 0;
  }
  core.SetUIString(kRememberedAddress, address.text.c_str());
  return Download(core, downloads, address.text, logoPath, remembered);
}

}  // namespace

DWORD CustomLogoWorker(IZemroCore& core, const std::u16string& logoPath, CustomLogoDownloads& downloads,
                       const std::function<void()>& tellPages) {
  // This value stands when RunAlone refuses to run the refresh after Stop.
  DWORD status = ERROR_CANCELLED;
  downloads.RunAlone([&] { status = RefreshLogo(core, downloads, logoPath); });
  tellPages();
  return status;
}
