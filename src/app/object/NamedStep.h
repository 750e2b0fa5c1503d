#pragma once

// One step of a fixed sequence (the start, the exit) under the name its description gives it: the condition it
// runs on (none: always) and its code. A step whose code comes with a later part of the program has none yet;
// running it records its name, so building the step replaces its one row.

#include "app/object/PendingSteps.h"

namespace app {

template <class Owner>
struct NamedStep {
  const char* name = nullptr;
  bool (*when)(const Owner& owner) = nullptr;
  void (*run)(Owner& owner) = nullptr;

  bool RunsFor(const Owner& owner) const { return when == nullptr || when(owner); }
  void Run(Owner& owner) const {
    if (run == nullptr) {
      RecordPendingStep(name);
    } else {
      run(owner);
    }
  }
};

}  // namespace app
