/*
 * Checks whether the process at the other end of a named pipe is judged trusted. The fixture owns
 * the server end; a client, either a thread of this process or a forked child, sends one request
 * through CallOnce while JudgeNextClient accepts it, judges it and replies. Server and client have
 * to run at the same time, since each waits for the other.
 */
#include <cstdint>
#include <future>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "shell/NamedPipes.h"
#include "suite/common/ProcessTrust.h"

namespace {

constexpr const char16_t* kPipe = u"\\\\.\\pipe\\zmTrustTest";

class PipeClientTrustTest : public ::testing::Test {
 protected:
  // One instance, in message mode, with a 4-byte reply and room for 8 bytes of request. The tests
  // check the handle themselves, because a constructor cannot end a test with ASSERT.
  PipeClientTrustTest()
      : pipe_(CreateNamedPipeW(kPipe, PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                               PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 4, 8, 1000, nullptr)) {}
  ~PipeClientTrustTest() override { CloseHandle(pipe_); }

  // Connects, judges the client, then takes its request and answers it so that it can end.
  BOOL JudgeNextClient() {
    if (!ConnectNamedPipe(pipe_, nullptr)) {
      return FALSE;
    }
    const BOOL trusted = secIsNamedPipeClientTrusted(pipe_);
    uint32_t request = 0;
    ReadFile(pipe_, &request, sizeof request, nullptr, nullptr);
    const uint32_t reply = 0;
    // CallNamedPipeW returns only after a reply, so without this write a client would stay
    // blocked.
    WriteFile(pipe_, &reply, sizeof reply, nullptr, nullptr);
    DisconnectNamedPipe(pipe_);
    return trusted;
  }

  static BOOL CallOnce() {
    uint32_t request = 1;
    uint32_t reply = 0;
    DWORD read = 0;
    return CallNamedPipeW(kPipe, &request, sizeof request, &reply, sizeof reply, &read, NMPWAIT_WAIT_FOREVER);
  }

  machine::TemporaryPrefix prefix_;
  HANDLE pipe_;
};

TEST_F(PipeClientTrustTest, OurOwnProcessIsTrusted) {
  ASSERT_NE(pipe_, INVALID_HANDLE_VALUE);
  auto client = std::async(std::launch::async, CallOnce);
  EXPECT_TRUE(JudgeNextClient());
  EXPECT_TRUE(client.get());
}

// The test program does not lie in the suite's program folder, so a second process running it is a stranger.
TEST_F(PipeClientTrustTest, AProcessOutsideTheSuiteIsNot) {
  ASSERT_NE(pipe_, INVALID_HANDLE_VALUE);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit so that it runs neither the rest of the test nor the fixture's
  // destructors.
  if (child == 0) {
    ::_exit(CallOnce() ? 0 : 1);
  }
  // Served before waitpid: the child ends only after its call is answered, so the reverse order
  // would block both.
  EXPECT_FALSE(JudgeNextClient());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PipeClientTrustTest, APipeWithoutClientIsNot) {
  ASSERT_NE(pipe_, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(secIsNamedPipeClientTrusted(pipe_));
  EXPECT_FALSE(secIsNamedPipeClientTrusted(nullptr));
}

}  // namespace
