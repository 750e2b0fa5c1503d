#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hlengine/ComputedStyle.h"

namespace hlengine {

class Document;

// Any procedure, kept untyped here; the event layer knows its real type.
using HandlerProcedure = void (*)();

// An event handler attached to one element (a procedure and its tag), kept for the event layer.
struct EventHandlerSlot {
  HandlerProcedure procedure = nullptr;
  void* tag = nullptr;
  uint32_t subscription = 0;
  // The behaviour name the handler was attached for; empty for a handler attached directly.
  std::string behavior;
  // One of the engine's own controls: it acts after the host's handlers and does not end the routing.
  bool engineOwned = false;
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
  // The selection of a text control, in UTF-16 units; the caret is at its end, or at its start when Shift
  // extended it backwards.
  uint32_t selectionStart = 0;
  uint32_t selectionEnd = 0;
  bool caretAtStart = false;
  // Set on a document's root only.
  Document* document = nullptr;
};

}  // namespace hlengine
