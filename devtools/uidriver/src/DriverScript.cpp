/*
 * Reads the script line by line, trims each line and converts what remains to UTF-16.
 */
#include "uidriver/DriverScript.h"

#include <string_view>

#include "crt/Utf.h"

namespace uidriver {
namespace {

std::string_view Trimmed(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r";
  const size_t first = line.find_first_not_of(kBlanks);
  // Without this return, substr would throw for a blank line, as npos lies past its end.
  if (first == std::string_view::npos) {
    return {};
  }
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::vector<std::u16string> ReadDriverScript(std::istream& script) {
  std::vector<std::u16string> commands;
  for (std::string line; std::getline(script, line);) {
    const std::string_view command = Trimmed(line);
    // Tested after trimming, so an indented "#" also starts a comment.
    if (!command.empty() && command.front() != '#') {
      commands.push_back(crt::Utf8ToUtf16(command));
    }
  }
  return commands;
}

}  // namespace uidriver
