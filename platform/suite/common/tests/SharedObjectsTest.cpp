#include "suite/common/SharedObjects.h"

#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/TemporaryPrefix.h"
#include "machine/UniqueFd.h"
#include "shell/MachineObjects.h"
#include "win32/Win32.h"

extern char** environ;

namespace {

constexpr DWORD kSingleInstance = 0x40031;

// The peer holding a shared event, its standard output read line by line (the test waits for the peer as
// for any child process, never for a time).
class Peer {
 public:
  Peer(const std::filesystem::path& prefix, DWORD id) {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    output_.Reset(ends[0]);
    const machine::UniqueFd writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    const std::string root = prefix.string();
    const std::string number = std::to_string(id);
    const char* arguments[] = {ZM_SHARED_EVENT_PEER, root.c_str(), number.c_str(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, ZM_SHARED_EVENT_PEER, &actions, nullptr, const_cast<char**>(arguments), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Peer() { Kill(); }

  std::string ReadLine() {
    std::string line;
    char character = 0;
    while (::read(output_.Get(), &character, 1) == 1 && character != '\n') {
      line += character;
    }
    return line;
  }

  void Kill() {
    if (pid_ <= 0) {
      return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  machine::UniqueFd output_;
  pid_t pid_ = 0;
};

class SharedObjectsTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
};

TEST_F(SharedObjectsTest, ASecondCreationFindsTheFirstProcessesEventUntilItDies) {
  Peer first(prefix_.Root(), kSingleInstance);
  ASSERT_EQ(first.ReadLine(), "created 0");

  HANDLE second = secCreateSharedEvent(nullptr, kSingleInstance, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(SetEvent(second));
  EXPECT_EQ(first.ReadLine(), "signalled");
  HANDLE opened = secOpenSharedEvent(EVENT_ALL_ACCESS, kSingleInstance);
  EXPECT_NE(opened, nullptr);
  CloseHandle(opened);
  CloseHandle(second);

  first.Kill();
  HANDLE fresh = secCreateSharedEvent(dep_secGetPublicSecurity(), kSingleInstance, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(fresh);
}

TEST_F(SharedObjectsTest, OpeningAMissingEventFails) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(secCreateSharedEvent(nullptr, 0x4002C, 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(secOpenSharedEvent(EVENT_ALL_ACCESS, 0x40058), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SharedObjectsTest, OneNumberIsOneMutex) {
  HANDLE first = secCreateSharedMutex(dep_secGetPublicSecurity(), FALSE, 0x20010, 1);
  ASSERT_NE(first, nullptr);
  HANDLE second = secCreateSharedMutex(dep_secGetPublicSecurity(), FALSE, 0x20010, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(first);
  CloseHandle(second);
}

}  // namespace
