// Fonts, text metrics, extents and text output.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "FontObject.h"
#include "TextDrawing.h"
#include "TextRun.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "gdi/FontFaces.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

using gdi::DeviceContext;

namespace {

constexpr int kTabCharacters = 8;

// A negative length means the text ends at its terminator. Null text gives an empty view whatever
// the length says.
std::u16string_view TextOf(LPCWSTR text, int length) {
  if (text == nullptr) {
    return {};
  }
  return std::u16string_view(text, length < 0 ? crt::WideLength(text) : static_cast<size_t>(length));
}

TEXTMETRICW MetricsOf(const gdi::Font& font) {
  const gdi::FontMetrics& metrics = font.Metrics();
  TEXTMETRICW result;
  result.tmHeight = metrics.Height();
  result.tmAscent = metrics.ascent;
  result.tmDescent = metrics.descent;
  result.tmInternalLeading = metrics.internalLeading;
  result.tmAveCharWidth = metrics.averageWidth;
  result.tmMaxCharWidth = metrics.maxWidth;
  // A font created with weight 0 reports FW_NORMAL, so callers never see 0 as a weight.
  result.tmWeight = font.LogFont().lfWeight == 0 ? FW_NORMAL : font.LogFont().lfWeight;
  result.tmItalic = font.LogFont().lfItalic;
  result.tmUnderlined = font.LogFont().lfUnderline;
  result.tmStruckOut = font.LogFont().lfStrikeOut;
  result.tmCharSet = DEFAULT_CHARSET;
  result.tmPitchAndFamily = 0x06;  // variable pitch, TrueType
  return result;
}

// The top-left corner of a line drawn at a reference point under the context's text alignment.
POINT AlignedTopLeft(const DeviceContext& dc, int x, int y, int width) {
  const UINT align = dc.State().textAlign;
  const gdi::FontMetrics& metrics = gdi::SelectedFont(dc).Metrics();
  if ((align & TA_CENTER) == TA_CENTER) {
    x -= width / 2;
  } else if (align & TA_RIGHT) {
    x -= width;
  }
  if ((align & TA_BASELINE) == TA_BASELINE) {
    y -= metrics.ascent;
  } else if (align & TA_BOTTOM) {
    y -= metrics.Height();
  }
  return POINT{x, y};
}

// Replaces each tab with enough spaces to reach or just pass the next multiple of the interval,
// measured from tabOrigin. The text built so far is measured again at each tab, so earlier tabs
// count at their expanded width.
std::u16string ExpandTabs(std::u16string_view text, const DeviceContext& dc, int tabCount, const int* tabStops,
                          int startX, int tabOrigin) {
  const int spaceWidth = std::max(1, gdi::TextWidth(dc, u" "));
  const int defaultInterval = kTabCharacters * gdi::SelectedFont(dc).Metrics().averageWidth;
  // The lower bound of 1 keeps the division by the interval below valid when a stop or an average
  // width is zero or negative.
  const int interval = std::max(1, tabCount > 0 && tabStops != nullptr ? tabStops[0] : defaultInterval);
  std::u16string expanded;
  for (char16_t unit : text) {
    if (unit != u'\t') {
      expanded += unit;
      continue;
    }
    const int position = startX + gdi::TextWidth(dc, expanded) - tabOrigin;
    // A position exactly on a stop moves on to the following one, so a tab is never swallowed:
    // with an interval of 56, position 56 goes to 112.
    const int next = (position / interval + 1) * interval;
    // Rounds the gap up to whole spaces. At position 20, with an interval of 56 and spaces 7 wide,
    // the gap is 36 and (36 + 6) / 7 gives 6 spaces, ending at 62.
    expanded.append(static_cast<size_t>(std::max(1, (next - position + spaceWidth - 1) / spaceWidth)), u' ');
  }
  return expanded;
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return gdi::Publish<HFONT>(std::make_shared<gdi::Font>(*font));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName) {
  LOGFONTW font;
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfEscapement = escapement;
  font.lfOrientation = orientation;
  font.lfWeight = weight;
  font.lfItalic = static_cast<BYTE>(italic);
  font.lfUnderline = static_cast<BYTE>(underline);
  font.lfStrikeOut = static_cast<BYTE>(strikeOut);
  font.lfCharSet = static_cast<BYTE>(charSet);
  font.lfOutPrecision = static_cast<BYTE>(outPrecision);
  font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  font.lfQuality = static_cast<BYTE>(quality);
  font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null face name becomes an empty view and copies nothing. A longer name is cut to leave the
  // last element free.
  TextOf(faceName, -1).substr(0, LF_FACESIZE - 1).copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics) {
  auto dc = gdi::FindDc(handle);
  if (!dc || metrics == nullptr) {
    return FALSE;
  }
  *metrics = MetricsOf(gdi::SelectedFont(*dc));
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size) {
  // With a null fit pointer the width limit is not applied, so the 0 passed for maxExtent has no
  // effect.
  return GetTextExtentExPointW(handle, text, length, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int length, int maxExtent, int* fit, int* extents, SIZE* size) {
  auto dc = gdi::FindDc(handle);
  // Negative lengths are refused here, because TextOf would take one as a request to read up to
  // the terminator. Null text is accepted only with length 0.
  if (!dc || (text == nullptr && length > 0) || length < 0 || size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const gdi::Font& font = gdi::SelectedFont(*dc);
  // Holds length + 1 values, so back() is the full width and index i + 1 is the right edge of
  // character i.
  const std::vector<int> edges = gdi::CharacterEdges(font, TextOf(text, length));
  *size = SIZE{edges.back(), font.Metrics().Height()};
  int fitting = 0;
  // Counts the characters whose right edge stays within maxExtent and stores those edges. With
  // edges 0, 7, 14, 21 and a limit of 15, fit becomes 2 and extents receives 7 and 14, while size
  // still describes the whole text.
  for (int i = 0; i < length; ++i) {
    if (fit != nullptr && edges[static_cast<size_t>(i) + 1] > maxExtent) {
      break;
    }
    if (extents != nullptr) {
      extents[fitting] = edges[static_cast<size_t>(i) + 1];
    }
    ++fitting;
  }
  if (fit != nullptr) {
    *fit = fitting;
  }
  return TRUE;
}

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int length) {
  // A negative length is raised to 0 before the cast to UINT, which would otherwise turn it into a
  // huge count.
  return ExtTextOutW(handle, x, y, 0, nullptr, text, static_cast<UINT>(std::max(length, 0)), nullptr);
}

// Character spacing (`dx`) is the font's own here.
BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const int*) {
  auto dc = gdi::FindDc(handle);
  if (!dc || (text == nullptr && length > 0)) {
    return FALSE;
  }
  // This comes before the test for empty text, so a call with ETO_OPAQUE and no characters still
  // fills its rectangle.
  if ((options & ETO_OPAQUE) && rect != nullptr) {
    // A rectangle given right to left or bottom to top is filled all the same, as at home.
    const RECT ordered{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                       std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    gdi::FillBackground(*dc, ordered, nullptr);
  }
  const std::u16string_view line = TextOf(text, static_cast<int>(length));
  if (line.empty()) {
    return TRUE;
  }
  const POINT topLeft = AlignedTopLeft(*dc, x, y, gdi::TextWidth(*dc, line));
  const int bkMode = dc->State().bkMode;
  // Stops DrawTextLine from painting its own background box over the one ETO_OPAQUE asked for. The
  // mode belongs to the context and outlives this call, so it is put back after drawing.
  if (options & ETO_OPAQUE) {
    dc->State().bkMode = TRANSPARENT;
  }
  gdi::DrawTextLine(*dc, line, topLeft, (options & ETO_CLIPPED) ? rect : nullptr);
  dc->State().bkMode = bkMode;
  return TRUE;
}

LONG TabbedTextOutW(HDC handle, int x, int y, LPCWSTR text, int length, int tabCount, const int* tabStops,
                    int tabOrigin) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return 0;
  }
  const std::u16string expanded = ExpandTabs(TextOf(text, length), *dc, tabCount, tabStops, x, tabOrigin);
  gdi::DrawTextLine(*dc, expanded, AlignedTopLeft(*dc, x, y, gdi::TextWidth(*dc, expanded)), nullptr);
  // Packs the expanded width into the low word and the line height into the high word: 62 by 16
  // gives 16 * 65536 + 62 = 1048638.
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(gdi::TextWidth(*dc, expanded)),
                                    static_cast<WORD>(gdi::SelectedFont(*dc).Metrics().Height())));
}

