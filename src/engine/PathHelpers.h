#pragma once

// The path helpers that the installation state and its users share.

#include <string>
#include <string_view>

// The base, trimmed of blanks and tabs at both ends, joined to the part with one backslash unless either
// side already brings a backslash or slash. A base in double quotes gives the quoted joined path; an empty
// base gives the part. The part is taken as it is.
std::u16string PathCombine(std::u16string_view base, std::u16string_view part);

// "<common application data>\ZEMRO Software\Zemro" and "<...>\ZEMRO Software\Persistent Data\Zemro";
// empty when the folder is unknown or the result would not fit in MAX_PATH characters.
std::u16string GetZemroAppDataFolder();
std::u16string GetZemroPersistentDataFolder();
