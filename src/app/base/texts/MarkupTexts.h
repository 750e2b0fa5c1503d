#pragma once

// Text transformations used while building page content and list settings.

#include <cstddef>
#include <string>

#include "crt/WinTypes.h"

// The capacity, terminator included, of the list buffers AppendListSeparator works on.
inline constexpr size_t kListBufferSize = 4000;

// The text between "<div #<id>>" and the next "</div>" after it; empty when either is missing.
std::u16string ExtractDivById(const std::u16string& text, const std::u16string& id);
// Escapes "%" (first, so escapes already in the text stay visible), blanks, "&", "<", ">" and "#".
void EscapeUrlForHtml(std::u16string& url);
// Ends a non-empty list text in `buffer` (kListBufferSize units) with ";" unless it already ends so;
// `length` gets its length. False, the text unchanged, when the separator does not fit.
bool AppendListSeparator(LPWSTR buffer, size_t& length);
