/*
 * Converts GUIDs to and from their braced text form, compares them and generates random ones. Both
 * string parsers go through ParseBraced and differ in the error they give for bad text, when they
 * also store the null GUID.
 */
#include "com/Guid.h"

#include <algorithm>
#include <random>

#include "com/ComErrors.h"
#include "crt/Format.h"
#include "crt/Utf.h"

namespace com {

std::u16string GuidToString(REFGUID guid) {
  return crt::FormatW(u"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2, guid.Data3,
                      guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                      guid.Data4[6], guid.Data4[7]);
}

namespace {

std::optional<GUID> ParseBraced(LPCOLESTR text) {
  if (!text) {
    return std::nullopt;
  }
  const std::u16string_view view(text, crt::WideLength(text));
  // 38 is the 36 characters of the hyphenated digits plus two braces; the inner 36 go to
  // ParseGuid.
  if (view.size() != 38 || view.front() != u'{' || view.back() != u'}') {
    return std::nullopt;
  }
  return ParseGuid(view.substr(1, 36));
}

}  // namespace

}  // namespace com

BOOL IsEqualGUID(REFGUID left, REFGUID right) { return left == right ? TRUE : FALSE; }

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!clsid) {
    return E_INVALIDARG;
  }
  const auto guid = com::ParseBraced(text);
  *clsid = guid.value_or(CLSID_NULL);
  return guid ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
  if (!iid) {
    return E_INVALIDARG;
  }
  const auto guid = com::ParseBraced(text);
  *iid = guid.value_or(IID_NULL);
  return guid ? S_OK : E_INVALIDARG;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
  const std::u16string text = com::GuidToString(guid);
  // The terminator counts, so the buffer needs room for 39 characters; anything smaller is left
  // unwritten and answered with 0.
  if (!buffer || capacity < static_cast<int>(text.size()) + 1) {
    return 0;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return static_cast<int>(text.size()) + 1;
}

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) {
    return E_INVALIDARG;
  }
  // One generator per thread lets concurrent callers draw numbers without a lock.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  const uint64_t high = generator();
  const uint64_t low = generator();
  guid->Data1 = static_cast<DWORD>(high >> 32);
  guid->Data2 = static_cast<WORD>(high >> 16);
  // The top four bits become 4, the version for random GUIDs: low bits 0xABCD give 0x4BCD.
  guid->Data3 = static_cast<WORD>((high & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) {
    guid->Data4[i] = static_cast<BYTE>(low >> (8 * (7 - i)));
  }
  // The top two bits become binary 10, the standard variant: 0xFF gives 0x3F | 0x80 = 0xBF.
  guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}
