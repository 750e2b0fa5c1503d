#pragma once

// A provider's activity as the engine's store keeps it: section "enginesim/ProviderActivity" with the entries
// "<name>.LastScanned", ".LastInfected", ".FirstCounter" and ".SecondCounter"; missing entries read empty or 0.

#include <string>

#include "engine/interfaces/ProviderStateRecord.h"

namespace enginesim {

class SimulatedEngine;

void FillProviderActivity(SimulatedEngine& engine, const std::string& provider, ProviderStateRecord& record);

}  // namespace enginesim
