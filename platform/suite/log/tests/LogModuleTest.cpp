/*
 * Checks the process's log module against files in a temporary prefix, under a manual clock that
 * fixes the time stamps. The module is shared and outlives each test, so the fixture puts its
 * maximum level back and removes the exit logger, and a test that logs first calls SetUpFile to
 * choose its file and limits. The tests of the maximum size make the move or the fresh file fail,
 * then let it succeed, to see that logging resumes.
 */
#include "suite/log/LogModule.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"

namespace kdw::log {
namespace {

constexpr char16_t kLogPath[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log";

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// While it lives the process can open no file, as when its descriptors are used up; unlike a permission
// this also stops a process running as root. Descriptors already open stay usable.
class NoNewDescriptors {
 public:
  NoNewDescriptors() {
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &saved_), 0);
    rlimit none = saved_;
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without special rights.
    none.rlim_cur = 0;
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  }
  ~NoNewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  // A copy would put the limit back as soon as the first of the two objects ended.
  NoNewDescriptors(const NoNewDescriptors&) = delete;
  NoNewDescriptors& operator=(const NoNewDescriptors&) = delete;

 private:
  rlimit saved_{};
};

class LogModuleTest : public ::testing::Test {
 protected:
  LogModuleTest() : clock_(manual_) {
    // The third number is the day of the week and the fourth the day of the month: Saturday 12
    // December 2026, 12:30:05.042.
    SYSTEMTIME noon{2026, 12, 6, 12, 12, 30, 5, 42};
    manual_.SetSystemTime(noon);
  }
  ~LogModuleTest() override {
    // LevelsKeptByFlagAndMaximum ends with a maximum of 0, which would silence the lines of later
    // tests in the same process.
    module->SetMaximumLevel(7);
    win32::SetExitLogger(nullptr);
  }

  void SetUpFile(uint64_t maxBytes, bool importantOnly) {
    ASSERT_EQ(module->SetupFile(kLogPath, maxBytes, importantOnly), 0u);
  }
  // Spelled out rather than mapped from kLogPath, so the tests also pin down where the module puts
  // the file.
  std::filesystem::path File() const {
    return prefix_.Root() / "drive_c/ProgramData/ZEMRO Software/Zemro/log/ZemroUI.log";
  }

