/*
 * Answers where the Windows, system and shell folders of the simulated machine lie, from one fixed
 * table and a few constants. SHGetFolderPathW looks an id up in the table, creates the folder on
 * the host when the id carries the create flag, and copies the path out. SHGetSpecialFolderPathW
 * only repacks its arguments for that function, while the Windows and system directory functions
 * bypass the table and share CopyFolder.
 */
#include "fs/KnownFolders.h"

#include <map>

#include "FsSupport.h"
#include "MachineFolders.h"
#include "crt/ErrorCodes.h"
#include "fs/Files.h"
#include "machine/WindowsPath.h"

namespace {

// Creates the folder with its missing parents. Success is judged by the error code, because
// create_directories also returns false when the folder already exists.
bool CreateFolder(const std::u16string& windowsPath) {
  std::filesystem::path host;
  if (machine::MapWindowsPath(windowsPath, host) != ERROR_SUCCESS) {
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(host, error);
  return !error;
}

// Built on the first call and shared afterwards. Initialization of a function-local static is
// thread-safe and the map is const, so lookups need no lock.
const std::map<int, std::u16string>& FolderPaths() {
  static const std::map<int, std::u16string> paths = [] {
    const std::u16string user = fs::kUserProfile;
    const std::u16string roaming = fs::kRoamingAppData;
    const std::u16string startMenu = roaming + u"\\Microsoft\\Windows\\Start Menu";
    const std::u16string commonStartMenu = std::u16string(fs::kProgramData) + u"\\Microsoft\\Windows\\Start Menu";
    const std::u16string local = fs::kLocalAppData;
    return std::map<int, std::u16string>{
        {CSIDL_DESKTOP, user + u"\\Desktop"},
        {CSIDL_DESKTOPDIRECTORY, user + u"\\Desktop"},
        {CSIDL_PROGRAMS, startMenu + u"\\Programs"},
        {CSIDL_PERSONAL, user + u"\\Documents"},
        {CSIDL_FAVORITES, user + u"\\Favorites"},
        {CSIDL_STARTUP, startMenu + u"\\Programs\\Startup"},
        {CSIDL_RECENT, roaming + u"\\Microsoft\\Windows\\Recent"},
        {CSIDL_STARTMENU, startMenu},
        {CSIDL_MYMUSIC, user + u"\\Music"},
        {CSIDL_MYVIDEO, user + u"\\Videos"},
        {CSIDL_MYPICTURES, user + u"\\Pictures"},
        {CSIDL_FONTS, std::u16string(fs::kWindows) + u"\\Fonts"},
        {CSIDL_COMMON_STARTMENU, commonStartMenu},
        {CSIDL_COMMON_PROGRAMS, commonStartMenu + u"\\Programs"},
        {CSIDL_COMMON_STARTUP, commonStartMenu + u"\\Programs\\Startup"},
        {CSIDL_COMMON_DESKTOPDIRECTORY, std::u16string(fs::kPublic) + u"\\Desktop"},
        {CSIDL_COMMON_DOCUMENTS, std::u16string(fs::kPublic) + u"\\Documents"},
        {CSIDL_APPDATA, roaming},
        {CSIDL_LOCAL_APPDATA, local},
        {CSIDL_INTERNET_CACHE, local + u"\\Microsoft\\Windows\\INetCache"},
        {CSIDL_COOKIES, roaming + u"\\Microsoft\\Windows\\Cookies"},
        {CSIDL_HISTORY, local + u"\\Microsoft\\Windows\\History"},
        {CSIDL_COMMON_APPDATA, fs::kProgramData},
        {CSIDL_WINDOWS, fs::kWindows},
        {CSIDL_SYSTEM, std::u16string(fs::kWindows) + u"\\System32"},
        {CSIDL_SYSTEMX86, std::u16string(fs::kWindows) + u"\\SysWOW64"},
        {CSIDL_PROGRAM_FILES, fs::kProgramFiles},
        {CSIDL_PROGRAM_FILESX86, fs::kProgramFilesX86},
        {CSIDL_PROGRAM_FILES_COMMON, std::u16string(fs::kProgramFiles) + u"\\Common Files"},
        {CSIDL_PROGRAM_FILES_COMMONX86, std::u16string(fs::kProgramFilesX86) + u"\\Common Files"},
        {CSIDL_PROFILE, user},
    };
  }();
  return paths;
}

// Answers the length without the terminator after copying, but the size with it when the buffer is
// null or too small. For C:\Windows, 10 characters, a size of 10 copies nothing and answers 11,
// while 11 copies and answers 10.
UINT CopyFolder(std::u16string_view folder, LPWSTR buffer, UINT size) {
  if (buffer == nullptr || size <= folder.size()) {
    return static_cast<UINT>(folder.size() + 1);
  }
  folder.copy(buffer, folder.size());
  buffer[folder.size()] = u'\0';
  return static_cast<UINT>(folder.size());
}

}  // namespace

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return CopyFolder(fs::kWindows, buffer, size); }

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return CopyFolder(std::u16string(fs::kWindows) + u"\\system32", buffer, size);
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (path == nullptr) {
    return E_INVALIDARG;
  }
  // The create flag travels in the same integer as the folder id, so it is masked off before the
  // lookup.
  auto found = FolderPaths().find(folder & ~CSIDL_FLAG_CREATE);
  if (found == FolderPaths().end()) {
    path[0] = u'\0';
    return E_INVALIDARG;
  }
  if ((folder & CSIDL_FLAG_CREATE) != 0 && !CreateFolder(found->second)) {
    path[0] = u'\0';
    return E_FAIL;
  }
  // No size is passed in, so the caller's buffer must hold MAX_PATH characters.
  fs::CopyTextOut(found->second, path, MAX_PATH);
  return S_OK;
}

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create) {
  return SUCCEEDED(
             SHGetFolderPathW(owner, folder | (create ? CSIDL_FLAG_CREATE : 0), nullptr, SHGFP_TYPE_CURRENT, path))
             ? TRUE
             : FALSE;
}
