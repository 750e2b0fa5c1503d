#pragma once

// Which remote-content elements open in the embedded browser instead of the HTML engine.

#include <cstdint>

// Elements above 202 always do; the others when the "ChromiumElements" setting lists their number.
bool IsChromiumElement(int32_t elementId);
