#pragma once

// The parameters of one remote-content request, before they are written as pairs: one value per key, in the
// ordinal key order the service reads them in. An empty value is never written.

#include <map>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

class IZemroCore;

using IpmParameters = std::map<std::u16string, std::u16string>;

// The engine's text setting at the property URL `setting` under `key`, when it can be read and is not empty.
void AddSettingToIpmParams(IZemroCore& core, IpmParameters& parameters, LPCWSTR setting, std::u16string_view key);

// The program version word whole and the definitions version, from the engine's status record; a record that
// cannot be read counts as zeroed, as the service expects both keys.
void AddEngineStatusToIpmParams(IZemroCore& core, IpmParameters& parameters);
