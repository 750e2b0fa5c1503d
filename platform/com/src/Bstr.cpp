/*
 * Allocates, measures and frees BSTR strings, whose byte length sits in a prefix just before the
 * characters the caller's pointer refers to. Allocation ends in AllocateBytes, while measuring and
 * freeing step back to the prefix through PrefixOf. A string made here must go back through
 * SysFreeString, since its pointer is not the start of the heap block.
 */
#include "com/Bstr.h"

#include <cstdlib>
#include <cstring>

#include "crt/Utf.h"

namespace {

constexpr size_t kPrefixBytes = sizeof(DWORD);

DWORD* PrefixOf(BSTR string) { return reinterpret_cast<DWORD*>(reinterpret_cast<char*>(string) - kPrefixBytes); }

// The block holds the byte length, the bytes and a two-byte terminator (a third zero byte keeps an odd byte
// count terminated as well).
BSTR AllocateBytes(const void* bytes, UINT byteLength) {
  char* block = static_cast<char*>(std::malloc(kPrefixBytes + byteLength + 3));
  if (!block) {
    return nullptr;
  }
  const DWORD length = byteLength;
  std::memcpy(block, &length, kPrefixBytes);
  char* data = block + kPrefixBytes;
  if (bytes) {
    std::memcpy(data, bytes, byteLength);
  } else {
    std::memset(data, 0, byteLength);
  }
  std::memset(data + byteLength, 0, 3);
  return reinterpret_cast<BSTR>(data);
}

}  // namespace

BSTR SysAllocString(LPCOLESTR text) {
  if (!text) {
    return nullptr;
  }
  return SysAllocStringLen(text, static_cast<UINT>(crt::WideLength(text)));
}

// The length counts characters: 3 of them give a prefix of 6 and a block of 4 + 6 + 3 = 13 bytes.
// Null text gives zeroed characters.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  return AllocateBytes(text, static_cast<UINT>(length * sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length) { return AllocateBytes(bytes, length); }

INT SysReAllocString(BSTR* string, LPCOLESTR text) {
  if (!string) {
    return FALSE;
  }
  // The replacement is made before the old string is freed, so a failed allocation leaves *string
  // intact. Null text frees it and stores null.
  BSTR replacement = SysAllocString(text);
  if (text && !replacement) {
    return FALSE;
  }
  SysFreeString(*string);
  *string = replacement;
  return TRUE;
}

void SysFreeString(BSTR string) {
  if (string) {
    std::free(PrefixOf(string));
  }
}

UINT SysStringLen(BSTR string) { return string ? *PrefixOf(string) / sizeof(OLECHAR) : 0; }

UINT SysStringByteLen(BSTR string) { return string ? *PrefixOf(string) : 0; }

namespace com {

BSTR AllocBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

std::u16string_view BstrView(BSTR string) { return {string ? string : u"", SysStringLen(string)}; }

BSTR* Bstr::Put() {
  SysFreeString(string_);
  string_ = nullptr;
  return &string_;
}

}  // namespace com
