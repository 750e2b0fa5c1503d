/*
 * Tests the desktop pipe at two levels. The first tests call the message handler directly with a
 * recording host and compare the exact sequence of host calls. The later ones start a real server
 * in a temporary prefix, send messages through the client function or from a forked process, and
 * check both the answer and the host calls. A manual-reset stop event ends the server's workers
 * and must be set before they are joined.
 */
#include "notify/DesktopPipeServer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "crt/Format.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "notify/SecureDesktopRequests.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace {

using notify::PipeMessage;

// Writes down each request as a line of text and answers from two preset flags. Creating the
// desktop does not change the presence flag, so a test decides both answers separately.
class RecordingDesktopHost final : public notify::SecureDesktopHost {
 public:
  bool DesktopPresent() override {
    Record("present?");
    return present;
  }
  bool CreateDesktop() override {
    Record("create");
    return creates;
  }
  void SwitchToDesktop() override { Record("switch"); }
  void SwitchToDefault() override { Record("default"); }
  void StartDesktopThreads() override { Record("threads"); }
  void SetRequesterEvent(const std::u16string& name) override { Record("event " + crt::Utf16ToUtf8(name)); }
  void PostTaskbarEvent(WPARAM event, LPARAM value) override {
    Record(crt::FormatA("taskbar %u %u", static_cast<unsigned>(event), static_cast<unsigned>(value)));
  }
  void StartBrowser(uint32_t flags, uint16_t language, const std::optional<std::u16string>& text) override {
    Record(crt::FormatA("browser %u %u ", flags, language) + (text ? crt::Utf16ToUtf8(*text) : "-"));
  }

  std::vector<std::string> Calls() {
    std::lock_guard guard(mutex_);
    // Taking the list also empties it, so a test that asks twice sees just the calls made since
    // the last time.
    return std::exchange(calls_, {});
  }

  bool present = false;
  bool creates = true;

 private:
  void Record(std::string call) {
    std::lock_guard guard(mutex_);
    calls_.push_back(std::move(call));
  }

