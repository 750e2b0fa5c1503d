#pragma once

// The rules the embedded browser's resource loaders read a URL with: its scheme, the module resource a
// "res:" path names and its type, the MIME type of a path, and which "file:" paths stay inside the
// resource folder.

#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

namespace kdw::common_ui {

inline constexpr int kSchemeFile = 1;
inline constexpr int kSchemeRes = 2;
inline constexpr int kSchemeHttps = 4;
inline constexpr int kSchemeElem = 5;
inline constexpr int kSchemeOther = 6;
inline constexpr int kSchemeDevTools = 7;

// The scheme's name compared exactly; no scheme is "other".
int GetUrlSchemeKind(std::u16string_view url);
// From the last "." after the last "\", with the dot; nothing when there is none.
std::optional<std::u16string_view> FindFileExtension(std::u16string_view path);
// "text/html" for what the table does not know.
std::u16string GetMimeTypeForPath(std::u16string_view path);
// RT_HTML for pages, style sheets and scripts, RT_CURSOR for cursors, else "HTML_IMG" (endings compared exactly).
LPCWSTR GetResourceTypeForName(std::u16string_view path);
// "IDR_HTM_" and the text with "-", ".", "/" and "\" made "_" and a-z upper-cased.
void MakeResourceName(std::u16string& text);
// The display's logical pixels per inch as a percentage of 96.
double GetDpiScalePercent();
// A path web content may read below the resource folder: no "..", drive, leading separator or UNC form.
bool IsConfinedResourcePath(std::u16string_view path);
// The number a non-empty run of decimal digits spells; nothing for any other text or one too large.
std::optional<UINT> ParseDecimalNumber(std::u16string_view text);

}  // namespace kdw::common_ui
