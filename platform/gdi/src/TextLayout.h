#pragma once

// How DrawText arranges a text: the "&" prefix rules, line breaks, word wrapping and the two ellipses.
// Widths come from a measuring function, so the rules hold for every font.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"

namespace gdi {

using MeasureText = std::function<int(std::u16string_view)>;

struct PrefixedText {
  std::u16string text;
  // The character the last single "&" marks, npos for none.
  size_t underlined = std::u16string::npos;
};

// "&&" shows "&", "&x" shows an underlined x, a lone "&" at the end shows nothing.
PrefixedText ApplyPrefixes(std::u16string_view text);

struct LaidOutLine {
  std::u16string text;
  // Position of the line's first character in the prefixed text, to place the underline.
  size_t start = 0;
};

// The lines a format makes of a text for a width: DT_SINGLELINE keeps one line, otherwise line feeds break,
// and DT_WORDBREAK wraps at spaces (a word wider than the width stays whole). DT_END_ELLIPSIS cuts a line
// too wide at any character, DT_WORD_ELLIPSIS after its last whole word that fits; both end it with "...".
std::vector<LaidOutLine> LayOutLines(std::u16string_view text, UINT format, int width, const MeasureText& measure);

}  // namespace gdi
