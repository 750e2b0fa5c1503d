#pragma once

// The application over the simulated engine with its sandbox configuration loaded, and the engine's journal
// as lines from a mark on.

#include <sstream>
#include <string>
#include <vector>

#include "AdapterTestSupport.h"

namespace adaptertest {

inline constexpr char16_t kSandboxSection[] = u"enginesim/SandboxConfig/";

class SandboxAdapterTest : public AdapterTest {
 protected:
  SandboxAdapterTest() { SetText(u"enginesim/State/SandboxLoaded", u"1"); }

  void Store(std::u16string_view key, std::u16string_view value) const {
    SetText(kSandboxSection + std::u16string(key), value);
  }
  std::u16string Stored(std::u16string_view key) const { return Text(kSandboxSection + std::u16string(key)); }

  void Mark() { mark_ = Journal().size(); }
  // The engine's calls since the last mark, without the test's own reads and writes of the store.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::istringstream text(Journal().substr(mark_));
    for (std::string line; std::getline(text, line);) {
      if (!line.starts_with("GetPropertyString(") && !line.starts_with("SetPropertyString(")) {
        lines.push_back(line);
      }
    }
    return lines;
  }

 private:
  size_t mark_ = 0;
};

// The calls with the configuration handle as "h": each open gives the next number.
inline std::vector<std::string> WithoutHandles(const std::vector<std::string>& calls) {
  std::vector<std::string> lines;
  for (const std::string& call : calls) {
    const size_t open = call.find('(');
    const size_t end = open == std::string::npos ? open : call.find_first_not_of("0123456789", open + 1);
    lines.push_back(end != std::string::npos && end > open + 1 ? call.substr(0, open + 1) + "h" + call.substr(end)
                                                               : call);
  }
  return lines;
}

}  // namespace adaptertest
