#pragma once

// Typed readings of a registry value's raw type and bytes, for the registry readers.

#include <optional>
#include <span>
#include <string>

#include "crt/WinTypes.h"

namespace engine {

// The text of a REG_SZ or REG_EXPAND_SZ value, cut at its first NUL; nothing for another type
// or an odd number of bytes. Expanding a REG_EXPAND_SZ is left to the caller.
std::optional<std::u16string> DecodeRegistryText(DWORD type, std::span<const BYTE> data);

// A REG_DWORD of exactly four bytes, little-endian; nothing otherwise.
std::optional<DWORD> DecodeRegistryDword(DWORD type, std::span<const BYTE> data);

}  // namespace engine
