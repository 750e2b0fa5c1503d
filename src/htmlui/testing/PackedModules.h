#pragma once

// The common and English modules the build packed, installed in the program folder of the test's prefix and
// loaded, so that a test's pages and texts are the program's own.

#include <filesystem>

namespace htmlui::testing {

// True when both were installed and loaded.
bool LoadPackedModules(const std::filesystem::path& commonModule, const std::filesystem::path& languageModule);

}  // namespace htmlui::testing
