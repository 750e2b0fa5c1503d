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

}  // namespace

DWORD secPreventHookDllInjection() { return ERROR_SUCCESS; }

BOOL secIsSelfDefenseEnabled() { return selfDefenseEnabled ? TRUE : FALSE; }

BOOL secIsProcessTrusted(DWORD processId) {
  if (processId == static_cast<DWORD>(::getpid())) {
    return TRUE;
  }
  const std::u16string program = fsGetZemroProgramPath();
  const std::u16string image = WindowsImagePath(processId);
  if (program.empty() || image.size() <= program.size() + 1 || image[program.size()] != u'\\') {
    return FALSE;
  }
  return crt::EqualsIgnoreAsciiCase(std::u16string_view(image).substr(0, program.size()), program) ? TRUE : FALSE;
}

BOOL secIsNamedPipeClientTrusted(HANDLE pipe) {
  ULONG clientProcessId = 0;
  return GetNamedPipeClientProcessId(pipe, &clientProcessId) ? secIsProcessTrusted(clientProcessId) : FALSE;
}

namespace suite::common {

void SetSelfDefenseEnabled(bool enabled) { selfDefenseEnabled = enabled; }

}  // namespace suite::common
