/*
 * Reads and writes the engine's string entries under the store mutex and converts them to numbers,
 * UTF-16 text and lists. A property URL is first parsed into a section and key, then takes the
 * same path as a plain entry, so ReadEntry and WriteEntry are where locking happens. The lock
 * covers a single access, so a read followed by a write is not one atomic step. Failures travel
 * back as Windows error codes, except in the state helpers, which fall back to a default or an
 * empty list.
 */
#include "EngineStore.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>

#include "EngineState.h"
#include "SimulatedEngine.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "suite/settings/PropertyUrl.h"

namespace enginesim {

// The whole text must be one number in the range of int32_t: "-5" parses, while "12a", " 12", "+5"
// and "2147483648" give nullopt.
std::optional<int32_t> ParseDecimal(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

DWORD CopyText(const std::string& utf8, LPWSTR buffer, DWORD size) {
  const std::u16string text = crt::Utf8ToUtf16(utf8);
  // The size counts UTF-16 units, not bytes, and includes the terminator: "abc" needs 4. A null
  // buffer gets the same answer as one too small.
  if (buffer == nullptr || text.size() + 1 > size) {
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return ERROR_SUCCESS;
}

DWORD CopySetting(SimulatedEngine& engine, const std::string& url, LPWSTR buffer, DWORD size) {
  std::string value;
  const DWORD status = ReadSetting(engine, url, value);
  return status != ERROR_SUCCESS ? status : CopyText(value, buffer, size);
}

DWORD ReadEntry(SimulatedEngine& engine, const std::string& section, const std::string& key, std::string& value) {
  std::lock_guard lock(engine.storeMutex());
  const std::optional<std::string> stored = engine.settings().Get(section, key);
  if (!stored) {
    return ERROR_FILE_NOT_FOUND;
  }
  value = *stored;
  return ERROR_SUCCESS;
}

DWORD WriteEntry(SimulatedEngine& engine, const std::string& section, const std::string& key,
                 const std::string& value) {
  std::lock_guard lock(engine.storeMutex());
  return engine.settings().Set(section, key, value);
}

DWORD ReadIntSetting(SimulatedEngine& engine, const std::string& url, int32_t* value) {
  if (value == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  std::string text;
  const DWORD status = ReadSetting(engine, url, text);
  if (status != ERROR_SUCCESS) {
    return status;
  }
  // An entry that exists but is no decimal number answers ERROR_INVALID_DATA, which keeps it apart
  // from a missing one.
  const std::optional<int32_t> number = ParseDecimal(text);
  if (!number) {
    return ERROR_INVALID_DATA;
  }
  *value = *number;
  return ERROR_SUCCESS;
}

DWORD ReadSetting(SimulatedEngine& engine, const std::string& url, std::string& value) {
  const auto parsed = suite::settings::PropertyUrl::Parse(url);
  if (!parsed) {
    return ERROR_INVALID_PARAMETER;
  }
  return ReadEntry(engine, parsed->FileSection(), parsed->key, value);
}

DWORD WriteSetting(SimulatedEngine& engine, const std::string& url, const std::string& value) {
  const auto parsed = suite::settings::PropertyUrl::Parse(url);
  if (!parsed) {
    return ERROR_INVALID_PARAMETER;
  }
  return WriteEntry(engine, parsed->FileSection(), parsed->key, value);
}

// A missing entry and one that does not parse both give the fallback, so a caller cannot tell them
// apart.
int32_t StateValue(SimulatedEngine& engine, const char* key, int32_t fallback) {
  std::string stored;
  if (ReadEntry(engine, kStateSection, key, stored) != ERROR_SUCCESS) {
    return fallback;
  }
  return ParseDecimal(stored).value_or(fallback);
}

std::vector<std::string> ScanTaskGuids(SimulatedEngine& engine) {
  std::string list;
  // The status can be ignored because a failed read leaves the list empty and the loop then does
  // not run.
  ReadEntry(engine, kStateSection, kStateScanTasks, list);
  std::vector<std::string> guids;
  size_t start = 0;
  while (start < list.size()) {
    // Without a further separator find gives npos, which min turns into the end of the list. Empty
    // items are skipped: "A;;B" gives A and B.
    const size_t end = std::min(list.find(';', start), list.size());
    if (end > start) {
      guids.push_back(list.substr(start, end - start));
    }
    start = end + 1;
  }
  return guids;
}

}  // namespace enginesim
