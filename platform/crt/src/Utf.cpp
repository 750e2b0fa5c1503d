/*
 * Converts between UTF-8, UTF-16 and UTF-32 by decoding one code point at a time and encoding it
 * again. The decoders take the position by reference and move it by at least one unit, which is
 * what ends the loops of their callers. Malformed input never fails a conversion: it becomes
 * U+FFFD. The encoders clean their input as well, because UTF-32 text reaches them without passing
 * through a decoder.
 */
#include "crt/Utf.h"

namespace crt {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char32_t Sanitized(char32_t c) { return (IsSurrogate(c) || c > 0x10FFFF) ? kReplacement : c; }

// Decodes one code point at `pos`, advancing it past what was consumed (at least one byte).
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) {
    return lead;
  }
  int continuation = 0;
  char32_t value = 0;
  // The smallest value that needs this sequence length, kept to detect overlong forms afterwards.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    continuation = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    continuation = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    continuation = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    // A stray continuation byte or a lead of 0xF8 and above costs one byte and gives one
    // replacement.
    return kReplacement;
  }
  for (int i = 0; i < continuation; ++i) {
    // The byte that breaks the sequence is not consumed, so E2 41 decodes to U+FFFD followed by
    // 'A'.
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
      return kReplacement;
    }
    value = (value << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  // C0 80 yields 0, below the minimum 0x80, and is replaced. ED A0 80 yields the surrogate 0xD800,
  // which the sanitizing step replaces.
  return value < minimum ? kReplacement : Sanitized(value);
}

char32_t DecodeUtf16(std::u16string_view text, size_t& pos) {
  const char32_t first = text[pos++];
  if (!IsSurrogate(first)) {
    return first;
  }
  // Only a following low surrogate is consumed. After an unpaired high one, the next unit is
  // decoded on its own.
  if (IsHighSurrogate(first) && pos < text.size() && IsLowSurrogate(text[pos])) {
    const char32_t second = text[pos++];
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
  }
  return kReplacement;
}

void AppendUtf8(std::string& out, char32_t c) {
  c = Sanitized(c);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: the top bits 3 go into the lead and the low six bits 0x29 into the
    // continuation.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  c = Sanitized(c);
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // The remaining 20 bits split in halves: 0x1F600 leaves 0xF600, giving 0x3D and 0x200, hence
    // D83D DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // UTF-16 never needs more units than UTF-8 has bytes, so this one reservation is enough.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += static_cast<char16_t>(byte);
      ++pos;
    } else {
      AppendUtf16(out, DecodeUtf8(text, pos));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Only a lower bound, since one unit can become three bytes; the string grows when needed.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] < 0x80) {
      out += static_cast<char>(text[pos++]);
    } else {
      AppendUtf8(out, DecodeUtf16(text, pos));
    }
  }
  return out;
}

std::u32string Utf16ToUtf32(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    out += DecodeUtf16(text, pos);
  }
  return out;
}

std::u16string Utf32ToUtf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    AppendUtf16(out, c);
  }
  return out;
}

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    out += DecodeUtf8(text, pos);
  }
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    AppendUtf8(out, c);
  }
  return out;
}

size_t WideLength(const char16_t* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

}  // namespace crt
