#pragma once

// What the single-value adapters share: the forms a bound value takes when it is stored.

#include <cstdint>
#include <string>
#include <string_view>

#include "hlengine/Value.h"

namespace settings {

// Strings as they are, numbers in decimal, "true" or "false"; empty for the value-less types.
std::u16string ValueAsText(const json::value& value);
// The integer a value holds, also as the text of a whole decimal number; 0 when it holds none.
int32_t ValueAsInteger(const json::value& value);

}  // namespace settings
