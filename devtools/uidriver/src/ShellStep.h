#pragma once

// "driver:shell:launch" has the shell start the prefix's programs that the program asks it to open, from the next
// step on, as the shell does at home; "driver:shell:record" goes back to recording them without a start, as the
// program's tests and the rest of a run have it.

#include <optional>
#include <string>
#include <string_view>

namespace uidriver {

bool IsShellStep(std::u16string_view line);
// Whether the step starts programs; nothing, with `error` saying why, for any other word.
std::optional<bool> ParseShellStep(std::u16string_view line, std::string& error);

}  // namespace uidriver
