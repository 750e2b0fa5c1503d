/*
 * Cuts session scripts into steps and reads their numbers; a CR LF pair ends one step and leaves
 * an empty one, which is dropped.
 */
#include "ScriptLines.h"

#include <cstdlib>

namespace zra {

std::vector<std::string> ScriptLines(const std::string& script) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : script) {
    if (c == '\n' || c == ';' || c == '\r') {
      if (!line.empty()) {
        lines.push_back(line);
      }
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

// Base 0 reads "0x1F" as 31.
int32_t ScriptNumber(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 0)); }

}  // namespace zra
