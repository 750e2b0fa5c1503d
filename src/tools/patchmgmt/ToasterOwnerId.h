#pragma once

// The owner id that marks a software-updater toaster among the open popups: the range hash of its name's UTF-16
// units, so that the toaster of one name is found again whatever request showed it.

#include <cstdint>
#include <string_view>

namespace patchmgmt {

// h = h ^ (unit + 0x9E3779B9 + (h << 6) + (h >> 2)) over the units from 0, in 32-bit arithmetic.
int32_t ToasterOwnerId(std::u16string_view name);

}  // namespace patchmgmt
