#pragma once

// Names of files, registry keys and resources compare as at home: without regard to case, by upper-casing
// each UTF-16 unit, letters beyond ASCII included (as the home file system's upcase table does; crt's
// folding is ASCII-only, for invariant text comparisons). Surrogate halves are left alone.

#include <string>
#include <string_view>

namespace machine {

char16_t UpcaseUnit(char16_t unit);
std::u16string FoldName(std::u16string_view name);
bool NamesEqual(std::u16string_view left, std::u16string_view right);

}  // namespace machine
