// Command lines come from other programs and from settings: any text splits, and the arguments it splits
// into, quoted again by the home platform's rules, split back into the same arguments.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crt/Utf.h"
#include "shell/CommandLine.h"

namespace {

// The quoting a launcher does for the C runtime's splitter: backslashes double only before a quote.
std::u16string Quoted(const std::u16string& argument) {
  std::u16string quoted = u"\"";
  size_t backslashes = 0;
  for (const char16_t unit : argument) {
    if (unit == u'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(unit == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    quoted += unit;
  }
  quoted.append(backslashes * 2, u'\\');
  return quoted + u"\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string line = crt::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const shell::SplitCommand split = shell::SplitCommandLine(line);
  std::u16string joined;
  for (const std::u16string& argument : split.arguments) {
    joined += Quoted(argument) + u" ";
  }
  if (shell::SplitArguments(joined) != split.arguments) {
    std::abort();
  }
  return 0;
}
