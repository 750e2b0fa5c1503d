#pragma once

// "driver:statistics_sample:<Provider;time;value1;...>" hands a live statistics sample to the simulated engine
// through its control export, as the engine's own log would take it, and waits until the program has read one
// sample back (a "Get...Statistics(1)" call journaled after it): then the pages watching the statistics have
// drawn the change, and the step's pictures show it.

#include <optional>
#include <string>
#include <string_view>

namespace uidriver {

bool IsStatisticsSampleStep(std::u16string_view line);
// The sample line, in UTF-8; nothing, with `error` saying why, for any other step or an empty sample.
std::optional<std::string> ParseStatisticsSampleStep(std::u16string_view line, std::string& error);
// Whether a journal line is the program's read of the one newest sample of a provider.
bool IsOneSampleRead(std::string_view journalLine);

}  // namespace uidriver
