/*
 * Folds, compares and searches narrow and UTF-16 text one code unit at a time, without a locale.
 * The public functions at the end fix the character type and pass their views to the templates in
 * `detail`, which rest on the single-unit folds. Folding never changes a text's length, so
 * positions and sizes hold for folded and original text alike.
 */
#pragma once

// Case folding of ASCII letters only, as the home platform's invariant comparisons of names, keys and
// paths do; every other unit is compared as it is.

#include <algorithm>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace crt {

template <typename CharT>
concept CharacterUnit = std::same_as<CharT, char> || std::same_as<CharT, char16_t> || std::same_as<CharT, char32_t>;

template <CharacterUnit CharT>
constexpr CharT AsciiToLower(CharT c) {
  // 'Z' (0x5A) plus 32 gives 'z' (0x7A). The sum is an int, hence the cast back. Bytes of a UTF-8
  // sequence lie outside the range, whether char is signed or not, and pass unchanged.
  return (c >= CharT('A') && c <= CharT('Z')) ? static_cast<CharT>(c + ('a' - 'A')) : c;
}

template <CharacterUnit CharT>
constexpr CharT AsciiToUpper(CharT c) {
  return (c >= CharT('a') && c <= CharT('z')) ? static_cast<CharT>(c - ('a' - 'A')) : c;
}

namespace detail {

template <CharacterUnit CharT>
std::basic_string<CharT> Transformed(std::basic_string_view<CharT> text, CharT (*fold)(CharT)) {
  std::basic_string<CharT> out(text);
  std::transform(out.begin(), out.end(), out.begin(), fold);
  return out;
}

// Folds to lower case before comparing, as the home platform's case-insensitive comparisons do, so
// "_" sorts before letters.
template <CharacterUnit CharT>
int Compare(std::basic_string_view<CharT> left, std::basic_string_view<CharT> right) {
  const size_t common = std::min(left.size(), right.size());
  for (size_t i = 0; i < common; ++i) {
    const CharT a = AsciiToLower(left[i]);
    const CharT b = AsciiToLower(right[i]);
    using Unit = std::make_unsigned_t<CharT>;
    // Units are ordered as unsigned values, so a narrow byte such as 0xC3 sorts after the ASCII
    // letters even where char is signed.
    if (a != b) {
      return static_cast<Unit>(a) < static_cast<Unit>(b) ? -1 : 1;
    }
  }
  if (left.size() == right.size()) {
    return 0;
  }
  // One text is a prefix of the other here, and the shorter sorts first: "ab" against "ABC" gives
  // -1.
  return left.size() < right.size() ? -1 : 1;
}

template <CharacterUnit CharT>
size_t Find(std::basic_string_view<CharT> text, std::basic_string_view<CharT> part, size_t from) {
  // The order matters: `from` is checked first so that the unsigned subtraction cannot wrap. An
  // empty `part` passes and matches at `from`, even when that is the end of the text.
  if (from > text.size() || part.size() > text.size() - from) {
    return std::basic_string_view<CharT>::npos;
  }
  for (size_t start = from; start + part.size() <= text.size(); ++start) {
    if (Compare(text.substr(start, part.size()), part) == 0) {
      return start;
    }
  }
  return std::basic_string_view<CharT>::npos;
}

}  // namespace detail

inline std::string AsciiToLower(std::string_view text) { return detail::Transformed(text, &AsciiToLower<char>); }
inline std::u16string AsciiToLower(std::u16string_view text) {
  return detail::Transformed(text, &AsciiToLower<char16_t>);
}
inline std::string AsciiToUpper(std::string_view text) { return detail::Transformed(text, &AsciiToUpper<char>); }
inline std::u16string AsciiToUpper(std::u16string_view text) {
  return detail::Transformed(text, &AsciiToUpper<char16_t>);
}

inline int CompareIgnoreAsciiCase(std::string_view left, std::string_view right) {
  return detail::Compare(left, right);
}
inline int CompareIgnoreAsciiCase(std::u16string_view left, std::u16string_view right) {
  return detail::Compare(left, right);
}

inline bool EqualsIgnoreAsciiCase(std::string_view left, std::string_view right) {
  // Texts of different length can't be equal, so the size test spares the folding.
  return left.size() == right.size() && detail::Compare(left, right) == 0;
}
inline bool EqualsIgnoreAsciiCase(std::u16string_view left, std::u16string_view right) {
  return left.size() == right.size() && detail::Compare(left, right) == 0;
}

// Position of the first match at or after `from`, or npos.
inline size_t FindIgnoreAsciiCase(std::string_view text, std::string_view part, size_t from = 0) {
  return detail::Find(text, part, from);
}
inline size_t FindIgnoreAsciiCase(std::u16string_view text, std::u16string_view part, size_t from = 0) {
  return detail::Find(text, part, from);
}

}  // namespace crt
