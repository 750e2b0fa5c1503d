#include "app/object/PendingSteps.h"

#include <mutex>

namespace app {
namespace {

struct Steps {
  std::mutex lock;
  std::vector<std::string> names;
};

Steps& TheSteps() {
  static Steps steps;
  return steps;
}

}  // namespace

void RecordPendingStep(std::string_view name) {
  std::lock_guard guard(TheSteps().lock);
  TheSteps().names.emplace_back(name);
}

std::vector<std::string> RecordedPendingSteps() {
  std::lock_guard guard(TheSteps().lock);
  return TheSteps().names;
}

void ClearPendingSteps() {
  std::lock_guard guard(TheSteps().lock);
  TheSteps().names.clear();
}

}  // namespace app
