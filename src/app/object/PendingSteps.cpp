#include "app/object/PendingSteps.h"

#include <mutex>

namespace app {
namespace {

struct Steps {
  std::mutex lock;
  int recorders = 0;
  std::vector<std::string> names;
};

Steps& TheSteps() {
  static Steps steps;
  return steps;
}

}  // namespace

void RecordPendingStep(std::string_view name) {
  Steps& steps = TheSteps();
  std::lock_guard guard(steps.lock);
  if (steps.recorders > 0) {
    steps.names.emplace_back(name);
  }
}

std::vector<std::string> RecordedPendingSteps() {
  std::lock_guard guard(TheSteps().lock);
  return TheSteps().names;
}

void ClearPendingSteps() {
  std::lock_guard guard(TheSteps().lock);
  TheSteps().names.clear();
}

PendingStepRecorder::PendingStepRecorder() {
  std::lock_guard guard(TheSteps().lock);
  ++TheSteps().recorders;
}

PendingStepRecorder::~PendingStepRecorder() {
  Steps& steps = TheSteps();
  std::lock_guard guard(steps.lock);
  if (--steps.recorders == 0) {
    steps.names.clear();
  }
}

}  // namespace app
