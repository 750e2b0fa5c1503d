#pragma once

// The text form of a hive, in the manner of the home platform's registry export files, in UTF-8:
//
//   [Software\ZEMRO Software\Zemro]
//   "ProgramFolder"="C:\\Program Files\\ZEMRO Software\\Zemro"
//   @="the key's default value"
//   "Edition"=dword:00000001
//   "Blob"=hex:de,ad,be,ef
//   "Path"=hex(2):25,00,...,00,00     REG_EXPAND_SZ, UTF-16LE bytes
//   "Big"=hex(b):...                  any other type: hex(<type in hexadecimal>)
//
// Every key has a section, empty ones included. A REG_SZ whose bytes are not one NUL-terminated text
// (odd length, embedded NUL, no terminator) is written as hex(1) so its bytes come back exactly.
// Quoted texts escape \\ \" \n \r \t and other control characters as \xHH. Lines starting with ";" are
// comments.

#include <optional>
#include <string>
#include <string_view>

#include "HiveKey.h"

namespace registry {

std::string SerializeHive(const HiveKey& root);
// Empty when the text is malformed.
std::optional<HiveKey> ParseHive(std::string_view text);

}  // namespace registry
