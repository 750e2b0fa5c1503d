/*
 * Answers service queries from the registry: a service exists when a key of its name can be opened
 * under the Services key of HKEY_LOCAL_MACHINE. OpenSCManagerW yields a record with an empty name,
 * which OpenServiceW demands as its manager, and CloseServiceHandle frees either kind.
 * ScopedService makes such a key and deletes it again when destroyed.
 */
#include "registry/ServiceManager.h"

#include <string_view>
#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "registry/Registry.h"

struct ServiceHandleRecord {
  std::u16string serviceName;  // empty for the manager itself
};

namespace {

constexpr char16_t kServicesKey[] = u"System\\CurrentControlSet\\Services\\";

// An empty name is refused, so no service record can look like the manager's.
bool ServiceExists(const std::u16string& name) {
  HKEY key = nullptr;
  // A key below a service's key is none.
  if (name.empty() || name.find(u'\\') != std::u16string::npos ||
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kServicesKey + name).c_str(), 0, KEY_READ, &key) != 0) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

}  // namespace

SC_HANDLE OpenSCManagerW(LPCWSTR machineName, LPCWSTR databaseName, DWORD) {
  const bool local = machineName == nullptr || machineName[0] == u'\0';
  const bool active = databaseName == nullptr || std::u16string_view(databaseName) == u"ServicesActive";
  if (!local || !active) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, nullptr);
  }
  return new ServiceHandleRecord{};
}

SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR serviceName, DWORD) {
  if (manager == nullptr || !manager->serviceName.empty()) {
    return crt::FailWith(ERROR_INVALID_HANDLE, nullptr);
  }
  const std::u16string name = serviceName != nullptr ? serviceName : u"";
  if (!ServiceExists(name)) {
    return crt::FailWith(ERROR_SERVICE_DOES_NOT_EXIST, nullptr);
  }
  return new ServiceHandleRecord{name};
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Handles are owned by the caller, who must close each exactly once and not use it afterwards.
  delete handle;
  return TRUE;
}

namespace registry {

ScopedService::ScopedService(std::u16string name) : name_(std::move(name)) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kServicesKey + name_).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == 0) {
    RegCloseKey(key);
  }
}

// RegDeleteKeyW refuses a key with subkeys, so anything made below the service's key has to go
// first.
ScopedService::~ScopedService() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kServicesKey + name_).c_str()); }

}  // namespace registry
