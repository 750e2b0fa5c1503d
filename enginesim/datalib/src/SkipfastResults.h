#pragma once

// The PC clean-up service's last results as the engine hands them to the program's pages: the bytes of the
// store's clean-up results file, which a test or the prefix puts there.

#include <string>

namespace enginesim {

inline constexpr const char* kSkipfastResultsFileName = "skipfast_results.json";

// Empty when the store keeps no results.
std::string SkipfastResults();

}  // namespace enginesim
