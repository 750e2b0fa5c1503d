#include "shell/CommandLine.h"

namespace shell {
namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

}  // namespace

std::vector<std::u16string> SplitArguments(std::u16string_view text) {
  std::vector<std::u16string> arguments;
  size_t position = 0;
  while (true) {
    while (position < text.size() && IsBlank(text[position])) {
      ++position;
    }
    if (position >= text.size()) {
      return arguments;
    }
    std::u16string argument;
    bool quoted = false;
    while (position < text.size() && (quoted || !IsBlank(text[position]))) {
      size_t backslashes = 0;
      while (position < text.size() && text[position] == u'\\') {
        ++backslashes;
        ++position;
      }
      if (position < text.size() && text[position] == u'"') {
        argument.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          argument += u'"';
        } else if (quoted && position + 1 < text.size() && text[position + 1] == u'"') {
          argument += u'"';
          ++position;
        } else {
          quoted = !quoted;
        }
        ++position;
      } else {
        argument.append(backslashes, u'\\');
        if (position < text.size() && (quoted || !IsBlank(text[position]))) {
          argument += text[position++];
        }
      }
    }
    arguments.push_back(std::move(argument));
  }
}

SplitCommand SplitCommandLine(std::u16string_view commandLine) {
  SplitCommand split;
  size_t position = 0;
  while (position < commandLine.size() && IsBlank(commandLine[position])) {
    ++position;
  }
  if (position < commandLine.size() && commandLine[position] == u'"') {
    const size_t close = commandLine.find(u'"', position + 1);
    const size_t end = close == std::u16string_view::npos ? commandLine.size() : close;
    split.program = commandLine.substr(position + 1, end - position - 1);
    position = end == commandLine.size() ? end : end + 1;
  } else {
    const size_t start = position;
    while (position < commandLine.size() && !IsBlank(commandLine[position])) {
      ++position;
    }
    split.program = commandLine.substr(start, position - start);
  }
  split.arguments = SplitArguments(commandLine.substr(position));
  return split;
}

}  // namespace shell
