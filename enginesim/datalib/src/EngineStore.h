#pragma once

// The engine's settings store as its interfaces read and write it: entries by section and key, settings by
// property URL (its section is "<store>/<Section>"), and numbers of the engine's own state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace enginesim {

class SimulatedEngine;

std::optional<int32_t> ParseDecimal(const std::string& text);
// Copies the text with its terminator, or answers ERROR_INSUFFICIENT_BUFFER and leaves the buffer alone.
DWORD CopyText(const std::string& utf8, LPWSTR buffer, DWORD size);

// ERROR_FILE_NOT_FOUND for an entry never written.
DWORD ReadEntry(SimulatedEngine& engine, const std::string& section, const std::string& key, std::string& value);
DWORD WriteEntry(SimulatedEngine& engine, const std::string& section, const std::string& key, const std::string& value);
// ERROR_INVALID_PARAMETER for a malformed URL.
DWORD ReadSetting(SimulatedEngine& engine, const std::string& url, std::string& value);
DWORD WriteSetting(SimulatedEngine& engine, const std::string& url, const std::string& value);
DWORD CopySetting(SimulatedEngine& engine, const std::string& url, LPWSTR buffer, DWORD size);
// Leaves `value` alone unless the answer is 0.
DWORD ReadIntSetting(SimulatedEngine& engine, const std::string& url, int32_t* value);
int32_t StateValue(SimulatedEngine& engine, const char* key, int32_t fallback);
// The scan tasks' GUIDs in their stored order; none when the list was never written.
std::vector<std::string> ScanTaskGuids(SimulatedEngine& engine);

}  // namespace enginesim
