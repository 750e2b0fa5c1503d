/*
 * Decodes character references in UTF-8 text while converting it to UTF-16. AppendDecodedText
 * copies the stretch before each ampersand and asks ReadReference about what follows, which hands
 * the body to the numeric or the named lookup. A code point of 0 means "no reference" throughout,
 * and then the ampersand is copied as a plain character.
 */
#include "Entities.h"

#include <array>
#include <utility>

#include "crt/CaseFold.h"
#include "crt/Utf.h"

namespace hlengine {
namespace {

constexpr size_t kLongestName = 8;

char32_t NamedEntity(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, char32_t>, 40> kEntities{{
      {"amp", U'&'},    {"lt", U'<'},     {"gt", U'>'},      {"quot", U'"'},     {"apos", U'\''},   {"nbsp", 0xA0},
      {"copy", 0xA9},   {"reg", 0xAE},    {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
      {"laquo", 0xAB},  {"raquo", 0xBB},  {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"lsquo", 0x2018}, {"rsquo", 0x2019},
      {"bull", 0x2022}, {"middot", 0xB7}, {"times", 0xD7},   {"divide", 0xF7},   {"deg", 0xB0},     {"plusmn", 0xB1},
      {"euro", 0x20AC}, {"pound", 0xA3},  {"yen", 0xA5},     {"cent", 0xA2},     {"sect", 0xA7},    {"para", 0xB6},
      {"shy", 0xAD},    {"ensp", 0x2002}, {"emsp", 0x2003},  {"thinsp", 0x2009}, {"larr", 0x2190},  {"rarr", 0x2192},
      {"uarr", 0x2191}, {"darr", 0x2193}, {"iexcl", 0xA1},   {"iquest", 0xBF},
  }};
  for (const auto& [entityName, codePoint] : kEntities) {
    if (entityName == name) {
      return codePoint;
    }
  }
  return 0;
}

// Returns 0 when the digits are malformed, which leaves the text as written, but U+FFFD when they
// are well formed and name no usable character: "&#0;" and "&#xD800;" decode to U+FFFD, "&#12a;"
// stays.
char32_t NumericReference(std::string_view digits) {
  const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
  if (hex) {
    digits.remove_prefix(1);
  }
  // Eight digits at most keep the sum below from overflowing 32 bits, even in base 16.
  if (digits.empty() || digits.size() > 8) {
    return 0;
  }
  char32_t value = 0;
  for (char c : digits) {
    unsigned digit;
    const char lower = crt::AsciiToLower(c);
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (hex && lower >= 'a' && lower <= 'f') {
      digit = static_cast<unsigned>(lower - 'a' + 10);
    } else {
      return 0;
    }
    value = value * (hex ? 16 : 10) + digit;
  }
  const bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
  return valid ? value : 0xFFFD;
}

void AppendCodePoint(char32_t codePoint, std::u16string& out) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
  } else {
    // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and
    // lower ten bits 0x200 give 0xDE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

// The code point of the reference starting at text[0] == '&', and its length; 0 when it is not one.
std::pair<char32_t, size_t> ReadReference(std::string_view text) {
  const size_t semicolon = text.find(';', 1);
  // The semicolon may stand at index 10 at the latest, so the body has at most nine characters,
  // enough for '#' and eight digits.
  if (semicolon == std::string_view::npos || semicolon > kLongestName + 2) {
    return {0, 0};
  }
  const std::string_view body = text.substr(1, semicolon - 1);
  const char32_t codePoint = !body.empty() && body[0] == '#' ? NumericReference(body.substr(1)) : NamedEntity(body);
  return {codePoint, semicolon + 1};
}

}  // namespace

void AppendDecodedText(std::string_view text, std::u16string& out) {
  while (!text.empty()) {
    const size_t ampersand = text.find('&');
    // Taken over whole when it starts the text: its buffer has the text's exact size, which the
    // document keeps.
    if (out.empty()) {
      out = crt::Utf8ToUtf16(text.substr(0, ampersand));
    } else {
      out += crt::Utf8ToUtf16(text.substr(0, ampersand));
    }
    if (ampersand == std::string_view::npos) {
      return;
    }
    text.remove_prefix(ampersand);
    const auto [codePoint, length] = ReadReference(text);
    if (codePoint) {
      AppendCodePoint(codePoint, out);
      text.remove_prefix(length);
    } else {
      // Only the ampersand is consumed, so a reference right behind it is still found: in "&x
      // &lt;" the body "x &lt" is unknown, yet "&lt;" decodes on the next round.
      out.push_back(u'&');
      text.remove_prefix(1);
    }
  }
}

}  // namespace hlengine
