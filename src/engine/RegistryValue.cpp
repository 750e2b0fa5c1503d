/*
 * Decodes raw registry bytes one at a time, so the data needs no particular alignment.
 */
#include "engine/RegistryValue.h"

#include "registry/Registry.h"

namespace engine {

std::optional<std::u16string> DecodeRegistryText(DWORD type, std::span<const BYTE> data) {
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || data.size() % 2 != 0) {
    return std::nullopt;
  }
  std::u16string text;
  text.reserve(data.size() / 2);
  for (size_t pos = 0; pos < data.size(); pos += 2) {
    // The even length checked above keeps pos + 1 in range. Bytes 41 00 give 0x0041.
    const auto unit = static_cast<char16_t>(data[pos] | (data[pos + 1] << 8));
    if (unit == 0) {
      break;
    }
    text += unit;
  }
  return text;
}

std::optional<DWORD> DecodeRegistryDword(DWORD type, std::span<const BYTE> data) {
  if (type != REG_DWORD || data.size() != 4) {
    return std::nullopt;
  }
  // Each byte is widened before its shift, so a high last byte cannot run into an int's sign bit.
  // Bytes 01 02 00 00 give 513.
  return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
         (static_cast<DWORD>(data[3]) << 24);
}

}  // namespace engine
