#include "remotecontent/Zm5_Log.h"

#include <array>
#include <memory>
#include <type_traits>

#include "crt/ErrorCodes.h"
#include "registry/Registry.h"
#include "suite/common/SuiteFolders.h"

namespace {

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

std::u16string ReadDataFolder(HKEY key) {
  std::array<char16_t, MAX_PATH + 1> folder{};
  DWORD size = MAX_PATH * sizeof(char16_t);
  DWORD type = 0;
  if (RegQueryValueExW(key, u"DataFolder", nullptr, &type, reinterpret_cast<BYTE*>(folder.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  return folder.data();
}

}  // namespace

Zm5_Log& Zm5_Log::GetInstance() {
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
  return ERROR_SUCCESS;
}
