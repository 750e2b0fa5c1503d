#pragma once

// Raising one notification slot of the program's registered sinks, as the engine does, from a JSON
// description of the slot's arguments: an array in the slot's order. A number is an integer argument or the
// starting value of an answer cell; a string is a text; null is a null pointer (and an output buffer gets
// that many characters when a number is given instead); an object is the slot's record (a detection event
// with its item, a found-items record with its items, a firewall question, a program's information). The call runs on a
// thread of its own, which the raiser joins, so a handler that hands work to the user-interface thread must not be
// raised from that thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

class IZemroNotification;
class IZfwNotification;

namespace enginesim {

struct Sinks {
  IZemroNotification* core = nullptr;
  IZfwNotification* firewall = nullptr;
};

struct RaiseOutcome {
  // Nothing when the slot is unknown, its sink is not registered, the description is no JSON array or one of
  // its values is of the wrong shape (the handler is then not called).
  std::optional<DWORD> answer;
  std::string error;
  // What the handler answered in the question records it was lent, for the journal.
  std::vector<std::string> recordAnswers;
};

// RaiseOutcome::error of a slot whose sink is not registered.
inline constexpr const char* kNoSinkRegistered = "no sink registered";

RaiseOutcome RaiseNotification(const Sinks& sinks, const std::string& slot, const std::string& arguments);

}  // namespace enginesim