// Every installed face whose name matches (all of them for an empty name), answering the last callback's answer.
int EnumFontFamiliesExW(HDC handle, LOGFONTW* font, FONTENUMPROCW callback, LPARAM lParam, DWORD) {
  if (!gdi::FindDc(handle) || font == nullptr || callback == nullptr) {
    return 0;
  }
  const std::u16string_view wanted(font->lfFaceName);
  // Stays 1 when no face matches, so a caller can't tell that case from a callback that returned 1
  // at the end.
  int answer = 1;
  for (const std::u16string& face : gdi::InstalledFaces()) {
    if (!wanted.empty() && !crt::EqualsIgnoreAsciiCase(face, wanted)) {
      continue;
    }
    // The description and metrics are locals of this iteration, so the callback must copy whatever
    // it wants to keep.
    LOGFONTW found;
    found.lfHeight = -12;
    found.lfWeight = FW_NORMAL;
    found.lfCharSet = font->lfCharSet;
    std::u16string_view(face).substr(0, LF_FACESIZE - 1).copy(found.lfFaceName, LF_FACESIZE - 1);
    const gdi::Font measured(found);
    const TEXTMETRICW metrics = MetricsOf(measured);
    answer = callback(&found, &metrics, TRUETYPE_FONTTYPE, lParam);
    // A callback ends the enumeration by returning 0, which is also what the caller then receives.
    if (answer == 0) {
      break;
    }
  }
  return answer;
}
