#pragma once

// The issues of the engine's last home-network scan: the members of its result's "issues" object whose values are
// true in the JSON sense. Results that are missing or not JSON count none.

#include <cstdint>

class IZemroCore;

int32_t CountHomeDeviceIssues(IZemroCore& core);
