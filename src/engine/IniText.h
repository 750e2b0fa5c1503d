#pragma once

// The byte forms of an INI document: which encoding its bytes are in, and the bytes of a text in one.

#include <string>
#include <string_view>

namespace engine {

// The document encodings, numbered as the suite numbers them.
enum class IniEncoding : int { kUtf8 = 1, kUtf16BigEndian = 2, kUtf16LittleEndian = 3 };

struct DecodedIniText {
  std::u16string text;
  IniEncoding encoding;
};

// By the byte-order mark; anything without one (an empty file too) is UTF-8.
DecodedIniText DecodeIniBytes(std::string_view bytes);

// The byte-order mark followed by the text; the encoding must be one of the three.
std::string EncodeIniText(std::u16string_view text, IniEncoding encoding);

bool IsKnownIniEncoding(IniEncoding encoding);

}  // namespace engine
