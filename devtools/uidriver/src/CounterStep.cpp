/*
 * Recognizes counter steps by their prefix and takes the counter's name from the rest of the line,
 * checking its characters.
 */
#include "CounterStep.h"

#include <algorithm>

namespace uidriver {
namespace {

constexpr std::u16string_view kCounterStep = u"driver:counter:";

bool IsNameCharacter(char16_t character) {
  return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
         (character >= u'0' && character <= u'9');
}

}  // namespace

bool IsCounterStep(std::u16string_view line) { return line.starts_with(kCounterStep); }

std::optional<std::u16string> ParseCounterStep(std::u16string_view line, std::string& error) {
  if (!IsCounterStep(line)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  const std::u16string_view name = line.substr(kCounterStep.size());
  // Emptiness needs its own test because all_of is true for an empty range. A further colon or a
  // blank also fails, so "A:1" is refused.
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameCharacter)) {
    error = "the counter step names a statistics counter: ASCII letters and digits";
    return std::nullopt;
  }
  return std::u16string(name);
}

}  // namespace uidriver
