#pragma once

// Which screen reader runs: 0 none (or the system's screen-reader flag is off), 1 one is announced but the
// processes cannot be listed, 2 and up the known readers by their program names.

#include <optional>
#include <string>
#include <vector>

namespace htmlui {

// `processes`: the running processes' image names in list order, nothing when they cannot be listed.
int ScreenReaderNumber(bool screenReaderFlag, const std::optional<std::vector<std::u16string>>& processes);

}  // namespace htmlui

int DetectScreenReader();
