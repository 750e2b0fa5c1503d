#pragma once

// A request the installer or the engine leaves in an integer setting for the next start. Consuming it clears it
// first and acts only once the cleared value reads back, so a request whose clearing fails is never acted on and
// can never be acted on twice.

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

// True when the setting was nonzero, was written 0 and now reads 0.
bool ConsumeOneShotSetting(IZemroCore& core, LPCWSTR url);
