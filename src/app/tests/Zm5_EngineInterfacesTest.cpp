/*
 * Drives Zm5_EngineInterfaces against a simulated engine library and checks which engine calls it
 * makes, in what order, and what the user is told when loading fails. The simulated library keeps
 * a journal with one line per call and its status, which the tests compare as text. Tests that
 * skip Install run with the library missing or with a garbage file in its place.
 */
#include "app/base/runtime/Zm5_EngineInterfaces.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "enginesim/DataLibraryControl.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "win32/Recorders.h"

namespace {

using EngineInterfacesTest = apptest::SimulatedEngineTest;
using apptest::kProgramFolder;

TEST_F(EngineInterfacesTest, ObtainsTheInterfacesInOrderAndDisconnectsOnce) {
  Install(ZM_DATA_LIBRARY);
  Zm5_EngineInterfaces engine;
  ASSERT_TRUE(engine.LoadEngineInterfaces(kProgramFolder, &sink_, &firewallSink_));
  EXPECT_NE(engine.core(), nullptr);
  EXPECT_NE(engine.log(), nullptr);
  EXPECT_NE(engine.firewall(), nullptr);
  engine.Disconnect();
  engine.Disconnect();
  // Two calls to Disconnect leave one line, so the second does not reach the engine.
  EXPECT_EQ(Journal(),
            "kdwGetZemro(0) -> 0\n"
            "kdwGetLog(0) -> 0\n"
            "RegisterNotification(sink, 0, 0) -> 0\n"
            "kdwGetFirewall(0) -> 0\n"
            "Firewall::RegisterNotification(sink) -> 0\n"
            "Disconnect() -> 0\n");
}

// One failing step: the operation made to return the status, whether loading still succeeds,
// whether a firewall interface is left, and how the journal must begin.
struct FailureRow {
  const char* name;
  const char* operation;
  DWORD status;
  bool result;
  bool firewall;
  const char* journal;
};

TEST_F(EngineInterfacesTest, FailuresOfTheObtainingSteps) {
  Install(ZM_DATA_LIBRARY);
  // A kdwGetFirewall that answers 1467 is the one row where loading succeeds: the core is kept and
  // firewall() stays null.
  const FailureRow rows[] = {
      {"log", "kdwGetLog", 5, false, false, "kdwGetZemro(0) -> 0\nkdwGetLog(0) -> 5\n"},
      {"core registration", "RegisterNotification", 5, false, false,
       "kdwGetZemro(0) -> 0\nkdwGetLog(0) -> 0\nRegisterNotification(sink, 0, 0) -> 5\n"},
      {"no firewall", "kdwGetFirewall", 1467, true, false,
       "kdwGetZemro(0) -> 0\nkdwGetLog(0) -> 0\nRegisterNotification(sink, 0, 0) -> 0\nkdwGetFirewall(0) -> 1467\n"},
      {"firewall registration", "Firewall::RegisterNotification", 5, false, false,
       "kdwGetZemro(0) -> 0\nkdwGetLog(0) -> 0\nRegisterNotification(sink, 0, 0) -> 0\nkdwGetFirewall(0) -> 0\n"
       "Firewall::RegisterNotification(sink) -> 5\n"},
  };
  for (const FailureRow& row : rows) {
    // The journal belongs to the library and carries over from row to row, so it is emptied before
    // each load.
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
    InjectFailure(row.operation, row.status);
    win32::ClearRecorders();
    Zm5_EngineInterfaces engine;
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine.LoadEngineInterfaces(kProgramFolder, &sink_, &firewallSink_), row.result) << row.name;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine.core() != nullptr, row.result) << row.name;
    EXPECT_EQ(engine.firewall() != nullptr, row.firewall) << row.name;
    // Only the beginning is compared, which leaves open what is called after the failing step.
    EXPECT_EQ(Journal().substr(0, std::string(row.journal).size()), row.journal) << row.name;
    EXPECT_TRUE(win32::RecordedMessageBoxes().empty()) << row.name;
    // The message must appear exactly when loading fails, so the 1467 row has to stay without it.
    EXPECT_EQ(said.find("kdwData.dll gave no engine interfaces") != std::string::npos, !row.result) << row.name;
  }
}

