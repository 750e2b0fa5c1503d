#pragma once

// What a start without the HTML engine module tells a user on Linux beside the home message: the machine prefix
// it ran in, what that prefix lacks, and how to make one the program starts in. Read before the program touches
// the prefix, which makes the folders it misses.

#include <filesystem>
#include <string>
#include <vector>

// Where the program folder keeps the HTML engine module, from the prefix's root.
inline constexpr const char* kEngineModuleInPrefix = "drive_c/Program Files/ZEMRO Software/Zemro/HTMLayout.dll";

// The lines, without their ends, for the prefix at `root` as it is now.
std::vector<std::string> PrefixAdvice(const std::filesystem::path& root);
