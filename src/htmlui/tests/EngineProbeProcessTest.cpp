/*
 * Runs a probe program as a process of its own, because a missing engine terminates the process
 * and would take the test program with it. Each test arranges a temporary prefix, with or without
 * a usable HTMLayout.dll in the program folder, then judges the run by its exit code and its
 * captured output.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "ShellWord.h"
#include "machine/TemporaryPrefix.h"

namespace {

// An exit code of -1 stands for a process that did not end by exiting, for example one killed by a
// signal.
struct ProbeRun {
  int exitCode = -1;
  std::string output;
};

// Standard error is joined to standard output in one file inside the prefix. The paths are quoted
// for the shell, since they may contain spaces.
ProbeRun RunProbe(const std::filesystem::path& prefix) {
  const std::filesystem::path outputFile = prefix / "probe-output.txt";
  const std::string command = testing_support::ShellWord(ZM_HTMLUI_PROBE_PROGRAM) + " " +
                              testing_support::ShellWord(prefix.string()) + " > " +
                              testing_support::ShellWord(outputFile.string()) + " 2>&1";
  const int status = std::system(command.c_str());
  ProbeRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(outputFile);
  std::stringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

class EngineProbeProcessTest : public ::testing::Test {
 protected:
  EngineProbeProcessTest() { std::filesystem::create_directories(programFolder_); }

  machine::TemporaryPrefix prefix_;
  // This is built from prefix_, so it must stay declared after it: members are initialised in
  // order of declaration.
  std::filesystem::path programFolder_ = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
};

TEST_F(EngineProbeProcessTest, WithoutTheEngineTheProcessShowsWhyAndEnds) {
  const ProbeRun run = RunProbe(prefix_.Root());
  // A POSIX exit status keeps only the low eight bits, so 666 arrives as 154.
  EXPECT_EQ(run.exitCode, 666 % 256);
  EXPECT_NE(run.output.find("box owner=(nil) caption=[] type=0x10 text=[HTMLayout.dll cannot be loaded to properly "
                            "start GUI. Therefore process cannot continue.]\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("TerminateProcess(666)"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("bound"), std::string::npos);
}

TEST_F(EngineProbeProcessTest, AnEngineWithoutItsClassNameFunctionIsMissingToo) {
  // A file that is a module but not the engine must end the same way as the plain text file tried
  // afterwards.
  std::filesystem::copy_file(ZM_REMOTE_CACHE_MODULE, programFolder_ / "HTMLayout.dll");
  EXPECT_EQ(RunProbe(prefix_.Root()).exitCode, 666 % 256);
  std::filesystem::remove(programFolder_ / "HTMLayout.dll");
  std::ofstream(programFolder_ / "HTMLayout.dll") << "not a module";
  EXPECT_EQ(RunProbe(prefix_.Root()).exitCode, 666 % 256);
}

TEST_F(EngineProbeProcessTest, WithTheEngineBesideTheProgramItStarts) {
  std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, programFolder_ / "HTMLayout.dll");
  const ProbeRun run = RunProbe(prefix_.Root());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Comparing the whole output also rules out a message box line ahead of the success line.
  EXPECT_EQ(run.output, "bound\n");
}

}  // namespace
