#pragma once

// What the library's session scripts are made of: steps separated by line breaks or ';', and numbers written in
// decimal, or in hexadecimal after "0x".

#include <cstdint>
#include <string>
#include <vector>

namespace zra {

// The script's non-empty steps, in order.
std::vector<std::string> ScriptLines(const std::string& script);
// 0 when the text does not begin with a number.
int32_t ScriptNumber(const std::string& text);

}  // namespace zra
