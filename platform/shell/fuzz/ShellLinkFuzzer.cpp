// Shortcut files can be edited by anyone: any text must parse or be refused, and what parses must read
// back the same once written out again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ShellLinkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = shell::ParseShellLink(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed && shell::ParseShellLink(shell::FormatShellLink(*parsed)) != parsed) {
    std::abort();
  }
  return 0;
}
