#pragma once

// The text the support page shows for the size of the support package its current choices would produce:
// the largest chosen part gives the size word and the kind of part a hint, in the language module's words.

#include <string>

#include "engine/interfaces/IZemroCore.h"

// A setting that cannot be read (or no engine) counts as not chosen.
std::u16string EstimateSupportPackageSize(IZemroCore* core);
