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
// Puts the SHA-256 of the file's present content on the list of maker-signed files. False when the file
// cannot be read.
bool SignFile(const std::u16string& windowsPath, const std::u16string& signer, const std::u16string& description);
// Empty: GetLanguagePath fails.
void SetLanguagePath(const std::u16string& folder);
void SetHostName(const std::u16string& address, const std::u16string& hostName);
void SetPackerBit(const std::u16string& packer, uint64_t bit);

// One line a call, "FileVerifySignature(C:\\setup.exe, 18) -> 1".
std::vector<std::string> RecordedUtilCalls();
// Forgets the calls and every answer set.
void ResetUtil();

}  // namespace suite::util
