/*
 * Starts real processes through CreateProcessW and keeps an open handle, the process id and the
 * path for each. Listing them or ending one first drops the entries whose process has exited, so
 * the list shrinks on those calls rather than at the moment a program ends. One mutex guards the
 * list in these methods.
 */
#include "SandboxedPrograms.h"

#include <algorithm>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "shell/Processes.h"
#include "win32/KernelObject.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"

namespace enginesim {
namespace {

constexpr UINT kEndedBySandbox = 1;

bool IsRunning(HANDLE process) {
  DWORD code = 0;
  // A failed query counts as ended, so DropEnded closes that handle and forgets the program.
  return GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
}

}  // namespace

// Takes no lock, so no other call on this object may still be under way.
SandboxedPrograms::~SandboxedPrograms() {
  for (const Program& program : programs_) {
    CloseHandle(program.process);
  }
}

uint32_t SandboxedPrograms::Start(const std::u16string& path, DWORD& error) {
  // The quotes keep a path with spaces as one argument, and CreateProcessW needs a writable
  // buffer, hence a local string.
  std::u16string commandLine = u"\"" + path + u"\"";
  STARTUPINFOW startup;
  PROCESS_INFORMATION started;
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    error = GetLastError();
    return 0;
  }
  CloseHandle(started.hThread);
  // Locked only now, so a slow process start does not hold up the other calls.
  const std::lock_guard lock(mutex_);
  programs_.push_back({started.hProcess, started.dwProcessId, path});
  error = ERROR_SUCCESS;
  return started.dwProcessId;
}

void SandboxedPrograms::DropEnded() {
  // A partition, unlike remove_if, keeps the ended entries intact behind the live ones, so their
  // handles can still be closed; the stable form preserves the start order.
  const auto ended = std::stable_partition(programs_.begin(), programs_.end(),
                                           [](const Program& program) { return IsRunning(program.process); });
  for (auto program = ended; program != programs_.end(); ++program) {
    CloseHandle(program->process);
  }
  programs_.erase(ended, programs_.end());
}

std::vector<sandbox::ProcessEntry> SandboxedPrograms::Running() {
  const std::lock_guard lock(mutex_);
  DropEnded();
  std::vector<sandbox::ProcessEntry> entries;
  for (const Program& program : programs_) {
    entries.push_back({program.processId, 0, program.path});
  }
  return entries;
}

bool SandboxedPrograms::End(uint32_t processId) {
  const std::lock_guard lock(mutex_);
  DropEnded();
  const auto found = std::find_if(programs_.begin(), programs_.end(),
                                  [&](const Program& program) { return program.processId == processId; });
  if (found == programs_.end()) {
    return false;
  }
  // The entry and its handle stay in the list until a later DropEnded sees that the process has
  // exited.
  TerminateProcess(found->process, kEndedBySandbox);
  return true;
}

void SandboxedPrograms::EndAll() {
  const std::lock_guard lock(mutex_);
  // Entries that ended earlier may still be here, as DropEnded is not called; their handles are
  // still open.
  for (const Program& program : programs_) {
    TerminateProcess(program.process, kEndedBySandbox);
  }
}

}  // namespace enginesim
