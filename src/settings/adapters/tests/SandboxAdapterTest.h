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

}  // namespace adaptertest
