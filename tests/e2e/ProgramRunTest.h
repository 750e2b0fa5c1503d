#pragma once

// The program started as a user starts it, in a fresh machine prefix with the simulated engine, the HTML
// engine module and the resource modules the build packed, driven by the headless driver until it exits.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "RunToCompletion.h"
#include "machine/TemporaryPrefix.h"

namespace e2e {

// Generous: a run takes a second or two; the driver itself ends a stuck run after a minute.
constexpr std::chrono::seconds kRunLimit{150};

struct ProgramRun {
  int status = -1;
  std::vector<std::string> output;

  bool Printed(const std::string& line) const { return std::find(output.begin(), output.end(), line) != output.end(); }
  // The lines starting with `start`.
  std::vector<std::string> LinesStarting(const std::string& start) const {
    std::vector<std::string> lines;
    std::copy_if(output.begin(), output.end(), std::back_inserter(lines),
                 [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    return lines;
  }
  // The files of the main window's pictures, in the order the driver took them.
  std::vector<std::string> MainWindowPictures() const {
    std::vector<std::string> files;
    for (const std::string& line : LinesStarting(std::string(kPictureLine))) {
      if (line.find("-_32770-Zemro") != std::string::npos) {
        files.push_back(line.substr(kPictureLine.size()));
      }
    }
    return files;
  }

  static constexpr std::string_view kPictureLine = "uidriver: picture ";
};

class ProgramRunTest : public ::testing::Test {
 protected:
  // `engineState`: KEY=VALUE pairs of the simulated engine's own state, in place of the fresh installation's;
  // `options`: further options of devtools/mkprefix.
  explicit ProgramRunTest(const std::vector<std::string>& engineState = {},
                          const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments{ZM_MKPREFIX,      machine_.string(), "--engine-library",
                                       ZM_DATA_LIBRARY,  "--html-engine",   ZM_ENGINE_MODULE,
                                       "--modules-from", ZM_PACKED_PREFIX,  "--keep-journal"};
    for (const std::string& pair : engineState) {
      arguments.insert(arguments.end(), {"--engine-state", pair});
    }
    arguments.insert(arguments.end(), options.begin(), options.end());
    EXPECT_EQ(testsupport::RunToCompletion(arguments), 0);
  }

  // `program`: the program's file, by default the one the build made.
  ProgramRun Start(const std::vector<std::string>& switches, const std::string& script,
                   const std::string& program = ZM_PROGRAM) {
    const std::filesystem::path scriptFile = prefix_.Root() / "driver-script";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> environment{"ZM_PREFIX=" + machine_.string(), "ZM_DRIVER_SCRIPT=" + scriptFile.string(),
                                         "ZM_DRIVER_OUT=" + Pictures()};
    environment.insert(environment.end(), environment_.begin(), environment_.end());
    testing_support::PeerProcess running(program.c_str(), switches, environment);
    ProgramRun run;
    run.status = running.WaitAtMost(kRunLimit);
    for (std::string line = running.ReadLine(); !line.empty(); line = running.ReadLine()) {
      run.output.push_back(line);
    }
    return run;
  }

  // The engine service serves only a program of the suite's program folder.
  std::string InstalledProgram() const {
    const std::filesystem::path folder = machine_ / "drive_c/Program Files/ZEMRO Software/Zemro";
    const std::filesystem::path installed = folder / std::filesystem::path(ZM_PROGRAM).filename();
    std::filesystem::create_directories(folder);
    std::error_code linked;
    std::filesystem::create_hard_link(ZM_PROGRAM, installed, linked);
    if (linked) {
      std::filesystem::copy_file(ZM_PROGRAM, installed, std::filesystem::copy_options::overwrite_existing);
    }
    return installed.string();
  }

  std::string Pictures() const { return (prefix_.Root() / "out").string(); }
  std::filesystem::path EngineFile(const char* name) const {
    return machine_ / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim" / name;
  }

  std::vector<std::string> Journal() const {
    std::ifstream file(EngineFile("journal.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
      lines.push_back(line);
    }
    return lines;
  }
  size_t JournalCount(const std::string& start) const {
    const std::vector<std::string> journal = Journal();
    return std::count_if(journal.begin(), journal.end(),
                         [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  }

  // The session's registration, the start's notice and one disconnection at exit.
  void ExpectEngineSawOneWholeRun() const {
    EXPECT_EQ(JournalCount("RegisterUiSession(WinSta0, Default, "), 1u);
    EXPECT_EQ(JournalCount("NotifyUiStarted(0) -> 0"), 1u);
    EXPECT_EQ(JournalCount("Disconnect() -> 0"), 1u);
  }

  // The next run's journal starts empty.
  void ClearJournal() const { std::ofstream(EngineFile("journal.txt"), std::ios::trunc); }

  std::string UiValues() const {
    std::ifstream file(EngineFile("uivalues.ini"));
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  machine::TemporaryPrefix prefix_;
  std::filesystem::path machine_ = prefix_.Root() / "machine";
  // NAME=VALUE pairs the program's runs get besides the prefix and the driver's.
  std::vector<std::string> environment_;
};

}  // namespace e2e
