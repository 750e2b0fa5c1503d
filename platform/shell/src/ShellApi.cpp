/*
 * Answers ShellExecute calls and keeps a list of them for later inspection. By default nothing is
 * started: Execute returns an already finished ProcessObject with a configurable exit code, while
 * real launches and failing URLs are switched on through the setters. ShellExecuteExW builds the
 * call, executes it, records it and then fills in the caller's structure; ShellExecuteW is a thin
 * layer over it. One mutex guards the call list and the switches.
 */
#include <mutex>

#include "ProcessLauncher.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "shell/CommandLine.h"
#include "shell/Shell.h"

namespace {

std::mutex g_mutex;
std::vector<shell::ShellExecuteCall> g_calls;
bool g_launches = false;
DWORD g_recordedExitCode = 0;
bool g_urlOpenFails = false;

std::u16string Text(LPCWSTR text) {
  return text == nullptr ? std::u16string() : std::u16string(text, crt::WideLength(text));
}

bool IsUrl(const std::u16string& file) {
  const size_t colon = file.find(u':');
  return colon != std::u16string::npos && colon > 1;
}

int ShellErrorOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND:
      return SE_ERR_PNF;
    default:
      return SE_ERR_ACCESSDENIED;
  }
}

void Record(shell::ShellExecuteCall call) {
  std::lock_guard lock(g_mutex);
  g_calls.push_back(std::move(call));
}

// Starts the program when the test asked for real launches and the file is no URL; otherwise the program
// counts as started and already ended.
std::shared_ptr<shell::ProcessObject> Execute(shell::ShellExecuteCall& call, DWORD& error) {
  bool launches = false;
  bool urlOpenFails = false;
  DWORD recordedExitCode = 0;
  {
    // The settings are copied out so that the launch below runs without the lock.
    std::lock_guard lock(g_mutex);
    launches = g_launches;
    urlOpenFails = g_urlOpenFails;
    recordedExitCode = g_recordedExitCode;
  }
  error = ERROR_SUCCESS;
  if (call.file.empty()) {
    error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  if (urlOpenFails && IsUrl(call.file)) {
    error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  if (!launches || IsUrl(call.file)) {
    return shell::ProcessObject::Finished(recordedExitCode);
  }
  // The fields are filled by position. The two empty ones are the command line and the desktop, so
  // the child starts on the calling thread's desktop.
  shell::LaunchRequest request{
      call.file, shell::SplitArguments(call.parameters), call.directory, {}, {}, call.verb == u"runas"};
  auto process = shell::Launch(request, error);
  call.launched = process != nullptr;
  return process;
}

}  // namespace

namespace shell {

std::vector<ShellExecuteCall> RecordedShellExecutes() {
  std::lock_guard lock(g_mutex);
  return g_calls;
}

void ClearRecordedShellExecutes() {
  std::lock_guard lock(g_mutex);
  g_calls.clear();
}

void SetShellExecuteLaunches(bool launches) {
  std::lock_guard lock(g_mutex);
  g_launches = launches;
}

void SetRecordedExitCode(DWORD exitCode) {
  std::lock_guard lock(g_mutex);
  g_recordedExitCode = exitCode;
}

void SetUrlOpenFails(bool fails) {
  std::lock_guard lock(g_mutex);
  g_urlOpenFails = fails;
}

}  // namespace shell

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info) {
  if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The `false` is the launched flag, which Execute sets after a real launch. lpClass is read just
  // when its mask bit says it is filled in.
  shell::ShellExecuteCall call{info->hwnd,
                               Text(info->lpVerb),
                               Text(info->lpFile),
                               Text(info->lpParameters),
                               Text(info->lpDirectory),
                               info->nShow,
                               info->fMask,
                               false,
                               (info->fMask & SEE_MASK_CLASSNAME) != 0 ? Text(info->lpClass) : std::u16string()};
  DWORD error = ERROR_SUCCESS;
  auto process = Execute(call, error);
  // Recorded after Execute so that the entry holds the launched flag; failed calls are recorded
  // too.
  Record(call);
  info->hProcess = nullptr;
  if (!process) {
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(ShellErrorOf(error)));
    SetLastError(error);
    return FALSE;
  }
  // Callers of ShellExecute take a value above 32 as success, and the SE_ERR_ codes lie below
  // that.
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
  // Without this flag the caller gets no handle and has nothing to close.
  if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0) {
    info->hProcess = win32::InsertHandle(std::move(process));
  }
  return TRUE;
}

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show) {
  // cbSize and fMask keep the values the structure starts with; ShellExecuteExW refuses the call
  // unless cbSize matches.
  SHELLEXECUTEINFOW info;
  info.hwnd = owner;
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.lpDirectory = directory;
  info.nShow = show;
  ShellExecuteExW(&info);
  return info.hInstApp;
}
