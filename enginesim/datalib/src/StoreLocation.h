#pragma once

// Where the simulated engine keeps its stores: the folder "ProgramData\ZEMRO Software\Zemro\enginesim" of
// the machine prefix the library was loaded from (the library sits in the prefix's program folder), else
// of the prefix named by ZM_PREFIX; nothing when neither is known.

#include <filesystem>
#include <optional>

namespace enginesim {

std::optional<std::filesystem::path> StoreFolder();
// The root of the machine prefix the library was loaded from; nothing when it lies in none.
std::optional<std::filesystem::path> PrefixOfLoadedLibrary();

}  // namespace enginesim
