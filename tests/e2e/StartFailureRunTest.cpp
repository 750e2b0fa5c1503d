// The program started in a machine prefix it cannot run in: what the home program shows (or, where it ends
// quietly, nothing) comes with the reason a user on Linux needs, on standard error and in the UI log.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "RunToCompletion.h"
#include "machine/TemporaryPrefix.h"

namespace {

// Passed to WaitAtMost once Start has finished reading, so it bounds the wait for the exit and not
// the reading.
constexpr std::chrono::seconds kRunLimit{150};
// 666, the code the home program ends with without its HTML engine, as Linux keeps it.
constexpr int kEngineMissingStatus = 666 % 256;
constexpr const char* kEngineMissingBox =
    "message box \"Error\": HTMLayout.dll cannot be loaded to properly start GUI. Therefore process cannot continue.";
// The pieces join into one line without breaks, because Said compares whole lines.
constexpr const char* kHowToMakeOne =
    "zemroui: ZM_PREFIX names the prefix (build/prefix when it is unset, which holds the build's modules but cannot "
    "start the program); \"make run\" makes one that starts in build/run-prefix, and devtools/mkprefix makes one of "
    "your own (devtools/mkprefix --help says how)";

struct StartedRun {
  int status = -1;
  std::vector<std::string> said;

  // The whole line has to match. A test that knows just the beginning of a line searches `said`
  // itself.
  bool Said(const std::string& line) const { return std::find(said.begin(), said.end(), line) != said.end(); }
};

class StartFailureRunTest : public ::testing::Test {
 protected:
  // Standard error joins standard output, so the lines come in the order the program wrote them.
  static StartedRun Start(const std::filesystem::path& machine) {
    // With `sh -c`, the first argument after the command text becomes `$0`, here the program's
    // path; the quotes keep a path with spaces in one piece. `exec` replaces the shell, so the
    // status collected below is the program's own.
    testing_support::PeerProcess program("/bin/sh", {"-c", "exec \"$0\" 2>&1", ZM_PROGRAM},
                                         {"ZM_PREFIX=" + machine.string(), "ZM_DRIVER_SCRIPT=", "ZM_BACKEND="});
    StartedRun run;
    // An empty string ends the reading, so `said` holds the lines before the first empty one.
    for (std::string line = program.ReadLine(); !line.empty(); line = program.ReadLine()) {
      run.said.push_back(line);
    }
    run.status = program.WaitAtMost(kRunLimit);
    return run;
  }

  // Runs the prefix tool on a directory under the scratch root; what `parts` leaves out is what
  // the prefix will lack. A failing tool marks the test failed, but the path is still returned and
  // the test goes on.
  std::filesystem::path Made(const std::string& name, const std::vector<std::string>& parts) const {
    const std::filesystem::path machine = scratch_.Root() / name;
    std::vector<std::string> arguments{ZM_MKPREFIX, machine.string()};
    arguments.insert(arguments.end(), parts.begin(), parts.end());
    EXPECT_EQ(testsupport::RunToCompletion(arguments), 0);
    return machine;
  }

