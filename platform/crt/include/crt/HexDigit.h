#pragma once

// The value of one hexadecimal digit of narrow or wide text.

namespace crt {

// 0 to 15, or -1 for a character that is no hexadecimal digit; either case.
template <typename CharT>
constexpr int HexDigitValue(CharT c) {
  if (c >= CharT('0') && c <= CharT('9')) {
    return c - CharT('0');
  }
  if (c >= CharT('a') && c <= CharT('f')) {
    return c - CharT('a') + 10;
  }
  if (c >= CharT('A') && c <= CharT('F')) {
    return c - CharT('A') + 10;
  }
  return -1;
}

}  // namespace crt
