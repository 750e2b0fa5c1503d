// Command texts come from pages and remote content: every text parses, and the parse keeps its rules.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "htmlui/commands/ZmHtm_Command.h"

namespace {

bool IsTarget(const std::u16string& word) {
  for (const char16_t* target :
       {u"app", u"frame", u"behavior", u"shell_exec", u"child_window", u"click_button", u"this_window", u"vps"}) {
    if (word == target) {
      return true;
    }
  }
  return false;
}

bool KeepsTheRules(const ZmHtm_Command& command) {
  if (command.IsSequence()) {
    return command.Tokens().empty() && command.Params().empty() &&
           command.Text().find_first_of(u"\n\t") == std::u16string::npos;
  }
  for (const std::u16string& token : command.Tokens()) {
    if (token.empty()) {
      return false;
    }
  }
  return command.Tokens().empty() || IsTarget(command.Tokens().front());
}

}  // namespace

// The bytes are taken two by two as UTF-16 units.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t at = 0; at + 1 < size; at += 2) {
    text.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
  }
  const ZmHtm_Command command(text);
  if (!KeepsTheRules(command)) {
    std::abort();
  }
  return 0;
}
