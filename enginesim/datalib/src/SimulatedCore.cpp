#include "SimulatedCore.h"

#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>

#include "CallText.h"
#include "suite/settings/PropertyUrl.h"
#include "SimulatedEngine.h"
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
  return engine_.Call("GetPropertyString", CallText(url) + ", " + std::to_string(size), [&]() -> DWORD {
    std::string value;
    const DWORD status = ReadSetting(url, value);
    if (status != ERROR_SUCCESS) return status;
    const std::u16string text = crt::Utf8ToUtf16(value);
    if (buffer == nullptr || text.size() + 1 > size) return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::SetPropertyString(LPCWSTR url, LPCWSTR value) {
  return engine_.Call("SetPropertyString", CallText(url) + ", " + CallText(value), [&]() -> DWORD {
    if (value == nullptr) return ERROR_INVALID_PARAMETER;
    return WriteSetting(url, CallText(value));
  });
}

DWORD SimulatedCore::GetPropertyInt(LPCWSTR url, int32_t* value) {
  return engine_.Call("GetPropertyInt", CallText(url), [&]() -> DWORD {
    if (value == nullptr) return ERROR_INVALID_PARAMETER;
    std::string text;
    const DWORD status = ReadSetting(url, text);
    if (status != ERROR_SUCCESS) return status;
    const std::optional<int32_t> number = ParseDecimal(text);
    if (!number) return ERROR_INVALID_DATA;
    *value = *number;
    return ERROR_SUCCESS;
  });
}

DWORD SimulatedCore::SetPropertyInt(LPCWSTR url, int32_t value) {
  return engine_.Call("SetPropertyInt", CallText(url) + ", " + std::to_string(value),
                      [&]() -> DWORD { return WriteSetting(url, std::to_string(value)); });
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

DWORD SimulatedCore::ReadSetting(LPCWSTR url, std::string& value) {
  const auto parsed = url == nullptr ? std::nullopt : suite::settings::PropertyUrl::Parse(CallText(url));
  if (!parsed) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(engine_.storeMutex());
  const std::optional<std::string> stored = engine_.settings().Get(parsed->FileSection(), parsed->key);
  if (!stored) return ERROR_FILE_NOT_FOUND;
  value = *stored;
  return ERROR_SUCCESS;
}

DWORD SimulatedCore::WriteSetting(LPCWSTR url, const std::string& value) {
  const auto parsed = url == nullptr ? std::nullopt : suite::settings::PropertyUrl::Parse(CallText(url));
  if (!parsed) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(engine_.storeMutex());
  return engine_.settings().Set(parsed->FileSection(), parsed->key, value);
}

}  // namespace enginesim
