#pragma once

// What the keyboard filter device hands over for the secure desktop: a 32-bit signed count and up to twenty key
// records of a 16-bit flags word (bit 0 released, bits 1 and 2 an extended key) and a 16-bit scan code. The keys
// are typed again by scan code; they may be passwords, so the area is cleared once they are replayed and nothing
// of them is written anywhere.

#include <array>
#include <cstdint>
#include <vector>

#include "crt/WinTypes.h"
#include "win32/Input.h"

namespace notify {

inline constexpr size_t kKeyRecordsPerRead = 20;
inline constexpr size_t kKeyOutputAreaSize = 4 + 4 * kKeyRecordsPerRead;
using KeyOutputArea = std::array<BYTE, kKeyOutputAreaSize>;

// The keyboard inputs of the area's records; a count below 0 gives none, one above twenty the twenty there are.
std::vector<INPUT> KeyInputsOf(const KeyOutputArea& area);
// Types the area's keys with one SendInput, then clears the area and the inputs; the number of keys typed.
UINT ReplayKeysAndClear(KeyOutputArea& area);

}  // namespace notify
