#pragma once

// Lists the engine keeps in one entry of its store, their parts separated by one character.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace enginesim {

// An empty part between two separators or after the last one counts; an empty text has no part.
std::vector<std::string> SplitStoreText(const std::string& text, char separator);
std::optional<int64_t> ParseWideDecimal(const std::string& text);
// The parts with the separator between them, as SplitStoreText reads them back.
std::string JoinStoreText(const std::vector<std::string>& parts, char separator);

}  // namespace enginesim
