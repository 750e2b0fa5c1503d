#pragma once

// Which documents may call into the program through the page's bridge: a local page of the program ("file:",
// "res:", "in-place:"), an https page of the maker's domain or one of its sub-domains, or a page of the host
// (and scheme) of the address the program itself opened in the window. Everything else is refused.

#include <string>

// `openedUrl` is the address the program opened in the window; empty when it is not known.
bool IsTrustedBridgeAddress(const std::u16string& url, const std::u16string& openedUrl);
