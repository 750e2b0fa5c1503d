/*
 * Joins program and arguments into one command line for CreateProcessW and waits for the exit code
 * only when the caller gives a place for it.
 */
#include "tools/offering/LaunchProcess.h"

#include "crt/Clock.h"
#include "crt/LastError.h"
#include "shell/Processes.h"
#include "win32/UniqueHandle.h"
#include "win32/Waits.h"

namespace kdw::offering {
namespace {

std::u16string QuotedProgram(const std::u16string& program) {
  if (program.find(u' ') == std::u16string::npos || program.starts_with(u'"')) {
    return program;
  }
  return u"\"" + program + u"\"";
}

}  // namespace

bool LaunchProcess(const std::u16string& program, const std::u16string& arguments, DWORD* exitCode) {
  // Without an application name CreateProcessW takes the program from the start of this text,
  // hence the quoting. It may also write into the buffer, so the line is a local, mutable string.
  std::u16string commandLine = QuotedProgram(program) + u" " + arguments;
  STARTUPINFOW startup;
  PROCESS_INFORMATION created;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                      &startup, &created)) {
    if (exitCode != nullptr) {
      *exitCode = GetLastError();
    }
    return false;
  }
  // Closing the handles does not end the process: without `exitCode` it keeps running after the
  // return.
  const win32::UniqueHandle process(created.hProcess);
  const win32::UniqueHandle thread(created.hThread);
  if (exitCode != nullptr) {
    WaitForSingleObject(process.get(), INFINITE);
    GetExitCodeProcess(process.get(), exitCode);
  }
  return true;
}

}  // namespace kdw::offering