// The exit logger is a plain function pointer and cannot capture a local, so the lines reach the
// test through this global.
std::vector<std::string>* g_logged = nullptr;

void RecordLogLine(const char* line) {
  if (g_logged != nullptr) {
    g_logged->push_back(line);
  }
}

// The home program shows no box for a missing library and ends quietly; a user on Linux is told why.
TEST_F(EngineInterfacesTest, AMissingLibraryShowsNoBoxButSaysWhyOnStandardErrorAndInTheUiLog) {
  Zm5_EngineInterfaces engine;
  win32::ClearRecorders();
  std::vector<std::string> logged;
  g_logged = &logged;
  win32::SetExitLogger(&RecordLogLine);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(engine.LoadEngineInterfaces(kProgramFolder, &sink_, &firewallSink_));
  const std::string said = testing::internal::GetCapturedStderr();
  // Logger and pointer are cleared before the local vector goes out of scope, or a later line
  // would be written into a dead object.
  win32::SetExitLogger(nullptr);
  g_logged = nullptr;
  EXPECT_EQ(engine.core(), nullptr);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
  // The error number between start and end is left open.
  const std::string start =
      "kdwData.dll cannot be loaded from \"" + crt::Utf16ToUtf8(kProgramFolder) + "\\kdwData.dll\" (error ";
  const std::string end = "): without the engine's library the program cannot start";
  // Stops the test here if nothing was logged, since logged[0] is read next.
  ASSERT_EQ(logged.size(), 1U);
  EXPECT_TRUE(logged[0].starts_with(start) && logged[0].ends_with(end)) << logged[0];
  EXPECT_EQ(said, logged[0] + "\n");
  // Disconnect must also be callable after a load that failed.
  engine.Disconnect();
}

// A file that is no library at all is told in words, not only by its code.
TEST_F(EngineInterfacesTest, AGarbageLibrarySaysWhyInWords) {
  std::filesystem::path host;
  ASSERT_EQ(machine::MapWindowsPath(std::u16string(kProgramFolder) + u"\\kdwData.dll", host), 0u);
  std::filesystem::create_directories(host.parent_path());
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before the
  // load.
  std::ofstream(host, std::ios::binary) << "this is no library";
  Zm5_EngineInterfaces engine;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(engine.LoadEngineInterfaces(kProgramFolder, &sink_, &firewallSink_));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("(error 11: An attempt was made to load a program with an incorrect format.): without the "
                      "engine's library the program cannot start"),
            std::string::npos)
      << said;
  engine.Disconnect();
}

// The box is recorded in the ending process, so the exit line is made to carry it out on standard error.
void ReportBoxOnExit(const char* line) {
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  // Without a box nothing is printed, and the expected pattern then fails to match.
  if (boxes.empty()) {
    return;
  }
  std::fprintf(stderr, "box \"%s\" type %u at %s\n", crt::Utf16ToUtf8(boxes.back().text).c_str(), boxes.back().type,
               line);
}

TEST_F(EngineInterfacesTest, LibraryWithoutGetZemroShowsABoxAndEndsTheProcess) {
  Install(ZM_DATA_LIBRARY_WITHOUT_GET_ZEMRO);
  // The block runs in a child process, so its exit logger needs no reset here. The process ends
  // with 2147418129, which is 0x7FFF0011; an exit status keeps only the low eight bits, hence
  // 0x11. The last argument is a regular expression, so its parentheses are escaped.
  EXPECT_EXIT(
      {
        win32::SetExitLogger(&ReportBoxOnExit);
        Zm5_EngineInterfaces engine;
        engine.LoadEngineInterfaces(kProgramFolder, &sink_, &firewallSink_);
      },
      ::testing::ExitedWithCode(0x11),
      "box \"Failed to init kdwData.dll \\(0/127\\)\" type 16 at TerminateProcess\\(2147418129\\)");
}

}  // namespace
