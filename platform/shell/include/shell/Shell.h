#pragma once

// ShellExecuteW and ShellExecuteExW. Every call is recorded. URLs are never opened. A file is started
// only when a test enabled launching and the file is a program inside the prefix; otherwise the call
// succeeds as if the program ran and ended at once with the exit code the test set (0 by default), so
// callers that wait for the process go on.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

inline constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
// lpClass names the file class that opens the file, whatever its extension.
inline constexpr ULONG SEE_MASK_CLASSNAME = 0x00000001;
inline constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
inline constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_PNF = 3;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;

struct SHELLEXECUTEINFOW {
  DWORD cbSize = sizeof(SHELLEXECUTEINFOW);
  ULONG fMask = 0;
  HWND hwnd = nullptr;
  LPCWSTR lpVerb = nullptr;
  LPCWSTR lpFile = nullptr;
  LPCWSTR lpParameters = nullptr;
  LPCWSTR lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = nullptr;
  void* lpIDList = nullptr;
  LPCWSTR lpClass = nullptr;
  HKEY hkeyClass = nullptr;
  DWORD dwHotKey = 0;
  HANDLE hIcon = nullptr;
  HANDLE hProcess = nullptr;
};
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;

// Answers a value above 32 on success, an SE_ERR_ code otherwise.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show);
BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info);

namespace shell {

struct ShellExecuteCall {
  HWND owner = nullptr;
  std::u16string verb;
  std::u16string file;
  std::u16string parameters;
  std::u16string directory;
  int show = 0;
  ULONG mask = 0;
  bool launched = false;
  // Given with SEE_MASK_CLASSNAME; empty otherwise.
  std::u16string fileClass;
};

std::vector<ShellExecuteCall> RecordedShellExecutes();
void ClearRecordedShellExecutes();
// Off by default.
void SetShellExecuteLaunches(bool launches);
// The exit code of the programs that are recorded but not started.
void SetRecordedExitCode(DWORD exitCode);
// Off by default: URLs open. On, opening a URL fails (SE_ERR_FNF), as when no browser is there to take it.
void SetUrlOpenFails(bool fails);

}  // namespace shell
