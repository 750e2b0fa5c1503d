#pragma once

// The one string splitter of the user interface: a delimiter set, a choice about empty tokens and an
// optional quote character that lets a token hold delimiters.

#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"

// Appends the tokens of `input` to `tokens`. A token that begins with `quote` (0: none) and has a second
// one later is the text between them. False for an empty input (nothing appended), else true.
bool SplitStringQuoted(WCHAR quote, bool dropEmpty, std::u16string_view delimiters, std::u16string_view input,
                       std::vector<std::u16string>& tokens);
