// The developer tool that makes a machine prefix seeds the simulated engine's own state, so that a run of the
// program can start with the engine in any state a test names.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "RunToCompletion.h"
#include "machine/TemporaryPrefix.h"

namespace {

// The lines of one section of an INI file, each key with every value it has there, in file order.
using SectionValues = std::map<std::string, std::vector<std::string>>;

// Collects values instead of overwriting them, so a key written twice shows up as two elements and
// a test can tell a replaced line from a repeated one. A missing file or section gives an empty
// map, on which at() throws and fails the test.
SectionValues ReadSection(const std::filesystem::path& file, const std::string& section) {
  std::ifstream input(file);
  SectionValues values;
  bool inside = false;
  for (std::string line; std::getline(input, line);) {
    if (line.starts_with("[")) {
      // The whole line has to match, so any other header ends the section, and a section that
      // appears again later adds to the same map.
      inside = line == "[" + section + "]";
    } else if (const size_t equals = line.find('='); inside && equals != std::string::npos) {
      // Only the first equals sign splits the line: "TestAlertMessage=a=b" gives the key
      // TestAlertMessage and the value "a=b".
      values[line.substr(0, equals)].push_back(line.substr(equals + 1));
    }
  }
  return values;
}

// Runs the tool as a separate process on a folder that does not exist yet, then reads back the
// files it wrote. State() has meaning only after a Make that returned 0.
class MkprefixEngineStateTest : public ::testing::Test {
 protected:
  // The folder comes first and the switches follow in the order given, which matters for a
  // repeated key. The result is the tool's exit status.
  int Make(const std::vector<std::string>& switches) const {
    std::vector<std::string> arguments{ZM_MKPREFIX, made_.string()};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    return testsupport::RunToCompletion(arguments);
  }

  std::filesystem::path Store() const {
    return made_ / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/settings.ini";
  }
  // Reads the file anew on each call, so a test keeps the result in a variable.
  SectionValues State() const { return ReadSection(Store(), "enginesim/State"); }

  machine::TemporaryPrefix scratch_;
  // Has to be declared after scratch_, because members are initialised in that order. Only the
  // path is formed here; the folder appears when the tool makes it.
  std::filesystem::path made_ = scratch_.Root() / "made";
};

TEST_F(MkprefixEngineStateTest, WithoutTheOptionTheFreshInstallationsStateIsKept) {
  ASSERT_EQ(Make({}), 0);

  const SectionValues state = State();
  EXPECT_EQ(state.at("ServiceStopped"), std::vector<std::string>{"0"});
  // Absent on a fresh installation, so the cases that seed these two keys cover adding a line,
  // while those with ServiceStopped cover replacing one.
  EXPECT_EQ(state.count("OverallState"), 0u);
  EXPECT_EQ(state.count("StatusFlags"), 0u);
}

// One run of the tool; the name becomes the last part of the test's name, so it has to be unique
// and free of spaces and punctuation.
struct SeedCase {
  const char* name;
  std::vector<std::string> switches;
  // Each key's one value in the state section afterwards.
  std::map<std::string, std::string> expected;
};

class MkprefixEngineStateSeedTest : public MkprefixEngineStateTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(MkprefixEngineStateSeedTest, EachKeyHoldsOneValueInTheStateSection) {
  ASSERT_EQ(Make(GetParam().switches), 0);

  const SectionValues state = State();
  for (const auto& [key, value] : GetParam().expected) {
    // Stops here with the key's name, where at() on a missing key would only throw.
    ASSERT_EQ(state.count(key), 1u) << key;
    // Compared with a list of one: had ServiceStopped=1 been added below the installed 0, the list
    // would be {"0", "1"} and the test would fail.
    EXPECT_EQ(state.at(key), std::vector<std::string>{value}) << key;
  }
  // The rest of the fresh installation's state stays.
  EXPECT_EQ(state.at("Edition"), std::vector<std::string>{"1"});
  EXPECT_EQ(state.at("FirewallMode"), std::vector<std::string>{"1"});
  // Other sections are left as they were.
  EXPECT_EQ(ReadSection(Store(), "enginesim/Providers").at("WebShield"), std::vector<std::string>{"3"});
}

// In the case with backslashes the value holds a backslash and the letter n, not a line break, and
// has to reach the file unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MkprefixEngineStateSeedTest,
    ::testing::Values(SeedCase{"RedWithFiveIssues",
                               {"--engine-state", "OverallState=2", "--engine-state", "StatusFlags=2465"},
                               {{"OverallState", "2"}, {"StatusFlags", "2465"}, {"ServiceStopped", "0"}}},
                      SeedCase{"AKeyTheInstallationHasIsReplacedNotRepeated",
                               {"--engine-state", "ServiceStopped=1"},
                               {{"ServiceStopped", "1"}}},
                      SeedCase{"TheLastOfARepeatedKeyWins",
                               {"--engine-state", "OverallState=2", "--engine-state", "OverallState=3"},
                               {{"OverallState", "3"}}},
                      SeedCase{"AValueKeepsItsEqualsSignsAndBackslashes",
                               {"--engine-state", "TestAlertMessage=a=b\\n c"},
                               {{"TestAlertMessage", "a=b\\n c"}}},
                      SeedCase{"TheOptionWorksBesideTheQuickScanRequest",
                               {"--quick-scan-at-start", "--engine-state", "StatusFlags=32"},
                               {{"StatusFlags", "32"}}}),
    [](const ::testing::TestParamInfo<SeedCase>& info) { return std::string(info.param.name); });

