// DrawText and its relatives: formatted text in a rectangle.

#include <algorithm>
#include <string>

#include "TextDrawing.h"
#include "TextLayout.h"
#include "crt/Utf.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

using gdi::DeviceContext;

namespace {

// Draws or measures formatted text in a rectangle, draws grey strings and shortens paths to a
// pixel width. DrawTextExW applies margins and calls DrawTextW, which checks its arguments and
// passes a view of the text to DrawFormatted for layout, measuring and drawing. The view made here
// does not own the characters, so the caller's buffer must outlive it; a negative length means the
// text ends at its terminator, and null gives an empty view.
std::u16string_view TextOf(LPCWSTR text, int length) {
  if (text == nullptr) {
    return {};
  }
  return std::u16string_view(text, length < 0 ? crt::WideLength(text) : static_cast<size_t>(length));
}

// Centring wins if DT_RIGHT is set too. Text wider than the rectangle overhangs both sides: width
// 120 in 0..100 starts at -10.
int LineLeft(const RECT& rect, int width, UINT format) {
  if (format & DT_CENTER) {
    return rect.left + (rect.right - rect.left - width) / 2;
  }
  if (format & DT_RIGHT) {
    return rect.right - width;
  }
  return rect.left;
}

// Vertical alignment counts only together with DT_SINGLELINE; otherwise text starts at the top.
int TextTop(const RECT& rect, int height, UINT format) {
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
    return rect.top + (rect.bottom - rect.top - height) / 2;
  }
  if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
    return rect.bottom - height;
  }
  return rect.top;
}

int DrawFormatted(DeviceContext& dc, std::u16string_view text, RECT& rect, UINT format) {
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  const gdi::PrefixedText shown = prefixes ? gdi::ApplyPrefixes(text) : gdi::PrefixedText{std::u16string(text)};
  const auto measure = [&dc](std::u16string_view line) { return gdi::TextWidth(dc, line); };
  const int width = rect.right - rect.left;
  const std::vector<gdi::LaidOutLine> lines = gdi::LayOutLines(shown.text, format, width, measure);
  const int lineHeight = gdi::SelectedFont(dc).Metrics().Height();
  const int height = lineHeight * static_cast<int>(lines.size());
  int widest = 0;
  for (const gdi::LaidOutLine& line : lines) {
    widest = std::max(widest, measure(line.text));
  }
  const int top = TextTop(rect, height, format);
  if (format & DT_CALCRECT) {
    const bool wraps = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    // Wrapped text keeps the given width unless a line is wider: with width 100, a widest line of
    // 60 keeps 100 and one of 120 gives 120. Unwrapped text takes its widest line, so 60 shrinks
    // the rectangle to 60.
    rect.right = wraps ? rect.left + std::max(width, widest) : rect.left + widest;
    rect.bottom = rect.top + height;
    return height;
  }
  const bool underline = prefixes && (format & DT_HIDEPREFIX) == 0;
  const RECT clip = rect;
  for (size_t i = 0; i < lines.size(); ++i) {
    const gdi::LaidOutLine& line = lines[i];
    size_t underlined = std::u16string::npos;
    // The underlined position counts from the start of the whole text, but DrawTextLine gets it
    // relative to the line: position 12 in a line starting at 10 becomes 2.
    if (underline && shown.underlined >= line.start && shown.underlined < line.start + line.text.size()) {
      underlined = shown.underlined - line.start;
    }
    const POINT topLeft{LineLeft(rect, measure(line.text), format), top + lineHeight * static_cast<int>(i)};
    gdi::DrawTextLine(dc, line.text, topLeft, (format & DT_NOCLIP) ? nullptr : &clip, underlined);
  }
  // Measured from the top of the rectangle to the bottom of the text: a 20 high line centred in a
  // height of 100 starts at 40 and returns 60.
  return (top - rect.top) + height;
}

}  // namespace