  machine::TemporaryPrefix prefix_;
  // Must be declared before clock_, which is built from it and, being destroyed in reverse order,
  // goes first.
  crt::ManualClock manual_;
  crt::ScopedClock clock_;
  std::shared_ptr<LogModule> module = detail::AcquireLogModule();
};

TEST_F(LogModuleTest, OneModuleServesEveryCaller) { EXPECT_EQ(detail::AcquireLogModule(), module); }

TEST_F(LogModuleTest, ALineCarriesTimePidThreadAndLevel) {
  SetUpFile(0, false);
  logDebugA(7, "Error %lu in %s", 5u, "chestServInit");
  // The milliseconds are padded to three digits, so 42 shows as 042.
  const std::string expected = crt::FormatA("2026-12-12 12:30:05.042 %lu %lu 7 Error 5 in chestServInit\n",
                                            GetCurrentProcessId(), GetCurrentThreadId());
  EXPECT_EQ(FileText(File()), expected);
}

TEST_F(LogModuleTest, LevelsKeptByFlagAndMaximum) {
  struct Case {
    bool importantOnly;
    DWORD maximum;
    DWORD level;
    bool kept;
  };
  // A line must pass both limits. In {true, 2, 3} level 3 still counts as important but lies above
  // the maximum of 2, so it is dropped.
  const Case cases[] = {
      {false, 7, 7, true},  {false, 7, 1, true}, {true, 7, 3, true},  {true, 7, 4, false},
      {false, 2, 3, false}, {false, 2, 2, true}, {true, 2, 3, false}, {true, 0, 0, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.importantOnly << " " << test.maximum << " " << test.level);
    // Removed before the setup, which then creates and opens an empty file, so the text read below
    // belongs to this case alone. Removing it afterwards would leave the module writing to a
    // deleted file.
    std::filesystem::remove(File());
    SetUpFile(0, test.importantOnly);
    logInit(0, test.maximum);
    logDebugA(test.level, "line");
    EXPECT_EQ(FileText(File()).empty(), !test.kept);
  }
}

TEST_F(LogModuleTest, ALineThatWouldPassTheMaximumMovesTheFileAside) {
  SetUpFile(100, false);
  const std::string text(40, 'a');  // with its prefix a line is 70-80 bytes
  logDebugA(1, "%s", text.c_str());
  // One line of 70-80 bytes fits into 100, but two would need at least 140, so the first is moved
  // aside and each file ends up with one line of the same length.
  logDebugA(1, "%s", text.c_str());
  EXPECT_EQ(FileText(File()).size(), FileText(File().string() + ".old").size());
  EXPECT_NE(FileText(File()).find(text), std::string::npos);
  // Even this short line does not fit behind the second one, so the file is moved again and
  // replaces the earlier ".old".
  logDebugA(1, "%s", "short");
  EXPECT_NE(FileText(File()).find("short"), std::string::npos);
}

// With a maximum of 100 bytes every line after the first needs the file moved aside.
TEST_F(LogModuleTest, WhileNoFreshFileCanBeMadeLinesAreDroppedAndTheMovedFileKeepsItsSize) {
  SetUpFile(100, false);
  const std::string text(40, 'a');
  logDebugA(1, "%s", text.c_str());
  const std::string moved = FileText(File());
  {
    const NoNewDescriptors noFreshFile;
    // The first of these lines moves the file and then gets no fresh one. The others find no open
    // file, try only to open one and do not move anything again, which is why the moved file must
    // stay as it was.
    for (int line = 0; line < 10; ++line) {
      logDebugA(1, "lost %d", line);
    }
  }
  EXPECT_EQ(FileText(File().string() + ".old"), moved);
  EXPECT_FALSE(std::filesystem::exists(File()));
  // The limit is back, so the retry that comes with this line makes the fresh file.
  logDebugA(1, "%s", "after");
  EXPECT_EQ(FileText(File().string() + ".old"), moved);
  const std::string fresh = FileText(File());
  EXPECT_TRUE(fresh.ends_with(" after\n")) << fresh;
  EXPECT_EQ(fresh.find("lost"), std::string::npos);
  EXPECT_LE(fresh.size(), 100u);
}

// A folder in the way of the ".old" name keeps the file from being moved aside.
TEST_F(LogModuleTest, WhileTheFileCannotBeMovedAsideLinesAreDroppedAndItKeepsItsSize) {
  SetUpFile(100, false);
  const std::string text(40, 'a');
  logDebugA(1, "%s", text.c_str());
  const std::string full = FileText(File());
  const std::filesystem::path old = File().string() + ".old";
  // A file cannot be renamed over a folder, so each line below tries the move, fails and is
  // dropped while the full file stays in place.
  ASSERT_TRUE(std::filesystem::create_directory(old));
  for (int line = 0; line < 10; ++line) {
    logDebugA(1, "lost %d", line);
  }
  EXPECT_EQ(FileText(File()), full);
  // With the name free again, the next line moves the full file and starts a new one.
  std::filesystem::remove(old);
  logDebugA(1, "%s", "after");
  EXPECT_EQ(FileText(old), full);
  EXPECT_TRUE(FileText(File()).ends_with(" after\n")) << FileText(File());
}

TEST_F(LogModuleTest, LinesOfManyThreadsStayWhole) {
  SetUpFile(0, false);
  std::vector<std::thread> threads;
  // Eight threads with 100 lines each give the 800 counted below; a torn or mixed line would spoil
  // an ending or the count.
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) {
        logDebugA(3, "thread %d line %d end", t, i);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::istringstream lines(FileText(File()));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_EQ(line.substr(line.size() - 4), " end");
  }
  EXPECT_EQ(count, 800);
}

TEST_F(LogModuleTest, TheProcessEndingItselfLeavesItsRequestedCodeInTheLog) {
  // The statement runs in a child process, whose log the parent reads afterwards from the same
  // prefix. An exit status keeps only the low 8 bits, so 666 becomes 666 - 512 = 154, while the
  // log line names both numbers.
  EXPECT_EXIT(
      {
        SetUpFile(0, false);
        ExitProcess(666);
      },
      ::testing::ExitedWithCode(154), "");
  EXPECT_NE(FileText(File()).find(" 1 ExitProcess(666): process exits with code 154\n"), std::string::npos);
}

}  // namespace
}  // namespace kdw::log
