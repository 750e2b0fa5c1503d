#include "app/object/ProgramExtensions.h"

#include <utility>

namespace app {

namespace {

// Filled while static objects are made, before main runs, so one thread only.
std::vector<ProgramExtension>& Extensions() {
  static std::vector<ProgramExtension> extensions;
  return extensions;
}

}  // namespace

bool RegisterProgramExtension(ProgramExtension extension) {
  Extensions().push_back(std::move(extension));
  return true;
}

std::vector<std::shared_ptr<void>> StartProgramExtensions(const ProgramFacts& facts) {
  std::vector<std::shared_ptr<void>> started;
  for (const ProgramExtension& extension : Extensions()) {
    if (std::shared_ptr<void> running = extension(facts)) {
      started.push_back(std::move(running));
    }
  }
  return started;
}

}  // namespace app
