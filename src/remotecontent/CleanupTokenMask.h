#pragma once

// The clean-up service's token travels in request addresses as "p_jat"; a log that keeps the address must not
// keep the token with it.

#include <string>
#include <string_view>

// The text with the value of every "p_jat=" written as "***": the value runs to the next "&", "#", blank or line
// end, so the parameters after it stay readable.
std::u16string MaskCleanupToken(std::u16string_view text);
