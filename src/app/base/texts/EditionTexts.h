#pragma once

// The words and names of the suite's editions: the code word pages compare ("pro_zm") and the name they show.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

// Asks for the installed edition instead of a given one.
inline constexpr int32_t kInstalledEdition = -1;

// For kInstalledEdition the engine is asked first when there is one; a type without a word of its own (1, and
// the installed edition without an engine among them) is "free_zm".
std::u16string GetEditionCode(int32_t editionType, IZemroCore* core);
// The language module's name of the edition; a word outside the editions gives the text "free_zm".
std::u16string GetEditionDisplayName(const std::u16string& codeWord);
std::u16string GetEditionDisplayNameForType(int32_t editionType, IZemroCore* core);
// The string id of the installed edition's name, 0 for an edition without one or without an engine.
UINT GetEditionNameStringId(IZemroCore* core);
