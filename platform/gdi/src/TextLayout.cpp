/*
 * Turns a text into the lines that DrawText shows. ApplyPrefixes handles the "&" marks;
 * LayOutLines then splits paragraphs, wraps them and finally shortens lines that are still too
 * wide. Each line carries its start offset through these steps, so an underline index can be
 * matched to its line.
 */
#include "TextLayout.h"

#include "gdi/Text.h"

namespace gdi {
namespace {

constexpr std::u16string_view kEllipsis = u"...";

bool IsBreak(char16_t unit) { return unit == u'\n' || unit == u'\r'; }

// Paragraphs between line feeds ("\r\n", "\n" or "\r").
std::vector<LaidOutLine> Paragraphs(std::u16string_view text) {
  std::vector<LaidOutLine> paragraphs;
  size_t start = 0;
  // Runs one step past the end so that the last paragraph is stored as well. Empty text gives one
  // empty line, and "a\r\nb" gives "a" at 0 and "b" at 3.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsBreak(text[i])) {
      continue;
    }
    paragraphs.push_back({std::u16string(text.substr(start, i - start)), start});
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') {
      ++i;
    }
    start = i + 1;
  }
  return paragraphs;
}

// Fills each line greedily with whole words and drops the spaces at a break. At 10 units a
// character and width 70, "one two three" becomes "one two" at 0 and "three" at 8.
void Wrap(const LaidOutLine& paragraph, int width, const MeasureText& measure, std::vector<LaidOutLine>& lines) {
  const std::u16string& text = paragraph.text;
  size_t lineStart = 0;
  while (true) {
    size_t end = lineStart;
    size_t fitted = std::u16string::npos;
    while (end < text.size()) {
      size_t wordEnd = text.find(u' ', end);
      if (wordEnd == std::u16string::npos) {
        wordEnd = text.size();
      }
      const std::u16string_view candidate = std::u16string_view(text).substr(lineStart, wordEnd - lineStart);
      // The first word of a line is taken without measuring it. This keeps an overlong word whole
      // and ensures that every pass moves forward.
      if (fitted != std::u16string::npos && measure(candidate) > width) {
        break;
      }
      fitted = wordEnd;
      end = wordEnd;
      while (end < text.size() && text[end] == u' ') {
        ++end;
      }
    }
    // Nothing is fitted only when the paragraph is empty; it still yields one empty line.
    const size_t lineEnd = fitted == std::u16string::npos ? text.size() : fitted;
    lines.push_back({text.substr(lineStart, lineEnd - lineStart), paragraph.start + lineStart});
    if (end >= text.size()) {
      return;
    }
    lineStart = end;
  }
}

// Tries shorter and shorter beginnings until one fits with the dots added. At 10 units a character
// and width 120, "open the file" becomes "open the..." at a word end and "open the ..." when cut
// anywhere. If nothing fits, the dots are returned alone, even if they are wider than the width.
std::u16string WithEllipsis(std::u16string_view line, int width, bool atWordEnd, const MeasureText& measure) {
  size_t keep = line.size();
  while (keep > 0) {
    --keep;
    if (atWordEnd) {
      while (keep > 0 && line[keep] != u' ') {
        --keep;
      }
      // No earlier space is left to cut at, so the search starts again character by character.
      if (keep == 0) {
        return WithEllipsis(line, width, false, measure);
      }
    }
    size_t trimmed = keep;
    while (atWordEnd && trimmed > 0 && line[trimmed - 1] == u' ') {
      --trimmed;
    }
    std::u16string candidate(line.substr(0, trimmed));
    candidate += kEllipsis;
    if (measure(candidate) <= width) {
      return candidate;
    }
  }
  return std::u16string(kEllipsis);
}

}  // namespace

// The underline index refers to the output, not the input: "&File && E&xit" becomes "File & Exit"
// with index 8, the x.
PrefixedText ApplyPrefixes(std::u16string_view text) {
  PrefixedText result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      result.text += text[i];
      continue;
    }
    if (i + 1 >= text.size()) {
      break;
    }
    ++i;
    if (text[i] != u'&') {
      result.underlined = result.text.size();
    }
    result.text += text[i];
  }
  return result;
}

std::vector<LaidOutLine> LayOutLines(std::u16string_view text, UINT format, int width, const MeasureText& measure) {
  std::vector<LaidOutLine> lines;
  if (format & DT_SINGLELINE) {
    lines.push_back({std::u16string(text), 0});
  } else {
    for (const LaidOutLine& paragraph : Paragraphs(text)) {
      if (format & DT_WORDBREAK) {
        Wrap(paragraph, width, measure, lines);
      } else {
        lines.push_back(paragraph);
      }
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    // DT_END_ELLIPSIS wins when both flags are set.
    const bool atWordEnd = (format & DT_END_ELLIPSIS) == 0;
    for (LaidOutLine& line : lines) {
      if (measure(line.text) > width) {
        line.text = WithEllipsis(line.text, width, atWordEnd, measure);
      }
    }
  }
  return lines;
}

}  // namespace gdi
