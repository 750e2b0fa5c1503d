#pragma once

// The rule from a "res:" URL to a module resource: its name, its type for the kind of data the engine asks
// for, and which extra modules the search involves.

#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

namespace htmlui {

// The engine's kinds of requested data.
inline constexpr UINT kResourceKindPage = 0;
inline constexpr UINT kResourceKindImage = 1;
inline constexpr UINT kResourceKindStyle = 2;
inline constexpr UINT kResourceKindCursor = 3;
inline constexpr UINT kResourceKindScript = 4;

struct ResourceRequest {
  std::u16string name;     // "IDR_HTM_..."
  LPCWSTR type = nullptr;  // a number made with MAKEINTRESOURCEW or the named type "HTML_IMG"
  bool language = false;   // "res:$": the language module is searched too
  bool theme = false;      // "res:#": the theme module instead of the common module
  bool mirror = false;     // pages and style sheets are mirrored for right-to-left languages
};

// Nothing for a URL that is no "res:" URL longer than five characters, or a kind without a type.
std::optional<ResourceRequest> ResolveResourceUrl(std::u16string_view url, UINT kind);

// "IDR_HTM_" and the path with "\", "/", "." and "-" turned into "_", upper-cased.
std::u16string ResourceNameOfPath(std::u16string_view path);

}  // namespace htmlui
