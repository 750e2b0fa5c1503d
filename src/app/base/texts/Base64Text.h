#pragma once

// Base64 that pages and remote content put into commands (standard alphabet, "=" padding, no line breaks).

#include <cstdint>
#include <string_view>
#include <vector>

// The bytes the text encodes. Anything that is not exactly such a text (a length not a multiple of 4, a character
// outside the alphabet, "=" anywhere but at the end of the last group) decodes to nothing, so a damaged text never
// shows as part of a message.
std::vector<uint8_t> Base64DecodeWString(std::u16string_view text);
