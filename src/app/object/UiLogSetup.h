#pragma once

// The UI log file, set up first thing at start-up from the suite's own settings (read directly, not through
// the engine, which is not connected yet).

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

struct UiLogSettings {
  std::u16string path;
  uint64_t maxBytes = 0;
  // Only the important lines unless debug logging is on.
  bool importantOnly = false;
};

// `dataFolder` without a trailing "\"; `logMaxKilobytes` as the setting stores it.
UiLogSettings MakeUiLogSettings(const std::u16string& dataFolder, int32_t debugLogging, int64_t logMaxKilobytes);
// Reads DebugLogging and LogMaxSize and sets the process's log module up with the file below the common
// application-data folder's suite folder. The log module's answer.
DWORD SetUpUiLog();
