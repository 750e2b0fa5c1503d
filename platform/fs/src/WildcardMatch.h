#pragma once

// File-name patterns of the home platform: "*" any run, "?" any one unit, compared without regard to
// case; "*.*" matches every name, with or without a dot.

#include <string_view>

namespace fs {

bool HasWildcards(std::u16string_view pattern);
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern);

}  // namespace fs
