#include "suite/common/ProcessTrust.h"

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"
#include "shell/NamedPipes.h"
#include "suite/common/SuiteFolders.h"

namespace {

std::atomic<bool> selfDefenseEnabled{true};

std::u16string WindowsImagePath(DWORD processId) {
  std::error_code error;
  const std::filesystem::path image =
      std::filesystem::read_symlink("/proc/" + std::to_string(processId) + "/exe", error);
  return error ? std::u16string() : machine::ToWindowsPath(image);
}

bool IsProgramOfTheSuite(const std::u16string& image) {
  const std::u16string program = fsGetZemroProgramPath();
  if (program.empty() || image.size() <= program.size() + 1 || image[program.size()] != u'\\') {
    return false;
  }
  return crt::EqualsIgnoreAsciiCase(std::u16string_view(image).substr(0, program.size()), program);
}

}  // namespace

DWORD secPreventHookDllInjection() { return ERROR_SUCCESS; }

BOOL secIsSelfDefenseEnabled() { return selfDefenseEnabled ? TRUE : FALSE; }

BOOL secIsProcessTrusted(DWORD processId) {
  return processId == static_cast<DWORD>(::getpid()) || IsProgramOfTheSuite(WindowsImagePath(processId)) ? TRUE : FALSE;
}

// Judged by the program the client ran when the pipe took it, not by the one it runs now: a client may have
// sent its message and then replaced its program with one of ours.
BOOL secIsNamedPipeClientTrusted(HANDLE pipe) {
  ULONG clientProcessId = 0;
  std::u16string program;
  if (!GetNamedPipeClientProcessId(pipe, &clientProcessId) || !GetNamedPipeClientProgram(pipe, program)) {
    return FALSE;
  }
  return clientProcessId == static_cast<ULONG>(::getpid()) || IsProgramOfTheSuite(program) ? TRUE : FALSE;
}

namespace suite::common {

void SetSelfDefenseEnabled(bool enabled) { selfDefenseEnabled = enabled; }

}  // namespace suite::common
