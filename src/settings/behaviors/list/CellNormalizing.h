#pragma once

// How a typed cell of a property list is put into the form the engine stores: web address patterns, path
// masks, file extensions and network addresses.

#include <string>

// "http://" in front unless the text starts with a wildcard or a scheme; "*" after unless it ends with one.
void NormalizeUrlPatternText(std::u16string& text);
// A folder gets a mask of its contents: "*" after a path ending in a separator, "\*" after an existing folder.
void AppendPathMask(std::u16string& path);
// "*.exe" and ".exe" become "exe"; texts of two characters or fewer stay.
void StripExtensionPrefix(std::u16string& text);
// Rewrites an address in its canonical form; false (the text kept) when it is none. Empty text is valid.
bool NormalizeIpAddress(std::u16string& text);
