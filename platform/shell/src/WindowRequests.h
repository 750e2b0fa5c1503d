#pragma once

// The requests a window publisher serves.

#include <cstdint>

namespace shell {

enum WindowRequest : uint8_t { kFindWindow = 1, kSendToWindow = 2, kPostToWindow = 3 };

}  // namespace shell