  // Each test gets its own fixture object and so its own scratch root; directory names need to
  // differ within one test only.
  machine::TemporaryPrefix scratch_;
};

TEST_F(StartFailureRunTest, APrefixTheProgramCannotStartInIsNamedWithWhatItLacksAndHowToMakeOne) {
  // `prefix` labels the row in failure messages, and `lacks` is the end of the sentence the
  // program prints about `machine`.
  struct Row {
    const char* prefix;
    std::filesystem::path machine;
    std::string lacks;
  };
  // Never created, unlike `empty` below, so the two rows tell an absent directory from one without
  // contents.
  const std::filesystem::path missing = scratch_.Root() / "none";
  const std::filesystem::path empty = scratch_.Root() / "empty";
  std::filesystem::create_directories(empty);
  // The engine library is supplied and `--html-engine` is left out, so the reason printed has to
  // be the HTML engine module.
  const std::filesystem::path withoutEngine =
      Made("no-html-engine", {"--engine-library", ZM_DATA_LIBRARY, "--modules-from", ZM_PACKED_PREFIX});
  const Row rows[] = {
      {"missing", missing, "does not exist"},
      {"empty", empty, "is empty"},
      {"without the HTML engine module", withoutEngine,
       "has no HTML engine module (drive_c/Program Files/ZEMRO Software/Zemro/HTMLayout.dll)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.prefix);
    const StartedRun run = Start(row.machine);
    EXPECT_EQ(run.status, kEngineMissingStatus);
    EXPECT_TRUE(run.Said(kEngineMissingBox)) << "the home message stays";
    // For the second row this is the line: zemroui: the machine prefix "<scratch root>/empty" is
    // empty.
    EXPECT_TRUE(run.Said("zemroui: the machine prefix \"" + row.machine.string() + "\" " + row.lacks));
    EXPECT_TRUE(run.Said(kHowToMakeOne));
  }
}

// The home program ends quietly without the engine's library.
TEST_F(StartFailureRunTest, AMissingEngineLibraryIsSaidOnStandardErrorAndInTheUiLog) {
  // The reverse of the prefix without the HTML engine: that module is supplied and
  // `--engine-library` is left out.
  const std::filesystem::path machine =
      Made("no-data-library", {"--html-engine", ZM_ENGINE_MODULE, "--modules-from", ZM_PACKED_PREFIX});
  const StartedRun run = Start(machine);
  // Stops before the error number, which the test leaves open.
  const std::string start =
      "kdwData.dll cannot be loaded from \"C:\\Program Files\\ZEMRO Software\\Zemro\\kdwData.dll\" (error ";
  const auto said =
      std::find_if(run.said.begin(), run.said.end(), [&](const std::string& line) { return line.starts_with(start); });
  // Has to stop the test here, since `said` is dereferenced below.
  ASSERT_NE(said, run.said.end()) << "on standard error";
  std::ifstream log(machine / "drive_c/ProgramData/ZEMRO Software/Zemro/log/ZemroUI.log");
  bool logged = false;
  for (std::string line; std::getline(log, line);) {
    // Searches for the complete line from standard error, error number included, anywhere in a log
    // line, so the log may put text of its own around it.
    logged = logged || line.find(*said) != std::string::npos;
  }
  EXPECT_TRUE(logged) << "in the UI log";
}

// The embedded browser's resource pack is opened when the application object is made.
TEST_F(StartFailureRunTest, WithoutItsResourcePackTheProgramSaysSoAndEnds) {
  // Both engine parts are supplied, so the pack removed below is the one thing taken away.
  const std::filesystem::path machine = Made(
      "no-resource-pack",
      {"--engine-library", ZM_DATA_LIBRARY, "--html-engine", ZM_ENGINE_MODULE, "--modules-from", ZM_PACKED_PREFIX});
  const std::filesystem::path pack = machine / "drive_c/Program Files/ZEMRO Software/Zemro/Resources/resources.pak";
  // `remove` returns false when there was no file, so a prefix made without the pack stops the
  // test instead of letting it pass for another reason.
  ASSERT_TRUE(std::filesystem::remove(pack)) << "the build's prefix has one";
  const StartedRun run = Start(machine);
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(run.Said("message box \"Error\": Failed to load resourceLib module"));
  std::ifstream log(machine / "drive_c/ProgramData/ZEMRO Software/Zemro/log/ZemroUI.log");
  bool logged = false;
  for (std::string line; std::getline(log, line);) {
    // The log carries the message box's reason behind a different beginning, so the two texts are
    // checked separately.
    logged = logged || line.find("zemroui cannot start: Failed to load resourceLib module") != std::string::npos;
  }
  EXPECT_TRUE(logged) << "in the UI log";
}

}  // namespace
