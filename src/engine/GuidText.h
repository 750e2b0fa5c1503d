#pragma once

// GUIDs as registry-form text, "{27ecede4-7987-44af-ab7d-eeacd740a084}": braces, lower-case digits.
// The functions answer kernel-style status values instead of throwing.

#include "crt/WinTypes.h"
#include "engine/EngineErrors.h"

namespace engine {
// Characters the text needs with its terminating zero.
inline constexpr size_t kGuidTextLength = 39;
}  // namespace engine

// `buffer` must hold engine::kGuidTextLength characters.
NTSTATUS FormatGuidString(const GUID& guid, WCHAR* buffer);
NTSTATUS GuidToString(const GUID& guid, WCHAR* buffer);
// Takes the text with or without braces, digits in either case; nothing may follow the closing brace.
// A null text counts as empty and fails. The GUID is written only when the whole text matched.
NTSTATUS GuidFromString(const WCHAR* text, GUID* guid);
// Parsed from *text; a new random GUID when the text is null, empty or does not parse. Fills and returns guid.
GUID& GuidFromStringOrNew(GUID& guid, const WCHAR* const* text);
