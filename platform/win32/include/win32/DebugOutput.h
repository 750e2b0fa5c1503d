#pragma once

// No debugger listens here: each line given to OutputDebugStringW is recorded for tests to read, until
// win32::ClearRecorders.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

void OutputDebugStringW(LPCWSTR text);

namespace win32 {

// Oldest first.
std::vector<std::u16string> RecordedDebugOutput();

}  // namespace win32
