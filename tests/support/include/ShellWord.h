#pragma once

// A path or argument as one word of a POSIX shell's command line, whatever it holds: a user's folder may hold
// spaces and apostrophes.

#include <string>

namespace testing_support {

inline std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (const char c : text) {
    word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return word + "'";
}

}  // namespace testing_support
