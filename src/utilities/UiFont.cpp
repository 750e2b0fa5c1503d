/*
 * Picks the interface font and measures text. CreateUIFont asks IsFontInstalled about each
 * preferred face; that function enumerates the screen's font families through the NoteTrueType
 * callback, which reports back through a bool whose address travels as the callback's parameter.
 * The measuring function uses neither and relies on the font the caller has selected into the
 * context.
 */
#include "utilities/UiFont.h"

#include <algorithm>
#include <array>
#include <string>

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

namespace {

// With the terminating zero this fills the LF_FACESIZE (32) units of lfFaceName.
constexpr size_t kLongestFaceName = 31;

int NoteTrueType(const LOGFONTW*, const TEXTMETRICW*, DWORD fontType, LPARAM found) {
  if (fontType & TRUETYPE_FONTTYPE) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration, as one match is enough; any other value asks for the next font.
    return 0;
  }
  return 1;
}

}  // namespace

bool IsFontInstalled(std::u16string_view faceName) {
  LOGFONTW wanted;
  wanted.lfCharSet = DEFAULT_CHARSET;
  faceName.substr(0, kLongestFaceName).copy(wanted.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, &NoteTrueType, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

void CreateUIFont(CFont& font, int tenthsOfPoint) {
  constexpr std::array<const char16_t*, 3> kPreferred{u"Open Sans", u"Segoe UI", u"Calibri"};
  for (const char16_t* face : kPreferred) {
    // A successful creation alone would not prove the face exists, because the system substitutes
    // another font for an unknown name.
    if (IsFontInstalled(face) && font.CreatePointFont(tenthsOfPoint, face)) {
      return;
    }
  }
  font.CreatePointFont(tenthsOfPoint, u"Arial");
}

SIZE GetMultilineTextExtent(std::u16string_view text, CDC* dc) {
  SIZE extent{0, 0};
  if (dc == nullptr || dc->m_hDC == nullptr) {
    return extent;
  }
  size_t start = 0;
  while (true) {
    const size_t end = text.find(u'\n', start);
    // On the last line `end` is npos, and as a count that takes the whole rest.
    const std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? end : end - start);
    const CSize size = dc->GetTextExtent(line.data(), static_cast<int>(line.size()));
    extent.cx = std::max(extent.cx, size.cx);
    extent.cy += size.cy;
    if (end == std::u16string_view::npos) {
      return extent;
    }
    // After a trailing line feed `start` equals the text's size, which substr still accepts, so
    // one more empty line is measured.
    start = end + 1;
  }
}
