/*
 * Starts processes and reads their exit codes and ids for Win32 callers. CreateProcessW turns its
 * raw arguments into a LaunchRequest, hands it to shell::Launch and puts the resulting
 * ProcessObject into the handle table. The query calls look that object up again by handle and
 * fail with ERROR_INVALID_HANDLE when there is no ProcessObject behind it.
 */
#include "ProcessLauncher.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "shell/CommandLine.h"
#include "shell/Processes.h"

namespace {

std::u16string_view Text(LPCWSTR text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text, crt::WideLength(text));
}

}  // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
  if (processInformation == nullptr || (Text(applicationName).empty() && Text(commandLine).empty())) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  }
  shell::SplitCommand split = shell::SplitCommandLine(Text(commandLine));
  shell::LaunchRequest request;
  // A given application name wins over the program split from the command line; the arguments come
  // from the command line either way.
  request.program = Text(applicationName).empty() ? split.program : std::u16string(Text(applicationName));
  request.arguments = std::move(split.arguments);
  request.directory = Text(currentDirectory);
  request.commandLine = Text(commandLine);
  const LPCWSTR desktop = startupInfo != nullptr ? startupInfo->lpDesktop : nullptr;
  request.desktop = Text(desktop);
  DWORD error = ERROR_SUCCESS;
  auto process = shell::Launch(request, error);
  if (!process) {
    return crt::FailWith(error, FALSE);
  }
  processInformation->dwProcessId = static_cast<DWORD>(process->Pid());
  processInformation->dwThreadId = static_cast<DWORD>(process->Pid());
  // Both handles stand for the same ProcessObject, so the thread handle is signalled when the
  // process ends. The copy has to go in first, since the next line moves the pointer away.
  processInformation->hThread = win32::InsertHandle(process);
  processInformation->hProcess = win32::InsertHandle(std::move(process));
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
  auto process = win32::FindHandleAs<shell::ProcessObject>(handle);
  if (!process || exitCode == nullptr) {
    return crt::FailWith(ERROR_INVALID_HANDLE, FALSE);
  }
  *exitCode = process->ExitCode();
  return TRUE;
}

DWORD GetProcessId(HANDLE handle) {
  auto process = win32::FindHandleAs<shell::ProcessObject>(handle);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(process->Pid());
}
