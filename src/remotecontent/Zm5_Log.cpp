/*
 * Appends time-stamped UTF-8 lines to the remote-content debug log. The path is settled once, when
 * the single object is made: the suite's log folder comes first, then the data folder named in the
 * registry. Without either the path stays empty and Write does nothing. Write prepares its line
 * outside the lock and holds the lock only while the file is open.
 */
#include "remotecontent/Zm5_Log.h"

#include <array>
#include <memory>
#include <type_traits>

#include "app/base/texts/LocalDateTimeText.h"
#include "crt/ErrorCodes.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Files.h"
#include "registry/Registry.h"
#include "remotecontent/CleanupTokenMask.h"
#include "suite/common/SuiteFolders.h"
#include "win32/KernelObject.h"

namespace {

// Lets a unique_ptr close the registry key on every way out of InitPath.
struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

std::u16string ReadDataFolder(HKEY key) {
  std::array<char16_t, MAX_PATH + 1> folder{};
  // In bytes, and one character less than the array holds, so a value stored without its ending
  // zero still ends at one the array was filled with.
  DWORD size = MAX_PATH * sizeof(char16_t);
  DWORD type = 0;
  // Other types, REG_EXPAND_SZ among them, count as no folder, since nothing here expands
  // variables.
  if (RegQueryValueExW(key, u"DataFolder", nullptr, &type, reinterpret_cast<BYTE*>(folder.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  return folder.data();
}

std::u16string LocalTimeText() {
  std::u16string text;
  if (JoinTwoStringsWithSpace(text, _time64(nullptr)) != ERROR_SUCCESS) {
    return u"unknown";
  }
  return text;
}

// The log is opened for each line, as other processes of the suite may read it in between.
void AppendToFile(const std::u16string& path, const std::string& line) {
  // OPEN_ALWAYS makes a missing file but not a missing folder; without the folder the line is
  // dropped.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

Zm5_Log& Zm5_Log::GetInstance() {
  // The initialiser of a function's static runs once even when several threads arrive together, so
  // no thread gets the object before its path is set.
  static Zm5_Log& instance = []() -> Zm5_Log& {
    auto* log = new Zm5_Log;
    log->InitPath();
    return *log;
  }();
  return instance;
}

LONG Zm5_Log::InitPath() {
  const std::u16string logFolder = fsGetZemroLogPath();
  if (!logFolder.empty()) {
    path_ = logFolder + u"\\ipm.log";
    return ERROR_SUCCESS;
  }
  path_.clear();
  HKEY opened = nullptr;
  const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZEMRO Software\\Zemro", 0, KEY_READ, &opened);
  if (status != ERROR_SUCCESS) {
    return status;
  }
  const UniqueKey key(opened);
  const std::u16string dataFolder = ReadDataFolder(key.get());
  if (!dataFolder.empty()) {
    path_ = dataFolder + u"\\log\\ipm.log";
  }
  // A missing DataFolder value is a success as well; only the empty path shows it.
  return ERROR_SUCCESS;
}

int Zm5_Log::Write(LPCWSTR text) {
  if (path_.empty()) {
    return 0;
  }
  // The time is taken before the lock, so lines of two threads may stand in the file in the
  // reverse order of their times.
  const std::string line = crt::Utf16ToUtf8(LocalTimeText() + u"  " + MaskCleanupToken(text)) + "\r\n";
  crt::MutexLock lock(writing_);
  AppendToFile(path_, line);
  return 0;
}

bool IsDebugLoggingEnabled(IZemroCore* core) {
  int32_t value = 0;
  // Evaluated left to right: a null core is never called, and the value counts only after a
  // successful read.
  return core != nullptr && core->GetPropertyInt(settings_keys::kDebugLogging, &value) == ERROR_SUCCESS && value != 0;
}
