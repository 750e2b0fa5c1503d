#pragma once

// Small text files of the user interface: byte-per-character texts and UTF-8 exports.

#include <memory>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

// Appends the file's bytes to the text, each byte the character of the same value; false when the file
// cannot be opened.
bool ReadTextFile(LPCWSTR path, std::u16string& text);
// Replaces the file's content with the text, one byte per character; false when the file cannot be
// opened or a character has no single-byte form (the file then holds the text up to it).
bool WriteTextFile(LPCWSTR path, std::u16string_view text);
// Creates the file anew (readable by others meanwhile) with the text as UTF-8 without a byte-order mark,
// each UTF-16 unit encoded by itself; true when all bytes were written.
bool WriteUtf8File(LPCWSTR path, std::u16string_view text);

// A copy the caller owns; none for none.
std::unique_ptr<WCHAR[]> DuplicateString(LPCWSTR text);
