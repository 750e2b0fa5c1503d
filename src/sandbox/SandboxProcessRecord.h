#pragma once

// One process the sandbox runs, as the process list read it last: its ids, its program and the title of one of
// its windows (empty when it shows none).

#include <cstdint>
#include <string>

struct SandboxProcessRecord {
  uint32_t processId = 0;
  uint32_t parentProcessId = 0;
  std::u16string path;
  std::u16string title;

  bool operator==(const SandboxProcessRecord&) const = default;
};