  // Guards the list because a running server calls the host from its own threads while the test
  // reads it.
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

PipeMessage Message(uint32_t code) {
  PipeMessage message;
  message.code = code;
  return message;
}

PipeMessage Hook(uint32_t shellCode) {
  PipeMessage message = Message(notify::kPipeShellHook);
  message.shellCode = shellCode;
  // Appears in the expected lines in decimal: 0x4321 is 17185.
  message.window = 0x4321;
  return message;
}

using Calls = std::vector<std::string>;

TEST(ServePipeMessageTest, OpeningMakesTheDesktopOnlyWhenAbsentAndAlwaysSetsTheRequestersEvent) {
  struct Case {
    bool present;
    bool creates;
    Calls calls;
  };
  // Creation is tried just when no desktop is present, and the switch and the threads follow only
  // if it succeeds. The requester's event is set in all three cases, even after a failed creation,
  // so whoever opened the desktop is not left without one.
  const Case cases[] = {
      {true, true, {"present?", "event snx-ev-5"}},
      {false, true, {"present?", "create", "switch", "threads", "event snx-ev-5"}},
      {false, false, {"present?", "create", "event snx-ev-5"}},
  };
  for (const Case& c : cases) {
    RecordingDesktopHost host;
    host.present = c.present;
    host.creates = c.creates;
    notify::StartTextTable texts;
    PipeMessage open = Message(notify::kPipeOpenDesktop);
    open.eventName = u"snx-ev-5";
    notify::ServePipeMessage(open, host, texts, true);
    EXPECT_EQ(host.Calls(), c.calls) << c.present << c.creates;
  }
}

TEST(ServePipeMessageTest, DesktopMessagesActOnlyWhileTheDesktopExists) {
  struct Case {
    PipeMessage message;
    Calls present;
  };
  PipeMessage switchTo = Message(notify::kPipeSwitchToDesktop);
  switchTo.switchValue = 9;
  // Shell codes 1, 2, 4, 5 and 6 become taskbar events 18 to 22, and 0x8004, which is 4 with the
  // high bit set, is treated as 4. An empty list means the message is dropped before the host is
  // even asked whether the desktop exists, as for shell code 3.
  const Case cases[] = {
      {switchTo, {"present?", "switch", "taskbar 23 9"}},
      {Message(notify::kPipeSwitchBack), {"present?", "default"}},
      {Hook(1), {"present?", "taskbar 18 17185"}},
      {Hook(2), {"present?", "taskbar 19 17185"}},
      {Hook(4), {"present?", "taskbar 20 17185"}},
      {Hook(0x8004), {"present?", "taskbar 20 17185"}},
      {Hook(5), {"present?", "taskbar 21 17185"}},
      {Hook(6), {"present?", "taskbar 22 17185"}},
      {Hook(3), {}},
      {Message(notify::kPipeNotifyIcon), {}},
      {Message(0xA7AA0009), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.code + c.message.shellCode);
    for (const bool present : {true, false}) {
      RecordingDesktopHost host;
      host.present = present;
      notify::StartTextTable texts;
      notify::ServePipeMessage(c.message, host, texts, true);
      const Calls calls = host.Calls();
      if (present) {
        EXPECT_EQ(calls, c.present);
      } else {
        // Asking about the desktop is allowed here, but any further call would mean acting on a
        // desktop that is not there.
        EXPECT_TRUE(calls.empty() || calls == Calls{"present?"}) << "nothing without the desktop";
      }
    }
  }
}

TEST(ServePipeMessageTest, AStartTextIsTakenOnceAndOnlyForThisProcess) {
  RecordingDesktopHost host;
  notify::StartTextTable texts;
  PipeMessage start = Message(notify::kPipeStartBrowser);
  start.browserFlags = 1;
  start.language = 1033;
  // The message carries a token and the text stays in the table. The last argument of the serving
  // call says whether the sender is this process.
  start.startTextToken = texts.Keep(u"https://safe.test/");
  EXPECT_NE(start.startTextToken, 0u);
  // A foreign sender gets no text, recorded as "-", and does not use the token up: the next call
  // still finds the text. That call takes it, so the third gets "-" again.
  notify::ServePipeMessage(start, host, texts, false);
  notify::ServePipeMessage(start, host, texts, true);
  notify::ServePipeMessage(start, host, texts, true);
  EXPECT_EQ(host.Calls(), (Calls{"browser 1 1033 -", "browser 1 1033 https://safe.test/", "browser 1 1033 -"}));
}

class DesktopPipeServerTest : public ::testing::Test {
 protected:
  DesktopPipeServerTest() : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~DesktopPipeServerTest() override {
    // The order matters: the event releases the workers, Join waits for them, and only then may
    // the handle they wait on be closed. Join can run a second time here, after a test that has
    // already joined.
    SetEvent(stop_);
    server_.Join();
    CloseHandle(stop_);
  }

  machine::TemporaryPrefix prefix_;
  RecordingDesktopHost host_;
  notify::StartTextTable texts_;
  HANDLE stop_;
  // Declared after the host and the table it is given, so it is destroyed before them.
  notify::DesktopPipeServer server_{host_, texts_};
};

TEST_F(DesktopPipeServerTest, AMessageIsServedAndAnsweredAndASecondServerStartsNone) {
  ASSERT_TRUE(server_.Start(stop_));
  host_.present = true;
  EXPECT_EQ(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u);
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "default"}));

  RecordingDesktopHost otherHost;
  notify::DesktopPipeServer second(otherHost, texts_);
  EXPECT_FALSE(second.Start(stop_));
  EXPECT_FALSE(second.Serving());
  // Sent after the second server failed to start, this must still reach the first server's host
  // and leave the other one untouched.
  EXPECT_EQ(notify::SendPipeMessage(Hook(1)), 0u);
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "taskbar 18 17185"}));
  EXPECT_TRUE(otherHost.Calls().empty());
}

