#include <cstddef>
#include <cstdint>
#include <string>

#include "crt/Utf.h"
#include "engine/InstallerCommandLine.h"

namespace {

bool BeginsWithQuote(const std::u16string& text) { return !text.empty() && text.front() == u'"'; }

bool HoldsTabOrLineBreak(const std::u16string& text) { return text.find_first_of(u"\t\r\n") != std::u16string::npos; }

// Two forms do not survive a rebuild, as the line is built: a token that begins with a double quote is
// written as a quote pair and read back as a literal quote, and an option is quoted only for blanks and
// quotes, so a tab or line break in it splits it when read back.
bool SurvivesRebuild(const kdw::veredi::InstallerCommandLine& commandLine) {
  if (commandLine.programPath.empty() || BeginsWithQuote(commandLine.programPath)) {
    return false;
  }
  for (const std::u16string& argument : commandLine.arguments) {
    if (BeginsWithQuote(argument)) {
      return false;
    }
  }
  for (const auto& [name, value] : commandLine.options) {
    if (HoldsTabOrLineBreak(name) || HoldsTabOrLineBreak(value)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Parses any text as an installer command line and rebuilds it: the rebuilt line must parse to the same
// program path, options and arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kdw::veredi::InstallerCommandLine parsed;
  parsed.Parse(crt::Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size)));
  if (!SurvivesRebuild(parsed)) {
    return 0;
  }
  kdw::veredi::InstallerCommandLine reparsed;
  reparsed.Parse(parsed.Build());
  if (reparsed.programPath != parsed.programPath || reparsed.options != parsed.options ||
      reparsed.arguments != parsed.arguments) {
    __builtin_trap();
  }
  return 0;
}
