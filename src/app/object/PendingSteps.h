#pragma once

// Steps of start-up and shutdown whose code comes with later parts of the program. Until it is there each
// call records its name, so the order of the steps around it can be seen; the names are kept only while a
// PendingStepRecorder lives (a test's, the headless driver's), so a long run keeps no growing list.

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
