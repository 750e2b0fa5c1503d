#pragma once

// An engine value as the text the pages compare and the settings store: strings as they are, numbers and
// booleans in decimal ("1" for true), nothing for the value-less types.

#include <string>

#include "hlengine/Value.h"

namespace htmlui {

std::u16string ValueText(const VALUE& value);

}  // namespace htmlui
