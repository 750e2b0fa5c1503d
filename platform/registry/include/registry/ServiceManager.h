#pragma once

// The local service manager as far as the program asks it: which services exist. A service exists while its
// key is under HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services, as at home, so every process of a prefix
// knows the same set; ScopedService installs one for a test.

#include <string>

#include "crt/WinTypes.h"

struct ServiceHandleRecord;
using SC_HANDLE = ServiceHandleRecord*;

inline constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
inline constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;

// Only the local machine's active database: null with ERROR_INVALID_PARAMETER for another machine or database.
SC_HANDLE OpenSCManagerW(LPCWSTR machineName, LPCWSTR databaseName, DWORD access);
// Null with ERROR_SERVICE_DOES_NOT_EXIST for a service the machine does not have, ERROR_INVALID_HANDLE
// without a manager.
SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR serviceName, DWORD access);
BOOL CloseServiceHandle(SC_HANDLE handle);

namespace registry {

// Makes the service exist for its lifetime.
class ScopedService {
 public:
  explicit ScopedService(std::u16string name);
  ~ScopedService();
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  std::u16string name_;
};

}  // namespace registry
