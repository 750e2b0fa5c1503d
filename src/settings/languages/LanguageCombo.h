#pragma once

// The settings page's language choice: the installed languages in the engine's order, the current one
// selected.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

class IZemroCore;

namespace settings {

class LanguageList;

// The current language is the combo's current option, else the stored one. When it is not among the
// installed ones the last installed one is selected and stored; with none listed nothing is stored, as 0 is
// no language.
void FillLanguageCombo(HELEMENT element, IZemroCore* core, LanguageList& list);

}  // namespace settings
