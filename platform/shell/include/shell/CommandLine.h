#pragma once

// Windows command lines, split as the home platform's C runtime splits them.

#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct SplitCommand {
  std::u16string program;
  std::vector<std::u16string> arguments;
};

// The program token is taken verbatim (quoted or up to the first blank); the arguments follow the
// backslash and double-quote rules: 2n backslashes and a quote give n backslashes and toggle quoting,
// 2n+1 backslashes and a quote give n backslashes and a literal quote, "" inside quotes is a quote.
SplitCommand SplitCommandLine(std::u16string_view commandLine);
std::vector<std::u16string> SplitArguments(std::u16string_view text);
// The arguments as one text that SplitArguments gives back unchanged: an argument that is empty or holds a
// blank or a quote is quoted, with the backslashes before a quote or the closing quote doubled.
std::u16string JoinArguments(const std::vector<std::u16string>& arguments);

}  // namespace shell
