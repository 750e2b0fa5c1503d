/*
 * Keeps one process-wide list of step names behind a mutex and adds to it only while the count of
 * live recorders is above zero. Readers get a copy made under the lock, so later records do not
 * change it.
 */
#include "app/object/PendingSteps.h"

#include "crt/Lock.h"

namespace app {
namespace {

struct Steps {
  crt::Mutex lock;
  int recorders ZM_GUARDED_BY(lock) = 0;
  std::vector<std::string> names ZM_GUARDED_BY(lock);
};

// Made on first use, so it is ready even for a caller that runs during static initialisation.
Steps& TheSteps() {
  static Steps steps;
  return steps;
}

}  // namespace

void RecordPendingStep(std::string_view name) {
  Steps& steps = TheSteps();
  crt::MutexLock guard(steps.lock);
  if (steps.recorders > 0) {
    steps.names.emplace_back(name);
  }
}

std::vector<std::string> RecordedPendingSteps() {
  Steps& steps = TheSteps();
  crt::MutexLock guard(steps.lock);
  return steps.names;
}

void ClearPendingSteps() {
  Steps& steps = TheSteps();
  crt::MutexLock guard(steps.lock);
  steps.names.clear();
}

PendingStepRecorder::PendingStepRecorder() {
  Steps& steps = TheSteps();
  crt::MutexLock guard(steps.lock);
  ++steps.recorders;
}

PendingStepRecorder::~PendingStepRecorder() {
  Steps& steps = TheSteps();
  crt::MutexLock guard(steps.lock);
  // With two nested recorders the count goes from 2 to 1 to 0, and only reaching 0 empties the
  // list.
  if (--steps.recorders == 0) {
    steps.names.clear();
  }
}

}  // namespace app
