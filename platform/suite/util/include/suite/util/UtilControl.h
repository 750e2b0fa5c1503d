#pragma once

// What tests set of the simulated machine behind CZemroUtil, and the calls it recorded. Process-wide and
// thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace suite::util {

void SetErrorString(DWORD code, const std::u16string& text);
void SetGuest(bool guest);
void SetAdmin(bool admin);
void SetFullscreenAppRunning(bool running);
// Puts the SHA-256 of the file's present content on the machine's list of maker-signed files, which lives in
// the machine prefix and so holds for every process of the machine. False when the file cannot be read or
// the list cannot be written.
bool SignFile(const std::u16string& windowsPath, const std::u16string& signer, const std::u16string& description);
// Empty: GetLanguagePath fails.
void SetLanguagePath(const std::u16string& folder);
void SetHostName(const std::u16string& address, const std::u16string& hostName);
void SetPackerBit(const std::u16string& packer, uint64_t bit);

// One line a call, "FileVerifySignature(C:\\setup.exe, 18) -> 1".
std::vector<std::string> RecordedUtilCalls();
// Forgets the calls and every answer set, the machine's list of signed files included.
void ResetUtil();

}  // namespace suite::util
