#pragma once

// "driver:counter:<name>" says what the program's statistics counter of that name reads for the day, as the
// statistics page and its script bridge read it ("driver:counter:ProgramsOutdated").

#include <optional>
#include <string>
#include <string_view>

namespace uidriver {

bool IsCounterStep(std::u16string_view line);
// The counter's name: ASCII letters and digits. Nothing, with `error` saying why, for any other step or name.
std::optional<std::u16string> ParseCounterStep(std::u16string_view line, std::string& error);

}  // namespace uidriver
