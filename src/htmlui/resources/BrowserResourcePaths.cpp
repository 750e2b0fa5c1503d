/*
 * Small, independent rules that classify a URL or path by its text alone, without touching the
 * disk. Scheme, extension and name endings are compared case-sensitively. The path check and the
 * number parser refuse whatever does not fit their form, while the type lookups fall back to a
 * default. Only the DPI function asks the system for anything.
 */
#include "htmlui/resources/BrowserResourcePaths.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "gdi/Gdi.h"
#include "htmlui/resources/ResourceName.h"
#include "modules/Modules.h"
#include "win32/Display.h"

namespace kdw::common_ui {
namespace {

constexpr double kStandardDpi = 96.0;

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

// Compares whole segments, so "a/../b" is caught while "a..b" and "..." pass.
bool HasParentSegment(std::u16string_view path) {
  size_t start = 0;
  // The bound includes the size itself, which makes the empty segment after a trailing separator a
  // valid last step. For "a/.." the segments start at 0 and 2; without a match the next start
  // would be 5, past the size of 4, which ends the loop.
  while (start <= path.size()) {
    const auto end = std::find_if(path.begin() + static_cast<std::ptrdiff_t>(start), path.end(), IsSeparator);
    const size_t stop = static_cast<size_t>(end - path.begin());
    if (path.substr(start, stop - start) == u"..") {
      return true;
    }
    start = stop + 1;
  }
  return false;
}

// Keys and values are views of string literals, so they stay valid for the whole process.
const std::unordered_map<std::u16string_view, std::u16string_view>& MimeTypes() {
  static const std::unordered_map<std::u16string_view, std::u16string_view> types = {
      {u".htm", u"text/html"},
      {u".html", u"text/html"},
      {u".css", u"text/css"},
      {u".js", u"application/javascript"},
      {u".xml", u"application/xml"},
      {u".dtd", u"application/xml+dtd"},
      {u".xsl", u"application/xslt+xml"},
      {u".xslt", u"application/xslt+xml"},
      {u".gif", u"image/gif"},
      {u".jpg", u"image/jpeg"},
      {u".jpeg", u"image/jpeg"},
      {u".png", u"image/png"},
      {u".svg", u"image/svg+xml"},
  };
  return types;
}

}  // namespace

int GetUrlSchemeKind(std::u16string_view url) {
  const size_t colon = url.find(u':');
  if (colon == std::u16string_view::npos) {
    return kSchemeOther;
  }
  const std::u16string_view scheme = url.substr(0, colon);
  if (scheme == u"file") {
    return kSchemeFile;
  }
  if (scheme == u"res") {
    return kSchemeRes;
  }
  if (scheme == u"https") {
    return kSchemeHttps;
  }
  if (scheme == u"elem") {
    return kSchemeElem;
  }
  if (scheme == u"chrome-devtools") {
    return kSchemeDevTools;
  }
  return kSchemeOther;
}

std::optional<std::u16string_view> FindFileExtension(std::u16string_view path) {
  const size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) {
    return std::nullopt;
  }
  const size_t separator = path.rfind(u'\\');
  // A dot in a folder name is no extension: "a.b\c" has its last backslash after the dot and
  // yields nothing.
  if (separator != std::u16string_view::npos && separator > dot) {
    return std::nullopt;
  }
  return path.substr(dot);
}

std::u16string GetMimeTypeForPath(std::u16string_view path) {
  if (const auto extension = FindFileExtension(path)) {
    if (const auto found = MimeTypes().find(*extension); found != MimeTypes().end()) {
      return std::u16string(found->second);
    }
  }
  return u"text/html";
}

LPCWSTR GetResourceTypeForName(std::u16string_view path) {
  for (const std::u16string_view ending : {u".css", u".htm", u".html", u".js"}) {
    if (path.ends_with(ending)) {
      return RT_HTML;
    }
  }
  // The RT_ values are integer identifiers cast to pointers, not text, so callers may pass the
  // result to resource functions but must not read it as a string.
  return path.ends_with(u".cur") ? RT_CURSOR : u"HTML_IMG";
}

void MakeResourceName(std::u16string& text) { text = htmlui::ResourceNameOfPath(text); }

double GetDpiScalePercent() {
  HDC screen = GetDC(nullptr);
  const double horizontal = GetDeviceCaps(screen, LOGPIXELSX);
  const double vertical = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Averages both axes before scaling: 120 by 120 gives 125, and 96 by 96 gives 100.
  return (horizontal + vertical) / 2.0 * 100.0 / kStandardDpi;
}

bool IsConfinedResourcePath(std::u16string_view path) {
  if (path.empty()) {
    return true;
  }
  // Refusing a leading separator also covers UNC paths, and refusing a colon anywhere covers
  // drives and schemes.
  if (IsSeparator(path.front()) || path.find(u':') != std::u16string_view::npos) {
    return false;
  }
  return !HasParentSegment(path);
}

std::optional<UINT> ParseDecimalNumber(std::u16string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  uint64_t number = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') {
      return std::nullopt;
    }
    number = number * 10 + static_cast<uint64_t>(unit - u'0');
    // Checked after each digit, so the 64-bit number never grows past ten times the UINT limit
    // plus nine and cannot wrap. 4294967295 is accepted, 4294967296 is not.
    if (number > std::numeric_limits<UINT>::max()) {
      return std::nullopt;
    }
  }
  return static_cast<UINT>(number);
}

}  // namespace kdw::common_ui
