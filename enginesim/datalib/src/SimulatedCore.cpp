#include "SimulatedCore.h"

#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>

#include "CallText.h"
#include "EngineState.h"
#include "PropertyMarkers.h"
#include "SimulatedEngine.h"
#include "suite/settings/PropertyUrl.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

constexpr const char* kUiValuesSection = "UIValues";
constexpr char kHexDigits[] = "0123456789abcdef";

std::optional<int32_t> ParseDecimal(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string ToHex(const BYTE* data, DWORD size) {
  std::string hex;
  for (DWORD i = 0; i < size; ++i) {
    hex += kHexDigits[data[i] >> 4];
    hex += kHexDigits[data[i] & 0x0F];
  }
  return hex;
}

std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [stop, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (error != std::errc() || stop != hex.data() + i + 2) return std::nullopt;
    bytes += static_cast<char>(value);
  }
  return bytes;
}

}  // namespace

DWORD SimulatedCore::RegisterNotification(IZemroNotification* sink, DWORD reserved1, DWORD reserved2) {
  const std::string arguments = std::string(sink == nullptr ? "(null)" : "sink") + ", " + std::to_string(reserved1) +
                                ", " + std::to_string(reserved2);
  return engine_.Call("RegisterNotification", arguments, [&]() -> DWORD {
    if (sink == nullptr) return ERROR_INVALID_PARAMETER;
    sink_ = sink;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::Disconnect() {
  return engine_.Call("Disconnect", "", [&]() -> DWORD {
    sink_ = nullptr;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size) {
  return engine_.Call("GetPropertyString", CallText(url) + ", " + std::to_string(size),
                      [&] { return CopyString(UrlText(url), buffer, size); });
}

DWORD SimulatedCore::SetPropertyString(LPCWSTR url, LPCWSTR value) {
  return engine_.Call("SetPropertyString", CallText(url) + ", " + CallText(value), [&]() -> DWORD {
    if (value == nullptr) return ERROR_INVALID_PARAMETER;
    return WriteSetting(UrlText(url), CallText(value));
  });
}

DWORD SimulatedCore::GetPropertyInt(LPCWSTR url, int32_t* value) {
  return engine_.Call("GetPropertyInt", CallText(url), [&] { return ReadInt(UrlText(url), value); });
}

DWORD SimulatedCore::SetPropertyInt(LPCWSTR url, int32_t value) {
  return engine_.Call("SetPropertyInt", CallText(url) + ", " + std::to_string(value),
                      [&] { return WriteSetting(UrlText(url), std::to_string(value)); });
}

DWORD SimulatedCore::GetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPWSTR buffer, DWORD size) {
  return engine_.Call("GetTaskPropertyString", CallText(taskGuid) + ", " + CallText(url) + ", " + std::to_string(size),
                      [&] { return CopyString(TaskUrl(taskGuid, url), buffer, size); });
}

DWORD SimulatedCore::SetTaskPropertyString(LPCWSTR taskGuid, LPCWSTR url, LPCWSTR value) {
  return engine_.Call("SetTaskPropertyString", CallText(taskGuid) + ", " + CallText(url) + ", " + CallText(value),
                      [&]() -> DWORD {
                        if (value == nullptr) return ERROR_INVALID_PARAMETER;
                        return WriteSetting(TaskUrl(taskGuid, url), CallText(value));
                      });
}

DWORD SimulatedCore::GetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t* value) {
  return engine_.Call("GetTaskPropertyInt", CallText(taskGuid) + ", " + CallText(url),
                      [&] { return ReadInt(TaskUrl(taskGuid, url), value); });
}

DWORD SimulatedCore::SetTaskPropertyInt(LPCWSTR taskGuid, LPCWSTR url, int32_t value) {
  return engine_.Call("SetTaskPropertyInt", CallText(taskGuid) + ", " + CallText(url) + ", " + std::to_string(value),
                      [&] { return WriteSetting(TaskUrl(taskGuid, url), std::to_string(value)); });
}

DWORD SimulatedCore::GetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPWSTR buffer, DWORD size) {
  return engine_.Call("GetProviderPropertyString",
                      CallText(provider) + ", " + CallText(url) + ", " + std::to_string(size),
                      [&] { return CopyString(ProviderUrl(provider, url), buffer, size); });
}

DWORD SimulatedCore::SetProviderPropertyString(LPCWSTR provider, LPCWSTR url, LPCWSTR value) {
  return engine_.Call("SetProviderPropertyString", CallText(provider) + ", " + CallText(url) + ", " + CallText(value),
                      [&]() -> DWORD {
                        if (value == nullptr) return ERROR_INVALID_PARAMETER;
                        return WriteSetting(ProviderUrl(provider, url), CallText(value));
                      });
}

DWORD SimulatedCore::GetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t* value) {
  return engine_.Call("GetProviderPropertyInt", CallText(provider) + ", " + CallText(url),
                      [&] { return ReadInt(ProviderUrl(provider, url), value); });
}

DWORD SimulatedCore::SetProviderPropertyInt(LPCWSTR provider, LPCWSTR url, int32_t value) {
  return engine_.Call("SetProviderPropertyInt",
                      CallText(provider) + ", " + CallText(url) + ", " + std::to_string(value),
                      [&] { return WriteSetting(ProviderUrl(provider, url), std::to_string(value)); });
}

DWORD SimulatedCore::GetStatus(BYTE* record, DWORD size) {
  return engine_.Call("GetStatus", std::to_string(size), [&]() -> DWORD {
    if (record == nullptr || size < kStatusRecordSize) return ERROR_INVALID_PARAMETER;
    const DWORD stopped = StateValue(kStateServiceStopped, 0) != 0 ? kStatusServiceStopped : 0;
    const auto version = static_cast<DWORD>(StateValue(kStateVersionWord, 0));
    std::memcpy(record + kStatusWordOffset, &stopped, sizeof(stopped));
    std::memcpy(record + kStatusVersionOffset, &version, sizeof(version));
    return ERROR_SUCCESS;
  });
}

int32_t SimulatedCore::GetEdition() {
  return static_cast<int32_t>(
      engine_.Call("GetEdition", "", [&] { return static_cast<DWORD>(StateValue(kStateEdition, 1)); }));
}

DWORD SimulatedCore::GetUIValue(LPCWSTR name, void* buffer, DWORD size) {
  return engine_.Call("GetUIValue", CallText(name) + ", " + std::to_string(size), [&]() -> DWORD {
    if (name == nullptr || (buffer == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
    std::optional<std::string> hex;
    {
      std::lock_guard lock(engine_.storeMutex());
      hex = engine_.uiValues().Get(kUiValuesSection, CallText(name));
    }
    if (!hex) return ERROR_FILE_NOT_FOUND;
    const std::optional<std::string> bytes = FromHex(*hex);
    if (!bytes) return ERROR_INVALID_DATA;
    if (bytes->size() > size) return ERROR_INSUFFICIENT_BUFFER;
    if (bytes->size() < size) return ERROR_INVALID_DATA;
    std::memcpy(buffer, bytes->data(), bytes->size());
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::SetUIValue(LPCWSTR name, const void* data, DWORD size) {
  return engine_.Call("SetUIValue", CallText(name) + ", " + std::to_string(size), [&]() -> DWORD {
    if (name == nullptr || (data == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(engine_.storeMutex());
    return engine_.uiValues().Set(kUiValuesSection, CallText(name), ToHex(static_cast<const BYTE*>(data), size));
  });
}

DWORD SimulatedCore::CopyString(const std::string& url, LPWSTR buffer, DWORD size) {
  std::string value;
  const DWORD status = ReadSetting(url, value);
  if (status != ERROR_SUCCESS) return status;
  const std::u16string text = crt::Utf8ToUtf16(value);
  if (buffer == nullptr || text.size() + 1 > size) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return ERROR_SUCCESS;
}

DWORD SimulatedCore::ReadInt(const std::string& url, int32_t* value) {
  if (value == nullptr) return ERROR_INVALID_PARAMETER;
  std::string text;
  const DWORD status = ReadSetting(url, text);
  if (status != ERROR_SUCCESS) return status;
  const std::optional<int32_t> number = ParseDecimal(text);
  if (!number) return ERROR_INVALID_DATA;
  *value = *number;
  return ERROR_SUCCESS;
}

DWORD SimulatedCore::ReadSetting(const std::string& url, std::string& value) {
  const auto parsed = suite::settings::PropertyUrl::Parse(url);
  if (!parsed) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(engine_.storeMutex());
  const std::optional<std::string> stored = engine_.settings().Get(parsed->FileSection(), parsed->key);
  if (!stored) return ERROR_FILE_NOT_FOUND;
  value = *stored;
  return ERROR_SUCCESS;
}

DWORD SimulatedCore::WriteSetting(const std::string& url, const std::string& value) {
  const auto parsed = suite::settings::PropertyUrl::Parse(url);
  if (!parsed) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(engine_.storeMutex());
  return engine_.settings().Set(parsed->FileSection(), parsed->key, value);
}

int32_t SimulatedCore::StateValue(const char* key, int32_t fallback) {
  std::optional<std::string> stored;
  {
    std::lock_guard lock(engine_.storeMutex());
    stored = engine_.settings().Get(kStateSection, key);
  }
  const std::optional<int32_t> number = stored ? ParseDecimal(*stored) : std::nullopt;
  return number.value_or(fallback);
}

}  // namespace enginesim
