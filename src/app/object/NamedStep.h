#pragma once

// One step of a fixed sequence (the start, the exit) under the name its description gives it: the condition it
// runs on (none: always) and its code.

namespace app {

template <class Owner>
struct NamedStep {
  const char* name = nullptr;
  bool (*when)(const Owner& owner) = nullptr;
  void (*run)(Owner& owner) = nullptr;

  bool RunsFor(const Owner& owner) const { return when == nullptr || when(owner); }
  void Run(Owner& owner) const { run(owner); }
};

}  // namespace app
