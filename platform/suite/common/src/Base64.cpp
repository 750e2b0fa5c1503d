/*
 * Encodes bytes as Base64 text, three bytes to four characters. The buffer form checks its
 * pointers, lets the string form do the encoding, and copies the result only when the terminator
 * fits too.
 */
#include "suite/common/Base64.h"

#include <cstring>

#include "crt/ErrorCodes.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string base64Encode(const unsigned char* first, const unsigned char* last) {
  std::string text;
  // A null start counts as no bytes and gives an empty text.
  const size_t size = first == nullptr ? 0 : static_cast<size_t>(last - first);
  text.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    const size_t left = size - i;
    // Absent bytes count as zero: the single byte 0x4D makes the group 0x4D0000, which gives "T",
    // "Q" and two padding signs.
    const uint32_t group = (first[i] << 16) | (left > 1 ? first[i + 1] << 8 : 0) | (left > 2 ? first[i + 2] : 0);
    text += kAlphabet[(group >> 18) & 0x3F];
    text += kAlphabet[(group >> 12) & 0x3F];
    text += left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    text += left > 2 ? kAlphabet[group & 0x3F] : '=';
  }
  return text;
}

DWORD base64Encode(const BYTE* data, DWORD size, char* output, DWORD capacity) {
  if ((data == nullptr && size != 0) || (output == nullptr && capacity != 0)) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::string text = base64Encode(data, data == nullptr ? nullptr : data + size);
  if (text.size() + 1 > capacity) {
    if (capacity > 0) {
      output[0] = '\0';
    }
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::memcpy(output, text.c_str(), text.size() + 1);
  return ERROR_SUCCESS;
}
