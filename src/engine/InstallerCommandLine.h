#pragma once

// The installer's command line: program path, "/name" or "/name:value" options and positional arguments.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kdw::veredi {

// Tokens separated by runs of blanks, tabs, CR and LF outside double quotes. A double quote switches
// quoting; two in a row stand for one literal double quote. A trailing run of separators leaves an empty
// last token; leading separators add nothing.
std::vector<std::u16string> SplitCommandLine(std::u16string_view text);

class InstallerCommandLine {
 public:
  void Parse(std::u16string_view text);
  std::u16string Build() const;

  std::u16string programPath;
  std::map<std::u16string, std::u16string> options;
  std::vector<std::u16string> arguments;
};

}  // namespace kdw::veredi
