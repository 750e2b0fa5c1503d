/*
 * Keeps the list of signed contents as a text file in the machine prefix. Adding appends one line,
 * looking up reads the file from its start to its end, and forgetting deletes it. Nothing is
 * cached between calls, so a look-up sees what another process has appended.
 */
#include "SignedFiles.h"

#include <filesystem>
#include <fstream>

#include "crt/Utf.h"
#include "machine/Prefix.h"

namespace suite::util {
namespace {

std::filesystem::path ListFile() { return machine::PrefixRoot() / "signed-files.txt"; }

// Gives two digits for each byte, the high half first, so 0xAF becomes "af". The cast to unsigned
// char keeps bytes from 0x80 up from turning into negative indexes.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    hex += kDigits[value >> 4];
    hex += kDigits[value & 0x0F];
  }
  return hex;
}

// Tabs and line breaks would end the field, so they become spaces.
std::string Field(const std::u16string& text) {
  std::string field = crt::Utf16ToUtf8(text);
  for (char& c : field) {
    if (c == '\t' || c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return field;
}

}  // namespace

bool AddSignedContent(const std::string& digest, const SignatureInfo& signature) {
  std::ofstream list(ListFile(), std::ios::binary | std::ios::app);
  // The line is put together before it is written, so it goes to the stream as one piece.
  list << Hex(digest) + "\t" + Field(signature.signer) + "\t" + Field(signature.description) + "\n";
  // Without the flush, a failed write could stay hidden in the buffer until after the result is
  // taken.
  list.flush();
  return static_cast<bool>(list);
}

std::optional<SignatureInfo> FindSignedContent(const std::string& digest) {
  std::ifstream list(ListFile(), std::ios::binary);
  const std::string wanted = Hex(digest) + "\t";
  std::optional<SignatureInfo> found;
  for (std::string line; std::getline(list, line);) {
    // For a 32-byte digest `wanted` is 64 digits and a tab, so the signer starts at 65 and this
    // finds the tab behind it. A line too short for that gives npos and is skipped.
    const size_t second = line.find('\t', wanted.size());
    if (line.compare(0, wanted.size(), wanted) != 0 || second == std::string::npos) {
      continue;
    }
    // A later line for the same content replaces an earlier one.
    found = SignatureInfo{crt::Utf8ToUtf16(line.substr(wanted.size(), second - wanted.size())),
                          crt::Utf8ToUtf16(line.substr(second + 1))};
  }
  return found;
}

void ForgetSignedContents() {
  // With an error code given, remove does not throw, and a list that was never written is no
  // error.
  std::error_code ignored;
  std::filesystem::remove(ListFile(), ignored);
}

}  // namespace suite::util
