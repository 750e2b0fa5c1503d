#pragma once

// Steps of start-up and shutdown whose code comes with later parts of the program. Until it is there each
// call records its name, so the order of the steps around it can be seen.

#include <string>
#include <string_view>
#include <vector>

namespace app {

void RecordPendingStep(std::string_view name);
std::vector<std::string> RecordedPendingSteps();
void ClearPendingSteps();

}  // namespace app
