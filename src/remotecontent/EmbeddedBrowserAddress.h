#pragma once

// What an embedded-browser window may be told to load: a remote-content element by its number, or an absolute
// web address. Anything else (file:, javascript:, data:, a bare path) would show local or scripted content in a
// window whose pages the program trusts, so it loads nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The element a text of decimal digits names; nothing for any other text or a number past the elements' range.
std::optional<int32_t> IpmElementNumber(std::u16string_view text);
// Whether a browser window takes the text as an element: decimal digits only, or empty for element 0.
bool NamesIpmElement(std::u16string_view text);
// The element's request address as the browser windows load it, over https only: every "http://" in it becomes
// "https://", and "https://" goes in front when it does not begin so. Nothing, logged, for a number past the
// elements' range or an address that cannot be built.
std::optional<std::u16string> IpmElementAddress(std::u16string_view text);
// An absolute http or https address (the scheme in any case) with a host, without blanks or control characters,
// or an element number; false writes the refusal to the UI log.
bool IsEmbeddedBrowserAddress(std::u16string_view address);
// What a browser window loads for the text: an element number (the empty text too) becomes the element's
// request address, a web address stays as it is, anything else is nothing. Each refusal is logged.
std::optional<std::u16string> ResolveEmbeddedBrowserAddress(std::u16string_view address);
