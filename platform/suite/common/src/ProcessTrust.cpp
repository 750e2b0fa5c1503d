/*
 * Decides whether a process belongs to the suite by comparing its program path with the installed
 * program folder. The checks by process id and by pipe each obtain a PeerProcess and leave the
 * verdict to secIsPeerTrusted, which refuses null. The self-defense flag is separate and has no
 * influence on that verdict.
 */
#include "suite/common/ProcessTrust.h"

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "machine/PeerProcess.h"
#include "machine/WindowsPath.h"
#include "shell/NamedPipes.h"
#include "suite/common/SuiteFolders.h"

namespace {

std::atomic<bool> selfDefenseEnabled{true};

bool IsProgramOfTheSuite(const std::u16string& image) {
  const std::u16string program = fsGetZemroProgramPath();
  // Requiring a backslash right after the folder keeps C:\Zemro2\a.exe from matching C:\Zemro. An
  // unknown program folder matches nothing.
  if (program.empty() || image.size() <= program.size() + 1 || image[program.size()] != u'\\') {
    return false;
  }
  return crt::EqualsIgnoreAsciiCase(std::u16string_view(image).substr(0, program.size()), program);
}

}  // namespace

DWORD secPreventHookDllInjection() { return ERROR_SUCCESS; }

BOOL secIsSelfDefenseEnabled() { return selfDefenseEnabled ? TRUE : FALSE; }

BOOL secIsPeerTrusted(const machine::PeerProcess* peer) {
  if (peer == nullptr) {
    return FALSE;
  }
  // The calling process itself is accepted without a look at its path.
  if (peer->Id() == ::getpid()) {
    return TRUE;
  }
  return peer->Unchanged() && IsProgramOfTheSuite(machine::ToWindowsPath(peer->Program())) ? TRUE : FALSE;
}

BOOL secIsProcessTrusted(DWORD processId) {
  return secIsPeerTrusted(machine::PeerProcess::Open(static_cast<pid_t>(processId)).get());
}

BOOL secIsNamedPipeClientTrusted(HANDLE pipe) {
  std::shared_ptr<const machine::PeerProcess> client;
  return GetNamedPipeClientPeer(pipe, client) ? secIsPeerTrusted(client.get()) : FALSE;
}

namespace suite::common {

void SetSelfDefenseEnabled(bool enabled) { selfDefenseEnabled = enabled; }

}  // namespace suite::common
