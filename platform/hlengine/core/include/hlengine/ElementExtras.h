#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hlengine/ComputedStyle.h"

namespace hlengine {

// An event handler attached to one element (a procedure and its tag), kept for the event layer.
struct EventHandlerSlot {
  void* procedure = nullptr;
  void* tag = nullptr;
  uint32_t subscription = 0;
};

// What only some elements need; allocated on first use so plain table cells stay small.
struct ElementExtras {
  std::vector<std::pair<std::string, std::string>> runtimeStyle;
  std::vector<EventHandlerSlot> handlers;
  ComputedStyle computed;
  uint64_t computedEpoch = 0;
  // Texts handed out by pointer through the published functions live here until the next such call.
  std::u16string wideScratch;
  std::string narrowScratch;
};

}  // namespace hlengine
