/*
 * Converts wide text to narrow code pages, formats printf-style text and writes bytes as
 * hexadecimal. The narrow helpers all go through to_narrow, and the buffer formatter formats into
 * a string first and then copies what fits. The functions that fill an output string empty it
 * before anything else.
 */
#include "app/base/texts/TextConversion.h"

#include <algorithm>

#include "app/base/runtime/KdwExceptions.h"
#include "crt/CodePages.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace {

// UTF-7, UTF-8 and the code pages above them take no conversion flags.
constexpr UINT kFirstCodePageWithoutFlags = 50001;

}  // namespace

void to_narrow(std::string& out, const char16_t* text, int length, UINT codePage) {
  out.clear();
  // This comes before the length is measured, so a null text with -1 never reaches WideLength.
  // Null with length 0 gives an empty result.
  if (text == nullptr && length != 0) {
    throw kdw::exceptions::fatal(ERROR_INVALID_PARAMETER, u"to_narrow<wchar_t> invalid arguments");
  }
  if (length == -1) {
    length = static_cast<int>(crt::WideLength(text));
  }
  if (length <= 0) {
    return;
  }
  // Windows rejects this flag for code pages such as UTF-8 (65001), and the conversion would fail.
  const DWORD flags = codePage < kFirstCodePageWithoutFlags ? WC_NO_BEST_FIT_CHARS : 0;
  // The first call only measures. As the length is explicit, no terminator is counted or written.
  const int needed = WideCharToMultiByte(codePage, flags, text, length, nullptr, 0, nullptr, nullptr);
  if (needed < 1) {
    return;
  }
  out.resize(static_cast<size_t>(needed));
  const int written = WideCharToMultiByte(codePage, flags, text, length, out.data(), needed, nullptr, nullptr);
  out.resize(static_cast<size_t>(written > 0 ? written : 0));
}

std::string ToUtf8(const char16_t* text) {
  std::string out;
  to_narrow(out, text, -1, CP_UTF8);
  return out;
}

std::string ToNarrowCodePage(const std::u16string& text, UINT codePage) {
  std::string out;
  to_narrow(out, text.data(), static_cast<int>(text.size()), codePage);
  return out;
}

// `format` and the arguments must not point into `out`, which is cleared before they are read.
void VFormatWString(std::u16string& out, const char16_t* format, std::span<const crt::FormatArg> args) {
  out.clear();
  if (format == nullptr || *format == u'\0') {
    return;
  }
  out = crt::FormatV(format, args);
}

int VFormatIntoBuffer(char16_t* buffer, size_t count, const char16_t* format, std::span<const crt::FormatArg> args) {
  if (buffer == nullptr || count == 0) {
    return -1;
  }
  std::u16string text;
  VFormatWString(text, format, args);
  // One place is kept for the terminator: with a count of 4, "abcde" leaves "abc" and returns -1,
  // while "abc" fits and returns 3.
  const size_t kept = std::min(text.size(), count - 1);
  std::copy_n(text.begin(), kept, buffer);
  buffer[kept] = u'\0';
  return kept == text.size() ? static_cast<int>(kept) : -1;
}

std::u16string IntToWString(int32_t value) { return crt::FormatW(u"%d", value); }

void BytesToHex(std::u16string& out, const BYTE* bytes, size_t count, bool lowerCase) {
  static constexpr char16_t kLower[] = u"0123456789abcdef";
  static constexpr char16_t kUpper[] = u"0123456789ABCDEF";
  const char16_t* digits = lowerCase ? kLower : kUpper;
  out.clear();
  out.reserve(count * 2);
  // The byte 0xA5 gives digit 10, then digit 5: "A5" in upper case.
  for (size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0x0F];
  }
}
