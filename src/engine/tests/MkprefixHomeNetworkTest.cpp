/*
 * Compares the home-network results in a freshly made prefix with their source, byte for byte.
 * Without an option the source is the seed folder, with --home-network-results it is the file
 * named there.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunToCompletion.h"
#include "machine/TemporaryPrefix.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The home-network results of a prefix made with the arguments given after its folder.
std::string ResultsMadeWith(const machine::TemporaryPrefix& scratch, const std::vector<std::string>& options) {
  const std::filesystem::path made = scratch.Root() / "made";
  // Both runs use the same folder, so the earlier prefix is cleared away first.
  std::filesystem::remove_all(made);
  std::vector<std::string> command{ZM_MKPREFIX, made.string()};
  command.insert(command.end(), options.begin(), options.end());
  EXPECT_EQ(testsupport::RunToCompletion(command), 0);
  return ReadBytes(made / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/home_network_results.json");
}

TEST(MkprefixHomeNetwork, TheResultsAreSeededUnlessAFileIsGiven) {
  machine::TemporaryPrefix scratch;
  EXPECT_EQ(ResultsMadeWith(scratch, {}),
            ReadBytes(std::filesystem::path(ZM_PREFIX_SEED) /
                      "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/home_network_results.json"));
  const std::filesystem::path given = scratch.Root() / "results.json";
  // The second line is no valid JSON on purpose: the bytes must arrive as they are, without being
  // parsed and written anew.
  const std::string bytes = "{\"show_online\": false}\n{not json";
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // mkprefix reads it.
  std::ofstream(given, std::ios::binary) << bytes;
  EXPECT_EQ(ResultsMadeWith(scratch, {"--home-network-results", given.string()}), bytes) << "byte for byte";
}

}  // namespace
