/*
 * Returns the results file's bytes unparsed, and empty text when there is no store folder or the
 * file cannot be opened.
 */
#include "SkipfastResults.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "StoreLocation.h"

namespace enginesim {

std::string SkipfastResults() {
  const std::optional<std::filesystem::path> folder = StoreFolder();
  if (!folder) {
    return {};
  }
  std::ifstream file(*folder / kSkipfastResultsFileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace enginesim
