// Every enumeration of the engine's tasks, sessions and items that the program opens in a run is closed again.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramRunTest.h"

namespace {

using e2e::ProgramRun;
using e2e::ProgramRunTest;

bool Starts(const std::string& line, const char* start) { return line.rfind(start, 0) == 0; }
bool Opened(const std::string& line) { return line.ends_with(" -> 0"); }

TEST_F(ProgramRunTest, EachEngineEnumerationOfAQuickScanRunIsClosedAfterItWasOpened) {
  const ProgramRun run = Start({}, "app:start_scan:quick\n");
  EXPECT_EQ(run.status, 0);
  int openTaskEnumerations = 0;
  int openLogEnumerations = 0;
  int taskEnumerations = 0;
  int logEnumerations = 0;
  for (const std::string& line : Journal()) {
    // A task enumeration wants its close whatever its first call answered.
    if (Starts(line, "FindFirstTask(")) {
      ++openTaskEnumerations;
      ++taskEnumerations;
    } else if (Starts(line, "FindTaskClose(")) {
      --openTaskEnumerations;
    } else if ((Starts(line, "FindFirstTaskSession") || Starts(line, "FindFirstSessionItem(")) && Opened(line)) {
      ++openLogEnumerations;
      ++logEnumerations;
    } else if (Starts(line, "FindClose(")) {
      --openLogEnumerations;
    }
    ASSERT_GE(openTaskEnumerations, 0) << line << ": a close without its enumeration";
    ASSERT_GE(openLogEnumerations, 0) << line << ": a close without its enumeration";
  }
  EXPECT_GT(taskEnumerations, 0);
  EXPECT_GT(logEnumerations, 0);
  EXPECT_EQ(openTaskEnumerations, 0);
  EXPECT_EQ(openLogEnumerations, 0);
  ExpectEngineSawOneWholeRun();
}

}  // namespace
