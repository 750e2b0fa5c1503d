#pragma once

// Which documents may hand the program commands through a window's script methods: the program's own
// pages and the remote pages the program asked for itself, never any other document a page may show.

#include <string>
#include <string_view>

#include "hlengine/EngineTypes.h"

// A "res:" URL, or one in the registry of URLs the program requested.
bool IsTrustedCommandSource(std::u16string_view documentUrl);
// The URL of the document that holds the element; empty when it cannot be had.
std::u16string DocumentUrlOf(HELEMENT element);
