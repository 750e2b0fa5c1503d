#pragma once

// The suite's shared events that the engine service owns: the user interface's refresh (0x4002C) and the
// language change (0x40058). The library's copy of the machine layer reaches them in every process of the
// prefix, so the program's copy opens what the engine created.

#include <cstdint>
#include <map>

#include "crt/WinTypes.h"
#include "shell/MachineObjects.h"

namespace enginesim {

inline constexpr uint32_t kUiRefreshEventId = 0x4002C;
inline constexpr uint32_t kLanguageChangeEventId = 0x40058;
// Set by the log whenever it adds a statistics sample.
inline constexpr uint32_t kStatisticsChangeEventId = 0x40061;

class EngineSharedEvents {
 public:
  EngineSharedEvents();
  ~EngineSharedEvents();
  EngineSharedEvents(const EngineSharedEvents&) = delete;
  EngineSharedEvents& operator=(const EngineSharedEvents&) = delete;

  // False for an event the engine does not hold.
  bool Set(uint32_t id);

 private:
  shell::MachineObjects machine_;
  std::map<uint32_t, HANDLE> events_;
};

}  // namespace enginesim
