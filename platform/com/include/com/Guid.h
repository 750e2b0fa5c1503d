#pragma once

// Class and interface identifiers and their text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <optional>
#include <string_view>

#include "crt/HexDigit.h"
#include "crt/WinTypes.h"

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

namespace com {

namespace detail {

template <typename CharT>
constexpr std::optional<uint64_t> HexField(std::basic_string_view<CharT> text, size_t at, size_t digits) {
  uint64_t value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    const int digit = crt::HexDigitValue(text[i]);
    if (digit < 0) {
      return std::nullopt;
    }
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

}  // namespace detail

// The identifier written as 36 characters without braces, case ignored; nothing for any other text.
template <typename CharT>
constexpr std::optional<GUID> ParseGuid(std::basic_string_view<CharT> text) {
  if (text.size() != 36 || text[8] != CharT('-') || text[13] != CharT('-') || text[18] != CharT('-') ||
      text[23] != CharT('-')) {
    return std::nullopt;
  }
  const auto data1 = detail::HexField(text, 0, 8);
  const auto data2 = detail::HexField(text, 9, 4);
  const auto data3 = detail::HexField(text, 14, 4);
  if (!data1 || !data2 || !data3) {
    return std::nullopt;
  }
  GUID guid{static_cast<DWORD>(*data1), static_cast<WORD>(*data2), static_cast<WORD>(*data3), {}};
  constexpr size_t kByteOffsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (size_t i = 0; i < 8; ++i) {
    const auto byte = detail::HexField(text, kByteOffsets[i], 2);
    if (!byte) {
      return std::nullopt;
    }
    guid.Data4[i] = static_cast<BYTE>(*byte);
  }
  return guid;
}

// An identifier written in the source as its 36 characters; a malformed literal does not compile.
consteval GUID GuidLiteral(const char* text) {
  const auto guid = ParseGuid(std::string_view(text));
  if (!guid) {
    throw "malformed identifier";
  }
  return *guid;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with capital hexadecimal digits.
std::u16string GuidToString(REFGUID guid);

}  // namespace com

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

BOOL IsEqualGUID(REFGUID left, REFGUID right);
inline BOOL IsEqualIID(REFIID left, REFIID right) { return IsEqualGUID(left, right); }
inline BOOL IsEqualCLSID(REFCLSID left, REFCLSID right) { return IsEqualGUID(left, right); }

// The braced text form only (there are no program ids here): CO_E_CLASSSTRING for anything else.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// The braced text form; E_INVALIDARG for anything else.
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// Writes the braced text with its terminator; answers the characters written (39), or 0 when the buffer
// is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);
// A random identifier of version 4.
HRESULT CoCreateGuid(GUID* guid);
