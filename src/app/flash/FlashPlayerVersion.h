#pragma once

// The installed Flash player's version, asked of a hidden player made for the question under `parent` and
// destroyed again: the major version in the high 16 bits, the minor in the low; 0 without a usable player or
// when asking fails in any way.

#include <cstdint>

class CWnd;

int32_t GetFlashPlayerVersion(CWnd* parent);
