#pragma once

// The ";"-separated texts of the sandbox controls: empty fields are dropped, and numbers are read from the
// start of a field.

#include <string>
#include <string_view>
#include <vector>

namespace settings {

std::vector<std::u16string> SemicolonFields(std::u16string_view text);

}  // namespace settings
