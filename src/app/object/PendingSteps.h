#pragma once

// The names of engine notifications that reached no handler because their handler host could not be made, which
// only the tests' hosts do: the tests see by them which notifications passed their gate. The names are kept only
// while a PendingStepRecorder lives, so a long run keeps no growing list.

#include <string>
#include <string_view>
#include <vector>

namespace app {

void RecordPendingStep(std::string_view name);
// What was recorded since the last clear while recorders lived; empty once the last of them has ended.
std::vector<std::string> RecordedPendingSteps();
void ClearPendingSteps();

// Keeps the recorded names while it lives. Recorders may nest; the names are dropped when the last one ends.
class PendingStepRecorder {
 public:
  PendingStepRecorder();
  ~PendingStepRecorder();
  PendingStepRecorder(const PendingStepRecorder&) = delete;
  PendingStepRecorder& operator=(const PendingStepRecorder&) = delete;
};

}  // namespace app
