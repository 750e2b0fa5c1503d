#pragma once

// The simulated machine's list of files its maker signed, kept in the machine prefix so that every process
// of the machine (tests, the program, its helpers) sees the same list: one line per signed content, its
// SHA-256 in hexadecimal, the signer and the signature's description, separated by tabs.

#include <optional>
#include <string>

namespace suite::util {

struct SignatureInfo {
  std::u16string signer;
  std::u16string description;
};

// `digest` is the raw SHA-256. False when the list cannot be written.
bool AddSignedContent(const std::string& digest, const SignatureInfo& signature);
std::optional<SignatureInfo> FindSignedContent(const std::string& digest);
void ForgetSignedContents();

}  // namespace suite::util
