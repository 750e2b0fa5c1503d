/*
 * Starts the installer as a plain child process or elevated through the shell, and can wait for
 * its exit code. A group change loads the installation state, writes the wanted changes to an ini
 * file in the data folder, runs the elevated installer with one option and deletes the file. The
 * wait has to end before that deletion, because the file is the installer's input. The waits have
 * no time limit and block the calling thread.
 */
#include "engine/InstallerRuns.h"

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "engine/IniFile.h"
#include "engine/PathHelpers.h"
#include "engine/VerediState.h"
#include "fs/Directories.h"
#include "remotecontent/services/FileExists.h"
#include "shell/Processes.h"
#include "shell/Shell.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"
#include "win32/UniqueHandle.h"
#include "win32/Waits.h"
#include "win32/WindowStyles.h"

namespace kdw::veredi {
namespace {

constexpr const char16_t* kGroupsFile = u"log\\InstallGroups.ini";
constexpr const char16_t* kChangeGroupsOption = u"change_groups";
// The pause comes before every attempt but the first, so a file that stays locked costs at most 9
// x 200 ms = 1.8 seconds.
constexpr int kRemoveAttempts = 10;
constexpr DWORD kRemoveRetryMilliseconds = 200;

DWORD WaitForExitCode(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process, &exitCode);
  return exitCode;
}

void RemoveGroupsFile(const std::u16string& path) {
  for (int attempt = 0; attempt < kRemoveAttempts && FileExists(path); ++attempt) {
    if (attempt > 0) {
      Sleep(kRemoveRetryMilliseconds);
    }
    // DeleteFileW refuses a read-only file, so the attributes are reset first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(path.c_str())) {
      return;
    }
  }
}

bool SaveGroupsFile(const std::vector<GroupChange>& changes, const std::u16string& path) {
  IniFile file;
  IniSection& groups = file.GetSection(u"Groups");
  for (const GroupChange& change : changes) {
    // The group name is the ini key, so a change without a name is left out.
    if (!change.group.empty()) {
      groups.SetValue(change.group, change.install ? u"1" : u"0");
    }
  }
  return file.Save(path);
}

}  // namespace

bool RunInstaller(const State& state, DWORD* exitCode) {
  InstallerCommandLine commandLine;
  commandLine.programPath = state.installerProgram;
  // CreateProcessW may write into its command line, hence the non-const string. With no separate
  // application name it takes the program from the first token, which Build quotes so that a path
  // with spaces stays whole.
  std::u16string line = commandLine.Build();
  STARTUPINFOW startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | NORMAL_PRIORITY_CLASS, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  const win32::UniqueHandle processHandle(process.hProcess);
  const win32::UniqueHandle threadHandle(process.hThread);
  // The process was created suspended so that it has the right to take the foreground before its
  // first instruction runs.
  AllowSetForegroundWindow(process.dwProcessId);
  ResumeThread(threadHandle.get());
  if (exitCode != nullptr) {
    *exitCode = WaitForExitCode(processHandle.get());
  }
  return true;
}

bool RunInstallerElevated(const State& state, const InstallerCommandLine& commandLine, HWND owner, DWORD& exitCode) {
  // The shell structure keeps bare pointers, so this string must live until ShellExecuteExW
  // returns.
  const std::u16string parameters = commandLine.Build();
  SHELLEXECUTEINFOW info;
  // Without this flag the shell hands back no process handle, and there would be nothing to wait
  // on.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner;
  // Every system the suite supports has the elevation prompt, so the verb is always "runas".
  info.lpVerb = u"runas";
  info.lpFile = state.installerProgram.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = state.setupFolder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    return false;
  }
  // The shell can succeed without giving a process; the caller's exit code then stays as it was.
  // The temporary handle lives to the end of the statement, so it is closed after the wait.
  if (info.hProcess != nullptr) {
    exitCode = WaitForExitCode(win32::UniqueHandle(info.hProcess).get());
  }
  return true;
}

bool ChangeInstallGroups(const std::vector<GroupChange>& changes, HWND owner, DWORD& exitCode) {
  exitCode = 0;
  State state;
  if (!state.Load()) {
    return false;
  }
  const std::u16string path = PathCombine(state.dataFolder, kGroupsFile);
  RemoveGroupsFile(path);
  if (!SaveGroupsFile(changes, path)) {
    // The cleanup makes system calls that can overwrite the last error, so the save error is kept
    // aside and put back.
    const DWORD saveError = GetLastError();
    RemoveGroupsFile(path);
    SetLastError(saveError);
    return false;
  }
  // The program path stays empty here, since RunInstallerElevated names the program separately and
  // the line holds parameters alone.
  InstallerCommandLine commandLine;
  commandLine.options[kChangeGroupsOption] = u"";
  const bool started = RunInstallerElevated(state, commandLine, owner, exitCode);
  RemoveGroupsFile(path);
  return started;
}

}  // namespace kdw::veredi
