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

constexpr DWORD kNoTimeLimit = 0xFFFFFFFF;

// The peer process with its standard output read line by line. Reads block until the peer writes: the
// peer is a real process, so the test waits for it as for any child, never for a time.
class Peer {
 public:
  explicit Peer(const std::filesystem::path& prefix) {
    int pipeEnds[2] = {-1, -1};
    EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    output_.Reset(pipeEnds[0]);
    machine::UniqueFd writeEnd(pipeEnds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    const std::string root = prefix.string();
    const char* arguments[] = {ZM_MACHINE_PEER, root.c_str(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, ZM_MACHINE_PEER, &actions, nullptr, const_cast<char**>(arguments), environ), 0);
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
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = 0;
    }
  }

 private:
  machine::UniqueFd output_;
  pid_t pid_ = 0;
};

class CrossProcessTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
};

TEST_F(CrossProcessTest, ASecondProcessReachesTheFirstOnesWindowAndEvents) {
  Peer first(prefix_.Root());
  ASSERT_EQ(first.ReadLine(), "ready");

  HWND tray = FindWindowW(u"kdw_zm_tray_icon_wndclass", nullptr);
  ASSERT_NE(tray, nullptr);
  const char16_t payload[] = u"/vpn";
  COPYDATASTRUCT copy{0x10203055, sizeof payload, const_cast<char16_t*>(payload)};
  EXPECT_EQ(SendMessageW(tray, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 1);
  EXPECT_EQ(first.ReadLine(), "copydata 10203055 /vpn");
  EXPECT_EQ(SendMessageW(tray, 0x8409, 0, 1), 7);
  EXPECT_EQ(first.ReadLine(), "message 8409 0 1");

  HANDLE wakeUp = CreateEventW(nullptr, FALSE, FALSE, u"local\\zmpeerevent");
  ASSERT_NE(wakeUp, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(SetEvent(wakeUp));
  EXPECT_EQ(first.ReadLine(), "event");

  HANDLE reply = OpenEventW(SYNCHRONIZE, FALSE, u"Local\\ZmPeerReply");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(SendMessageW(tray, 0x8010, 0, 0), 1);
  EXPECT_EQ(WaitForSingleObject(reply, kNoTimeLimit), WAIT_OBJECT_0);

  first.Kill();
  HANDLE again = CreateEventW(nullptr, FALSE, FALSE, u"Local\\ZmPeerEvent");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(FindWindowW(u"kdw_zm_tray_icon_wndclass", nullptr), nullptr);
  for (HANDLE handle : {wakeUp, reply, again}) {
    CloseHandle(handle);
  }
}

TEST_F(CrossProcessTest, NamesUnknownToEveryProcessAreNotFound) {
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Local\\NobodyHasThis"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindWindowW(u"no_such_window_class", nullptr), nullptr);
}

TEST_F(CrossProcessTest, ANamedEventWithinOneProcessIsOneEvent) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Local\\ZmOwnEvent");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, u"zmownevent");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(SetEvent(first));
  EXPECT_EQ(WaitForSingleObject(second, kNoTimeLimit), WAIT_OBJECT_0);
  CloseHandle(first);
  CloseHandle(second);
}

}  // namespace
