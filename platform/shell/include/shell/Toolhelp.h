#pragma once

// Process snapshots: the processes a test declared, then this process (under the program's image name),
// then the other live processes of the same prefix started through CreateProcessW or ShellExecuteExW.

#include <string>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"

inline constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;

struct PROCESSENTRY32W {
  DWORD dwSize = sizeof(PROCESSENTRY32W);
  DWORD cntUsage = 0;
  DWORD th32ProcessID = 0;
  ULONG_PTR th32DefaultHeapID = 0;
  DWORD th32ModuleID = 0;
  DWORD cntThreads = 0;
  DWORD th32ParentProcessID = 0;
  LONG pcPriClassBase = 0;
  DWORD dwFlags = 0;
  WCHAR szExeFile[260] = {};
};
using LPPROCESSENTRY32W = PROCESSENTRY32W*;

// Only TH32CS_SNAPPROCESS is served; anything else fails with ERROR_INVALID_PARAMETER.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);

namespace shell {

struct SimulatedProcess {
  SimulatedProcess() = default;
  SimulatedProcess(DWORD id, DWORD parentId, std::u16string exe, std::u16string image = {})
      : processId(id), parentProcessId(parentId), exeFile(std::move(exe)), imagePath(std::move(image)) {}

  DWORD processId = 0;
  DWORD parentProcessId = 0;
  std::u16string exeFile;
  std::u16string imagePath;  // the full Windows path OpenProcess and GetModuleFileNameExW answer
};

// Replaces the declared processes; an empty list removes them.
void SetSimulatedProcesses(std::vector<SimulatedProcess> processes);
std::vector<SimulatedProcess> SimulatedProcesses();

}  // namespace shell
