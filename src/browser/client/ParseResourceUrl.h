#pragma once

// Splits an address the way the navigation filter and the browser client's resource hooks read it.

#include <cstdint>
#include <string>

// From the browser library's parse of `url`: the resource path (the host when the path is just "/"), its MIME
// type, the kind of the scheme as the address spells it (compared exactly, so "HTTPS" is no "https") and, for
// "https" only, the host. False, with every output untouched, when the text does not parse or has no scheme.
bool ParseResourceUrl(const std::u16string& url, std::u16string& resourcePath, std::u16string& mimeType,
                      uint32_t& schemeKind, std::u16string& host);