int DrawTextW(HDC handle, LPCWSTR text, int length, RECT* rect, UINT format) {
  auto dc = gdi::FindDc(handle);
  // Null text is accepted only with length 0, and is then treated as empty.
  if (!dc || rect == nullptr || (text == nullptr && length != 0)) {
    return 0;
  }
  return DrawFormatted(*dc, TextOf(text, length), *rect, format);
}

int DrawTextExW(HDC handle, LPWSTR text, int length, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  if (params == nullptr || rect == nullptr) {
    return DrawTextW(handle, text, length, rect, format);
  }
  RECT inner{rect->left + params->iLeftMargin, rect->top, rect->right - params->iRightMargin, rect->bottom};
  // Works on the narrowed copy, so the caller's rectangle changes only for DT_CALCRECT.
  const int height = DrawTextW(handle, text, length, &inner, format);
  if (format & DT_CALCRECT) {
    rect->right = inner.right + params->iRightMargin;
    rect->bottom = inner.bottom;
  }
  params->uiLengthDrawn = static_cast<UINT>(TextOf(text, length).size());
  return height;
}

// Only the text form (no output procedure): `data` is the text, drawn in the grey text colour.
BOOL GrayStringW(HDC handle, HBRUSH, void* outputProc, LPARAM data, int length, int x, int y, int, int) {
  auto dc = gdi::FindDc(handle);
  if (!dc || outputProc != nullptr || data == 0) {
    return FALSE;
  }
  // The grey goes into the context's own state for this one call, so the caller's colour is kept
  // and put back afterwards.
  const COLORREF color = dc->State().textColor;
  dc->State().textColor = GetSysColor(COLOR_GRAYTEXT);
  gdi::DrawTextLine(*dc, TextOf(reinterpret_cast<LPCWSTR>(data), length), POINT{x, y}, nullptr);
  dc->State().textColor = color;
  return TRUE;
}

// Keeps the file name and as much of the path's start as fits, with "..." for the folders between; a name
// that does not fit alone is cut with "...".
BOOL PathCompactPathW(HDC handle, LPWSTR path, UINT width) {
  auto dc = gdi::FindDc(handle);
  if (!dc || path == nullptr) {
    return FALSE;
  }
  // A copy is needed because the result is written over `path`.
  const std::u16string original(path);
  const auto fits = [&](std::u16string_view candidate) {
    return gdi::TextWidth(*dc, candidate) <= static_cast<int>(width);
  };
  if (fits(original)) {
    return TRUE;
  }
  const size_t nameStart = original.find_last_of(u'\\');
  // The name keeps its leading backslash; a path without one is all name and skips the search
  // below.
  const std::u16string name = nameStart == std::u16string::npos ? original : original.substr(nameStart);
  std::u16string best;
  // Drops one character at a time from the end of the folders, so the first candidate that fits
  // keeps the most. In C:\folder\a.txt the name starts at 9, and the length check rules out
  // keeping more than 6, giving C:\fol...\a.txt at the original 15 characters.
  for (size_t keep = nameStart == std::u16string::npos ? 0 : nameStart; keep > 0; --keep) {
    const std::u16string candidate = original.substr(0, keep) + u"..." + name;
    if (candidate.size() <= original.size() && fits(candidate)) {
      best = candidate;
      break;
    }
  }
  // Reached when no start of the path fits or there is no folder part. The dots and the name are
  // tried alone, then cut to the width by the line layout.
  if (best.empty()) {
    const std::vector<gdi::LaidOutLine> cut =
        gdi::LayOutLines(u"..." + name, DT_SINGLELINE | DT_END_ELLIPSIS, static_cast<int>(width),
                         [&dc](std::u16string_view text) { return gdi::TextWidth(*dc, text); });
    best = fits(u"..." + name) ? u"..." + name : cut.front().text;
  }
  // The caller's buffer holds the original path, so the result never grows past it.
  best.resize(std::min(best.size(), original.size()));
  std::copy(best.begin(), best.end(), path);
  // The result is no longer than the original, so the terminator lands at or before the old one.
  path[best.size()] = u'\0';
  return TRUE;
}
