/*
 * Looks up the suite's folders in its installation registry key and builds temporary file names in
 * one of them. The path functions read the registry on each call and pass the answer through Keep,
 * which owns the text behind the returned pointers. A missing value therefore comes back as an
 * empty string, not as null.
 */
#include "suite/common/SuiteFolders.h"

#include <array>
#include <filesystem>
#include <map>
#include <mutex>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Paths.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "registry/Registry.h"

namespace {

constexpr char16_t kInstallationKey[] = u"Software\\ZEMRO Software\\Zemro";

std::u16string WithoutTrailingBackslash(std::u16string path) {
  while (!path.empty() && path.back() == u'\\') {
    path.pop_back();
  }
  return path;
}

// The texts handed out, one per kind, replaced only when the answer changed.
LPCWSTR Keep(const char* kind, std::u16string answer) {
  static std::mutex mutex;
  // Adding a kind does not move the other entries of a std::map, so pointers into them survive.
  static std::map<std::string, std::u16string> kept;
  std::lock_guard lock(mutex);
  std::u16string& slot = kept[kind];
  // Leaving an equal text untouched keeps pointers from earlier calls valid.
  if (slot != answer) {
    slot = std::move(answer);
  }
  return slot.c_str();
}

LPCWSTR DataSubfolder(const char* kind, const char16_t* name) {
  const std::u16string data = suite::common::InstallationValue(u"DataFolder");
  // An unknown data folder stays empty; joining regardless would give \Temp, a path on the current
  // drive.
  return Keep(kind, data.empty() ? data : data + u"\\" + name);
}

}  // namespace

LPCWSTR fsGetZemroProgramPath() { return Keep("program", suite::common::InstallationValue(u"ProgramFolder")); }

LPCWSTR fsGetZemroDataPath() { return Keep("data", suite::common::InstallationValue(u"DataFolder")); }

LPCWSTR fsGetZemroTempPath() { return DataSubfolder("temp", u"Temp"); }

LPCWSTR fsGetZemroSumpPath() { return DataSubfolder("sump", u"Chest"); }

LPCWSTR fsGetZemroLogPath() { return DataSubfolder("log", u"log"); }

DWORD fsGetZemroTempFileName(LPWSTR buffer, DWORD size) {
  // GetTempFileNameW takes no buffer size, so room for MAX_PATH characters is demanded up front.
  if (buffer == nullptr || size < MAX_PATH) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  const std::u16string folder = fsGetZemroTempPath();
  if (folder.empty()) {
    return ERROR_PATH_NOT_FOUND;
  }
  std::filesystem::path host;
  if (const DWORD mapped = machine::MapWindowsPath(folder, host); mapped != ERROR_SUCCESS) {
    return mapped;
  }
  std::error_code error;
  // The folder has to exist first, because GetTempFileNameW creates a file in it.
  std::filesystem::create_directories(host, error);
  if (error) {
    return ERROR_ACCESS_DENIED;
  }
  // The 0 makes the call pick an unused name and create an empty file under it, which reserves the
  // name.
  return GetTempFileNameW(folder.c_str(), u"zm", 0, buffer) != 0 ? ERROR_SUCCESS : GetLastError();
}

LPCWSTR GetProgramModulePath() {
  std::u16string program = modules::ProgramPath();
  const size_t separator = program.rfind(u'\\');
  // Cuts before the last backslash, so C:\Zemro\a.exe gives C:\Zemro.
  return Keep("module", separator == std::u16string::npos ? std::u16string() : program.substr(0, separator));
}

namespace suite::common {

std::u16string InstallationValue(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallationKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return {};
  }
  std::array<char16_t, MAX_PATH + 1> value{};
  DWORD type = 0;
  // Leaves one zeroed element as terminator: 260 characters, or 520 bytes, may be filled. A longer
  // value makes the query fail and counts as missing.
  DWORD bytes = static_cast<DWORD>((value.size() - 1) * sizeof(char16_t));
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes);
  RegCloseKey(key);
  // Only plain strings are accepted; a REG_EXPAND_SZ value is treated as missing.
  if (status != ERROR_SUCCESS || type != REG_SZ) {
    return {};
  }
  return WithoutTrailingBackslash(value.data());
}

}  // namespace suite::common

namespace kdw::root {

DWORD CStr::GetTempFile() {
  std::array<char16_t, MAX_PATH> path{};
  const DWORD status = fsGetZemroTempFileName(path.data(), static_cast<DWORD>(path.size()));
  // On failure the string keeps its former text.
  if (status == ERROR_SUCCESS) {
    text_ = path.data();
  }
  return status;
}

}  // namespace kdw::root
