#pragma once

// Which kind of settings window hosts an element. A shield's settings window is opened with the context type
// "settings_provider" and the shield's name as its context id; every other settings window is a scan task's.

#include <string_view>

#include "hlengine/EngineTypes.h"

// False when no HTML window hosts the element.
bool IsProviderSettingsWindow(HELEMENT element);
// A shield's settings window opened for that shield ("WebShield", "EmailShield").
bool IsProviderWindowFor(HELEMENT element, std::u16string_view provider);
