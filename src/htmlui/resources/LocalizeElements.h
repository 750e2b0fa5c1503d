#pragma once

// Page texts given as language-string numbers ("IDS") and texts shown in capitals ("to_upper"): every
// element below the given one that carries either gets its text from the language module, upper-cased
// where asked.

#include "hlengine/EngineTypes.h"

void LocalizeElements(HELEMENT element);
