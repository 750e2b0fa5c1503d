#pragma once

// Automation strings: UTF-16 text preceded by its length in bytes (32 bits) and followed by a terminator;
// the pointer names the first character. A null BSTR stands for the empty string.

#include <string>
#include <string_view>

#include "com/Guid.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(LPCOLESTR text);
// `length` characters from `text`, or that many zeroed characters when `text` is null.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);
INT SysReAllocString(BSTR* string, LPCOLESTR text);
void SysFreeString(BSTR string);
UINT SysStringLen(BSTR string);
UINT SysStringByteLen(BSTR string);

namespace com {

BSTR AllocBstr(std::u16string_view text);
std::u16string_view BstrView(BSTR string);

// Owns one BSTR and frees it when it goes.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text) : string_(AllocBstr(text)) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(string_); }

  BSTR Get() const { return string_; }
  std::u16string_view View() const { return BstrView(string_); }
  // Frees the string held and answers the place for an out parameter to fill.
  BSTR* Put();

 private:
  BSTR string_ = nullptr;
};

}  // namespace com
