/*
 * Plays the downloader against the progress pipe's server, one message and one reply at a time. A
 * reply of 0 lets the download go on and -1 stops it. The server reports percentages to a
 * callback, which stores them under a mutex because they are read from the test's thread. The
 * tests stop the server before they read the list.
 */
#include "settings/install/ProgressPipeServer.h"

#include <mutex>
#include <optional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "shell/NamedPipes.h"

namespace {

class ProgressPipeServerTest : public ::testing::Test {
 protected:
  ProgressPipeServerTest() : server_([this](int percentage) { Heard(percentage); }, cancel_) {}

  // The downloader's side: one message, its reply; empty when there was none.
  static std::optional<int32_t> Send(uint32_t type, uint32_t value) {
    uint32_t request[2] = {type, value};
    // No test expects 7, so a reply that was never filled in would be noticed.
    int32_t reply = 7;
    DWORD read = 0;
    if (!CallNamedPipeW(settings::kProgressPipeName, request, sizeof request, &reply, sizeof reply, &read,
                        NMPWAIT_WAIT_FOREVER)) {
      return std::nullopt;
    }
    return reply;
  }

  std::vector<int> Percentages() {
    const std::lock_guard lock(mutex_);
    return percentages_;
  }

  void Heard(int percentage) {
    const std::lock_guard lock(mutex_);
    percentages_.push_back(percentage);
  }

  machine::TemporaryPrefix prefix_;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::vector<int> percentages_;
  // Declared last and so destroyed first, while the flag, the mutex and the list that it uses
  // still exist.
  settings::ProgressPipeServer server_;
};

TEST_F(ProgressPipeServerTest, EqualPercentagesAreToldOnceUntilANewTotal) {
  ASSERT_TRUE(server_.Start());
  EXPECT_EQ(Send(settings::kProgressDone, 50), 0);  // before any total: ignored
  EXPECT_EQ(Send(settings::kProgressTotal, 200), 0);
  EXPECT_EQ(Send(settings::kProgressDone, 1), 0);
  EXPECT_EQ(Send(settings::kProgressDone, 1), 0);
  EXPECT_EQ(Send(settings::kProgressDone, 2), 0);
  EXPECT_EQ(Send(settings::kProgressDone, 3), 0);
  EXPECT_EQ(Send(settings::kProgressTotal, 200), 0);
  EXPECT_EQ(Send(settings::kProgressDone, 3), 0);
  EXPECT_EQ(Send(99, 3), 0);
  EXPECT_EQ(Send(settings::kProgressTotal, 0), 0);  // counts as 1
  EXPECT_EQ(Send(settings::kProgressDone, 1), 0);
  EXPECT_TRUE(server_.Stop());
  // Of 200, 1 is 0.5% and is told as 0, then 2 gives 1, and 3 gives 1.5, cut to 1 and not
  // repeated. The new total makes 3 count again as 1; of a total of 1, 1 is 100.
  EXPECT_EQ(Percentages(), (std::vector<int>{0, 1, 1, 100}));
}

TEST_F(ProgressPipeServerTest, ACancelTurnsTheNextReplyIntoAStop) {
  ASSERT_TRUE(server_.Start());
  EXPECT_EQ(Send(settings::kProgressTotal, 10), 0);
  cancel_ = true;
  EXPECT_EQ(Send(settings::kProgressDone, 5), -1);
  EXPECT_TRUE(server_.Stop());
  EXPECT_EQ(Send(settings::kProgressDone, 6), std::nullopt);  // nobody serves the pipe any more
}

TEST_F(ProgressPipeServerTest, OnlyOneServerAtATime) {
  ASSERT_TRUE(server_.Start());
  std::atomic<bool> noCancel{false};
  settings::ProgressPipeServer second([](int) {}, noCancel);
  EXPECT_FALSE(second.Start());
  // A server that did not start has nothing to stop and answers false.
  EXPECT_FALSE(second.Stop());
  EXPECT_TRUE(server_.Stop());
}

// A process outside the suite is dropped before its message is read, so it hears nothing back.
TEST_F(ProgressPipeServerTest, AnUntrustedClientIsDroppedUnread) {
  ASSERT_TRUE(server_.Start());
  EXPECT_EQ(Send(settings::kProgressTotal, 100), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so the fixture and the test framework copied from the parent
  // are not torn down twice; 0 means no reply came.
  if (child == 0) {
    ::_exit(Send(settings::kProgressDone, 50).has_value() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(server_.Stop());
  EXPECT_TRUE(Percentages().empty());
}

}  // namespace
