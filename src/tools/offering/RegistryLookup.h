#pragma once

// The partners' installation state in the registry, which a 32-bit and a 64-bit installer may each have written:
// a value is looked for in several places in turn and the first that reads is taken.

#include <initializer_list>
#include <optional>
#include <string>

#include "crt/WinTypes.h"
#include "registry/Registry.h"

namespace kdw::offering {

struct RegistryPlace {
  HKEY root;
  REGSAM view;
};

// Null `valueName` reads the key's default value.
std::optional<std::u16string> ReadFirstString(std::initializer_list<RegistryPlace> places, const char16_t* subKey,
                                              const char16_t* valueName);
// A REG_DWORD of HKEY_LOCAL_MACHINE, in the views in turn.
std::optional<DWORD> ReadFirstDword(std::initializer_list<REGSAM> views, const char16_t* subKey,
                                    const char16_t* valueName);
// Google Update's progress of an installation under its client-state key: the installation's percentage
// counts for the last quarter, else the download's for the first three; values above 100 count as absent.
std::optional<DWORD> GoogleUpdateProgress(std::initializer_list<REGSAM> views, const char16_t* clientStateKey);

}  // namespace kdw::offering