TEST_F(DesktopPipeServerTest, TheStopEventEndsEveryWorker) {
  ASSERT_TRUE(server_.Start(stop_));
  SetEvent(stop_);
  server_.Join();
  EXPECT_FALSE(server_.Serving());
  EXPECT_NE(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u) << "nobody serves the pipe any more";
  EXPECT_TRUE(host_.Calls().empty());
}

// The one socket the test's server listens on.
std::filesystem::path ServedSocket() {
  for (const auto& entry : std::filesystem::directory_iterator(machine::RunFolder() / "pipes")) {
    if (entry.is_socket()) {
      return entry.path();
    }
  }
  // An empty path means no socket was found; the caller asserts on it before forking.
  return {};
}

// What a foreign peer learnt, as its exit status.
enum PeerOutcome { kAnswered = 0, kRefusedUnread = 1, kCannotConnect = 2, kPeerFailed = 3 };

// Only calls that are safe after a fork: the child sends the message as another process, or as another user.
[[noreturn]] void RunPeer(const sockaddr_un& address, const notify::PipeMessageBytes& bytes, uid_t user) {
  // User 0 stands for keeping the current user. The change must come before connecting, because
  // the permission check on the socket uses the identity held at that moment.
  if (user != 0 && ::setuid(user) != 0) {
    ::_exit(kPeerFailed);
  }
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::_exit(kCannotConnect);
  }
  // One send is one message on a SOCK_SEQPACKET socket. MSG_NOSIGNAL turns a closed connection
  // into an error instead of a SIGPIPE, so the child still ends with an exit status.
  if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_EOR) != static_cast<ssize_t>(bytes.size())) {
    ::_exit(kPeerFailed);
  }
  // A full DWORD back means the server answered. If it closes the connection instead, recv returns
  // 0 or an error, which is reported as a refusal.
  DWORD answer = 0;
  ::_exit(::recv(fd, &answer, sizeof answer, 0) == static_cast<ssize_t>(sizeof answer) ? kAnswered : kRefusedUnread);
}

int PeerSends(const std::filesystem::path& socket, const PipeMessage& message, uid_t user) {
  // Encoding and building the address happen before the fork. The server's threads are running,
  // and one of them could hold the allocator's lock at the fork, so the child must not allocate.
  const notify::PipeMessageBytes bytes = notify::EncodePipeMessage(message);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = socket.string();
  // The extra byte copies the terminating null, and the minimum keeps the copy inside sun_path.
  std::memcpy(address.sun_path, text.c_str(), std::min(text.size() + 1, sizeof address.sun_path));
  const pid_t child = ::fork();
  if (child == 0) {
    RunPeer(address, bytes, user);
  }
  int status = 0;
  // A failed fork, a failed wait and a child killed by a signal all count as kPeerFailed, so none
  // can pass for one of the expected outcomes.
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : kPeerFailed;
}

// A process the suite does not know is dropped before its message is read; another user does not even reach the
// socket. Either way the desktop is left alone.
TEST_F(DesktopPipeServerTest, AForeignPeerIsRefusedAndChangesNothing) {
  ASSERT_TRUE(server_.Start(stop_));
  host_.present = true;
  const std::filesystem::path socket = ServedSocket();
  ASSERT_FALSE(socket.empty());
  struct Case {
    const char* peer;
    uid_t user;
    int outcome;
  };
  // This child runs under the same user as the server, so its refusal shows that a matching user
  // is not enough.
  std::vector<Case> cases = {{"a program outside the suite", ::getuid(), kRefusedUnread}};
  if (::getuid() == 0) {
    // Changing to another user needs root, so this case is added just when the tests run as root.
    cases.push_back({"another user", 65534, kCannotConnect});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peer);
    // The test's own user is passed as 0, which makes the child skip setuid.
    EXPECT_EQ(PeerSends(socket, Message(notify::kPipeSwitchBack), c.user == ::getuid() ? 0 : c.user), c.outcome);
    EXPECT_TRUE(host_.Calls().empty());
  }
  EXPECT_EQ(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u) << "the server still serves the suite";
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "default"}));
}

}  // namespace
