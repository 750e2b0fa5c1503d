// Search patterns come from callers and pages: the input is a name, a line feed, then a pattern. Matching
// ends in time linear in their lengths whatever they hold, "*" matches every name, and a name without
// wildcards matches itself in any case.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "WildcardMatch.h"
#include "crt/Utf.h"
#include "machine/NameFold.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = input.find('\n');
  const std::u16string name = crt::Utf8ToUtf16(input.substr(0, lineEnd));
  const std::u16string pattern =
      lineEnd == std::string_view::npos ? std::u16string() : crt::Utf8ToUtf16(input.substr(lineEnd + 1));
  (void)fs::MatchesPattern(name, pattern);
  if (!fs::MatchesPattern(name, u"*")) {
    std::abort();
  }
  if (!fs::HasWildcards(name) && !fs::MatchesPattern(name, machine::FoldName(name))) {
    std::abort();
  }
  return 0;
}
