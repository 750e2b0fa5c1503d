/*
 * Splits Windows command lines into arguments and joins arguments back, quoted so that
 * SplitArguments returns the same list. SplitCommandLine first takes the program off the front by
 * a simpler rule, in which backslashes are ordinary characters, and passes the rest to
 * SplitArguments.
 */
#include "shell/CommandLine.h"

namespace shell {
namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// An empty argument must be written as a pair of quotes, or it would vanish when the text is split
// again.
bool NeedsQuotes(std::u16string_view argument) {
  return argument.empty() || argument.find_first_of(u" \t\"") != std::u16string_view::npos;
}

void AppendQuoted(std::u16string_view argument, std::u16string& text) {
  text += u'"';
  size_t backslashes = 0;
  for (char16_t unit : argument) {
    if (unit == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each one is doubled and the quote escaped.
    text.append(unit == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
    text += unit;
    backslashes = 0;
  }
  text.append(2 * backslashes, u'\\');
  text += u'"';
}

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
    // Quotes switch blank handling without ending the argument, so a" b"c gives the single
    // argument a bc. An unclosed quote runs to the end of the text.
    while (position < text.size() && (quoted || !IsBlank(text[position]))) {
      size_t backslashes = 0;
      while (position < text.size() && text[position] == u'\\') {
        ++backslashes;
        ++position;
      }
      if (position < text.size() && text[position] == u'"') {
        // Each pair of backslashes before a quote yields one, and an odd one left over makes the
        // quote literal: three give \" as text, while two give one backslash and a quote that
        // opens or closes.
        argument.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          argument += u'"';
        } else if (quoted && position + 1 < text.size() && text[position + 1] == u'"') {
          // A doubled quote inside quotes is one literal quote and the quoted part goes on: "a""b"
          // gives a"b.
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

std::u16string JoinArguments(const std::vector<std::u16string>& arguments) {
  std::u16string text;
  for (const std::u16string& argument : arguments) {
    if (!text.empty()) {
      text += u' ';
    }
    if (NeedsQuotes(argument)) {
      AppendQuoted(argument, text);
    } else {
      text += argument;
    }
  }
  return text;
}

SplitCommand SplitCommandLine(std::u16string_view commandLine) {
  SplitCommand split;
  size_t position = 0;
  while (position < commandLine.size() && IsBlank(commandLine[position])) {
    ++position;
  }
  if (position < commandLine.size() && commandLine[position] == u'"') {
    const size_t close = commandLine.find(u'"', position + 1);
    // An unclosed quote makes the rest of the line the program and leaves no arguments.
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
