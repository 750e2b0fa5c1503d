/*
 * Takes an installer command line apart and puts one together. Parse splits the text into tokens,
 * takes the first as the program path and sorts the others by their leading slash into options and
 * arguments. Build writes the path, then the options, then the arguments, doubling inner quotes
 * because the splitter reads a pair as one literal quote. The options sit in a sorted map, so they
 * come out in name order, not in the order they were parsed.
 */
#include "engine/InstallerCommandLine.h"

namespace kdw::veredi {
namespace {

bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string DoubledQuotes(std::u16string_view text) {
  std::u16string doubled;
  for (const char16_t c : text) {
    doubled += c;
    if (c == u'"') {
      doubled += u'"';
    }
  }
  return doubled;
}

bool NeedsQuotes(std::u16string_view text) { return text.find_first_of(u" \"") != std::u16string_view::npos; }

std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted(1, u'"');
  quoted.append(text);
  quoted.push_back(u'"');
  return quoted;
}

// The quotes go around the whole option, slash included: dir with C:\My Files becomes "/dir:C:\My
// Files". The splitter drops them, so Parse still finds the slash in front.
std::u16string BuildOption(const std::u16string& name, const std::u16string& value) {
  std::u16string option(1, u'/');
  option.append(DoubledQuotes(name));
  if (!value.empty()) {
    option.push_back(u':');
    option.append(DoubledQuotes(value));
  }
  return NeedsQuotes(name) || NeedsQuotes(value) ? Quoted(option) : option;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view text) {
  std::vector<std::u16string> tokens;
  std::u16string current;
  bool quoted = false;
  bool inSeparatorRun = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!quoted && IsSeparator(c)) {
      // Nothing collected yet means the separator is a leading one and ends no token.
      const bool leading = tokens.empty() && current.empty();
      if (!inSeparatorRun && !leading) {
        tokens.push_back(std::move(current));
        current.clear();
      }
      inSeparatorRun = true;
      continue;
    }
    inSeparatorRun = false;
    // The pair is tested before the single quote, and inside quoting too; otherwise it would
    // switch quoting twice and lose the literal quote.
    if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
      current += u'"';
      ++i;
    } else if (c == u'"') {
      quoted = !quoted;
    } else {
      current += c;
    }
  }
  // This push is unconditional, so even empty text gives one token, and Parse can call front()
  // without a check.
  tokens.push_back(std::move(current));
  return tokens;
}

void InstallerCommandLine::Parse(std::u16string_view text) {
  programPath.clear();
  options.clear();
  arguments.clear();
  const std::vector<std::u16string> tokens = SplitCommandLine(text);
  programPath = tokens.front();
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::u16string& token = tokens[i];
    if (token.empty()) {
      continue;
    }
    if (token.front() != u'/') {
      arguments.push_back(token);
      continue;
    }
    // The first colon divides name from value, so /dir:C:\x gives dir and C:\x. A repeated name
    // overwrites the earlier value.
    const size_t colon = token.find(u':');
    if (colon == std::u16string::npos) {
      options[token.substr(1)] = u"";
    } else {
      options[token.substr(1, colon - 1)] = token.substr(colon + 1);
    }
  }
}

std::u16string InstallerCommandLine::Build() const {
  std::u16string line;
  if (!programPath.empty()) {
    line = Quoted(DoubledQuotes(programPath));
  }
  for (const auto& [name, value] : options) {
    // The blank comes first even without a program path, so such a line starts with a space.
    line.push_back(u' ');
    line.append(BuildOption(name, value));
  }
  for (const std::u16string& argument : arguments) {
    line.push_back(u' ');
    line.append(Quoted(DoubledQuotes(argument)));
  }
  return line;
}

}  // namespace kdw::veredi