// Needs no expected values, since a refusal leaves no file to read.
struct RefusedCase {
  const char* name;
  std::vector<std::string> switches;
};

class MkprefixEngineStateRefusedTest : public MkprefixEngineStateTest,
                                       public ::testing::WithParamInterface<RefusedCase> {};

// A malformed pair is refused before anything is made, so no half-made prefix is left to be taken for a good one.
TEST_P(MkprefixEngineStateRefusedTest, NothingIsMade) {
  // Any status but 0 counts as a refusal; the exact number is left open.
  EXPECT_NE(Make(GetParam().switches), 0);

  EXPECT_FALSE(std::filesystem::exists(made_));
}

// The value over two lines holds a real line break, which would put a second key into the file.
// The good pair before a bad one shows that every pair is checked before the folder is made.
INSTANTIATE_TEST_SUITE_P(
    Cases, MkprefixEngineStateRefusedTest,
    ::testing::Values(RefusedCase{"NoEqualsSign", {"--engine-state", "OverallState"}},
                      RefusedCase{"NoKey", {"--engine-state", "=2"}},
                      RefusedCase{"AKeyWithASpace", {"--engine-state", "Overall State=2"}},
                      RefusedCase{"AKeyStartingWithADigit", {"--engine-state", "2State=2"}},
                      RefusedCase{"AKeyWithABracketThatWouldStartASection", {"--engine-state", "[x]=2"}},
                      RefusedCase{"AValueOverTwoLines", {"--engine-state", "OverallState=2\nStatusFlags=1"}},
                      RefusedCase{"NoPairAfterTheOption", {"--engine-state"}},
                      RefusedCase{"AGoodPairThenABadOne", {"--engine-state", "OverallState=2", "--engine-state", "x"}},
                      RefusedCase{"ACleanupTokenThatWouldEndItsRegistryText", {"--cleanup-service", "a\"b"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// One switch reaches two files: two sections of the engine's settings and a key in the registry
// text.
TEST_F(MkprefixEngineStateTest, TheCleanupServiceIsInstalledSwitchedOnWithItsToken) {
  ASSERT_EQ(Make({"--cleanup-service", "tok-1"}), 0);

  EXPECT_EQ(ReadSection(Store(), "enginesim/Components").at("zis_cmp_dustranger"), std::vector<std::string>{"0"});
  const SectionValues service = ReadSection(Store(), "zemro5/DustRanger");
  EXPECT_EQ(service.at("Enabled"), std::vector<std::string>{"1"});
  EXPECT_EQ(service.at("ComponentEnabled"), std::vector<std::string>{"1"});
  // The registry file has the same shape of bracketed headers and equals signs, so ReadSection
  // serves here too. It strips no quotes, so they belong to both the key and the value expected
  // below.
  const SectionValues key = ReadSection(made_ / "registry/hklm.reg", "Software\\dustranger.com");
  EXPECT_EQ(key.at("\"ZemroToken\""), std::vector<std::string>{"\"tok-1\""});
}

// Asked for help wherever the option stands, the tool says how it is used and makes nothing, not a prefix
// named "--help".
TEST_F(MkprefixEngineStateTest, HelpPrintsTheUsageAndTheOptionsAndMakesNothing) {
  // Help is asked for alone, after the folder and after another option.
  const std::vector<std::vector<std::string>> asked = {
      {"--help"}, {made_.string(), "-h"}, {made_.string(), "--vpn", "--help"}};
  for (const std::vector<std::string>& arguments : asked) {
    SCOPED_TRACE(arguments.back());
    // Started directly and not through Make, because the printed text is needed as well as the
    // exit status.
    testing_support::PeerProcess tool(ZM_MKPREFIX, arguments);
    std::string said;
    // Reading ends at the first empty line, so the texts looked for below have to come before any
    // blank line in the help.
    for (std::string line = tool.ReadLine(); !line.empty(); line = tool.ReadLine()) {
      said += line + "\n";
    }
    // Waits only after the output has been read, and for a minute at most.
    EXPECT_EQ(tool.WaitAtMost(std::chrono::seconds(60)), 0);
    EXPECT_TRUE(said.starts_with("mkprefix DIR [--engine-library FILE]")) << said;
    EXPECT_NE(said.find("--engine-state KEY=VALUE"), std::string::npos);
    EXPECT_NE(said.find("--keep-journal makes the simulated engine"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(made_));
    // A relative path, looked up in the test's own working directory.
    EXPECT_FALSE(std::filesystem::exists("--help"));
  }
}

}  // namespace
