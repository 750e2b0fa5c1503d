#include "suite/util/UtilControl.h"

#include "SignedFiles.h"
#include "UtilMachine.h"
#include "crt/CaseFold.h"

namespace suite::util {

void SetErrorString(DWORD code, const std::u16string& text) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.errorStrings[code] = text;
}

void SetGuest(bool guest) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.guest = guest;
}

void SetFullscreenAppRunning(bool running) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.fullscreenApp = running;
}

void SetAdmin(bool admin) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.admin = admin;
}

bool SignFile(const std::u16string& windowsPath, const std::u16string& signer, const std::u16string& description) {
  const std::optional<std::string> digest = FileSha256(windowsPath);
  if (!digest) {
    return false;
  }
  return AddSignedContent(*digest, SignatureInfo{signer, description});
}

void SetLanguagePath(const std::u16string& folder) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.languagePath = folder;
}

void SetHostName(const std::u16string& address, const std::u16string& hostName) {
  const std::optional<ZfwIpAddress> parsed = ParseAddress(address);
  if (!parsed) {
    return;
  }
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.hostNames[AddressKey(*parsed)] = hostName;
}

void SetPackerBit(const std::u16string& packer, uint64_t bit) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.packerBits[crt::AsciiToLower(packer)] = bit;
}

std::vector<std::string> RecordedUtilCalls() {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  return machine.calls;
}

void ResetUtil() {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.errorStrings.clear();
  machine.guest = false;
  machine.admin = false;
  machine.fullscreenApp = false;
  machine.languagePath.clear();
  machine.hostNames.clear();
  machine.packerBits.clear();
  machine.calls.clear();
  ForgetSignedContents();
}

}  // namespace suite::util
