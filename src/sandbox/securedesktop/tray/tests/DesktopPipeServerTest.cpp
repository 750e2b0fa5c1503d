#include "sandbox/securedesktop/tray/DesktopPipeServer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "machine/SocketFolder.h"
#include "machine/TemporaryPrefix.h"
#include "machine/UniqueFd.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"
#include "suite/common/testing/TrustPeer.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace {

using notify::PipeMessage;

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
    return std::exchange(calls_, {});
  }

  bool present = false;
  bool creates = true;

 private:
  void Record(std::string call) {
    std::lock_guard guard(mutex_);
    calls_.push_back(std::move(call));
  }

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
  start.startTextToken = texts.Keep(u"https://safe.test/");
  EXPECT_NE(start.startTextToken, 0u);
  notify::ServePipeMessage(start, host, texts, false);
  notify::ServePipeMessage(start, host, texts, true);
  notify::ServePipeMessage(start, host, texts, true);
  EXPECT_EQ(host.Calls(), (Calls{"browser 1 1033 -", "browser 1 1033 https://safe.test/", "browser 1 1033 -"}));
}

class DesktopPipeServerTest : public ::testing::Test {
 protected:
  DesktopPipeServerTest() : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~DesktopPipeServerTest() override {
    SetEvent(stop_);
    server_.Join();
    CloseHandle(stop_);
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  RecordingDesktopHost host_;
  notify::StartTextTable texts_;
  HANDLE stop_;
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
  for (const auto& entry : std::filesystem::directory_iterator(machine::SocketFolder() / "pipes")) {
    if (entry.is_socket()) {
      return entry.path();
    }
  }
  return {};
}

// What a foreign peer learnt, as its exit status.
enum PeerOutcome { kAnswered = 0, kRefusedUnread = 1, kCannotConnect = 2, kPeerFailed = 3 };

// Only calls that are safe after a fork: the child sends the message as another process, or as another user.
[[noreturn]] void RunPeer(const sockaddr_un& address, const notify::PipeMessageBytes& bytes, uid_t user) {
  if (user != 0 && ::setuid(user) != 0) {
    ::_exit(kPeerFailed);
  }
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::_exit(kCannotConnect);
  }
  // The server may have hung up on the stranger before its message went out: refused all the same.
  if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_EOR) != static_cast<ssize_t>(bytes.size())) {
    ::_exit(kRefusedUnread);
  }
  DWORD answer = 0;
  ::_exit(::recv(fd, &answer, sizeof answer, 0) == static_cast<ssize_t>(sizeof answer) ? kAnswered : kRefusedUnread);
}

sockaddr_un AddressOf(const std::filesystem::path& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = socket.string();
  std::memcpy(address.sun_path, text.c_str(), std::min(text.size() + 1, sizeof address.sun_path));
  return address;
}

int PeerSends(const std::filesystem::path& socket, const PipeMessage& message, uid_t user) {
  const notify::PipeMessageBytes bytes = notify::EncodePipeMessage(message);
  const sockaddr_un address = AddressOf(socket);
  const pid_t child = ::fork();
  if (child == 0) {
    RunPeer(address, bytes, user);
  }
  int status = 0;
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
  std::vector<Case> cases = {{"a program outside the suite", ::getuid(), kRefusedUnread}};
  if (::getuid() == 0) {
    cases.push_back({"another user", 65534, kCannotConnect});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peer);
    EXPECT_EQ(PeerSends(socket, Message(notify::kPipeSwitchBack), c.user == ::getuid() ? 0 : c.user), c.outcome);
    EXPECT_TRUE(host_.Calls().empty());
  }
  EXPECT_EQ(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u) << "the server still serves the suite";
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "default"}));
}

// A connection of this very process, which the server trusts: it sends nothing unless the test does.
machine::UniqueFd ConnectToServer(const std::filesystem::path& socket) {
  const sockaddr_un address = AddressOf(socket);
  machine::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// Whether a worker took the connection and admitted it to send.
bool Admitted(const machine::UniqueFd& connection) {
  char admission = 0;
  return ::recv(connection.Get(), &admission, 1, 0) == 1;
}

// The hostile peer program, run as a process of its own; killed when the test ends before it does.
class PeerProcess {
 public:
  explicit PeerProcess(std::vector<std::string> arguments) {
    int output[2] = {-1, -1};
    EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
    output_.Reset(output[0]);
    const machine::UniqueFd childOutput(output[1]);
    arguments.insert(arguments.begin(), ZM_PIPE_PEER);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(childOutput.Get(), STDOUT_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(kPeerFailed);
    }
  }
  ~PeerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  std::string ReadLine() {
    std::string line;
    char next = 0;
    while (::read(output_.Get(), &next, 1) == 1 && next != '\n') {
      line += next;
    }
    return line;
  }

  // Waits for the peer to end: what it learnt.
  int Outcome() {
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : kPeerFailed;
  }

 private:
  pid_t pid_ = -1;
  machine::UniqueFd output_;
};

// A copy of the hostile peer among the suite's programs, under `name`.
std::filesystem::path InstallTrustedCopy(const char* name) {
  const std::filesystem::path folder = suite::common::testing::MakeProgramFolder();
  std::filesystem::copy_file(ZM_PIPE_PEER, folder / name);
  return folder / name;
}

std::filesystem::path MessageFile(const std::filesystem::path& folder, const PipeMessage& message) {
  const notify::PipeMessageBytes bytes = notify::EncodePipeMessage(message);
  const std::filesystem::path file = folder / "message.bin";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file;
}

// A stranger that sends its message before a worker takes it and then becomes the suite's kdwZra.dll was a
// stranger when it sent: it is dropped unread, however long it waited to be taken, and the suite is still served.
TEST_F(DesktopPipeServerTest, AStrangerThatSendsAndThenRunsAProgramOfTheSuiteIsDroppedUnread) {
  const std::filesystem::path trustedCopy = InstallTrustedCopy("kdwZra.dll");
  ASSERT_TRUE(server_.Start(stop_));
  host_.present = true;
  const std::filesystem::path socket = ServedSocket();
  ASSERT_FALSE(socket.empty());
  // Every worker waits for the message of a silent peer of the suite, so the stranger waits to be taken.
  std::vector<machine::UniqueFd> silent;
  for (int worker = 0; worker < notify::DesktopPipeServer::kWorkers; ++worker) {
    silent.push_back(ConnectToServer(socket));
  }
  PeerProcess stranger({"send-then-exec", socket.string(),
                        MessageFile(prefix_.Root(), Message(notify::kPipeSwitchBack)).string(), trustedCopy.string()});
  ASSERT_EQ(stranger.ReadLine(), "ready") << "the stranger runs the suite's program now";
  silent.front().Reset();
  EXPECT_EQ(stranger.Outcome(), kRefusedUnread);
  EXPECT_TRUE(host_.Calls().empty());
  EXPECT_EQ(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u);
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "default"}));
}

// Strangers are closed at once whatever they send, so three that never stop sending hold no worker: the suite is
// served beside them.
TEST_F(DesktopPipeServerTest, StrangersThatKeepSendingAreClosedAtOnceWhileTheSuiteIsServed) {
  ASSERT_TRUE(server_.Start(stop_));
  host_.present = true;
  const std::filesystem::path socket = ServedSocket();
  ASSERT_FALSE(socket.empty());
  std::list<PeerProcess> strangers;
  for (int stranger = 0; stranger < notify::DesktopPipeServer::kWorkers; ++stranger) {
    strangers.emplace_back(std::vector<std::string>{"flood", socket.string()});
    ASSERT_EQ(strangers.back().ReadLine(), "connected");
  }
  ASSERT_EQ(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u);
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "default"}));
  for (PeerProcess& stranger : strangers) {
    EXPECT_EQ(stranger.Outcome(), kRefusedUnread) << "hung up on";
  }
}

// The stop ends every worker whatever its peer does: strangers that never stop sending, or peers of the suite that
// were admitted and send nothing, whose reads the stop ends.
TEST_F(DesktopPipeServerTest, TheStopEndsEveryWorkerWhileEachHoldsAPeer) {
  for (const bool ofTheSuite : {false, true}) {
    SCOPED_TRACE(ofTheSuite ? "silent peers of the suite" : "strangers that keep sending");
    ResetEvent(stop_);
    ASSERT_TRUE(server_.Start(stop_));
    const std::filesystem::path socket = ServedSocket();
    ASSERT_FALSE(socket.empty());
    std::list<PeerProcess> strangers;
    std::vector<machine::UniqueFd> silent;
    for (int worker = 0; worker < notify::DesktopPipeServer::kWorkers; ++worker) {
      if (ofTheSuite) {
        silent.push_back(ConnectToServer(socket));
        ASSERT_TRUE(Admitted(silent.back()));
      } else {
        strangers.emplace_back(std::vector<std::string>{"flood", socket.string()});
        ASSERT_EQ(strangers.back().ReadLine(), "connected");
      }
    }
    SetEvent(stop_);
    server_.Join();
    EXPECT_FALSE(server_.Serving());
  }
}

// A peer of the suite that is admitted and sends nothing holds its worker only until its message is overdue on the
// process's clock; then the worker serves again.
TEST_F(DesktopPipeServerTest, ASilentPeerOfTheSuiteIsDroppedOnceItsMessageIsOverdue) {
  ASSERT_TRUE(server_.Start(stop_));
  host_.present = true;
  const std::filesystem::path socket = ServedSocket();
  ASSERT_FALSE(socket.empty());
  const machine::UniqueFd silent = ConnectToServer(socket);
  ASSERT_TRUE(Admitted(silent));
  clock_.WaitForWaiters(1);  // the server watches the read's deadline
  clock_.Advance(notify::DesktopPipeServer::kMessageWait);
  char byte = 0;
  EXPECT_EQ(::recv(silent.Get(), &byte, 1, 0), 0) << "the server hung up";
  EXPECT_EQ(notify::SendPipeMessage(Message(notify::kPipeSwitchBack)), 0u);
  EXPECT_EQ(host_.Calls(), (Calls{"present?", "default"}));
}

// Peers that make a program of the suite lend them its trust: a child that connects and becomes the suite's tool
// while its parent writes on its connection, taken by a worker before or after the exec, and one that writes once
// admitted and then becomes the tool. None is served in 200 attempts of each, while the tool writing for itself is.
class DesktopPipeExecPeerTest : public DesktopPipeServerTest {
 protected:
  void SetUp() override {
    tool_ = suite::common::testing::InstallTrustPeerCopy();
    ASSERT_TRUE(server_.Start(stop_));
    host_.present = true;
    socket_ = ServedSocket();
    ASSERT_FALSE(socket_.empty());
    message_ = MessageFile(prefix_.Root(), Message(notify::kPipeSwitchBack));
  }

  std::unique_ptr<suite::common::testing::TrustPeerRun> Run(const std::filesystem::path& program, const char* way) {
    return std::make_unique<suite::common::testing::TrustPeerRun>(
        program, std::vector<std::string>{"packet", socket_.string(), message_.string(), way, tool_.string()});
  }

  // Whether the server answered the run, or called its host for it.
  bool Served(suite::common::testing::TrustPeerRun& run) {
    const std::string outcome = run.Outcome();
    EXPECT_TRUE(outcome == "hung up" || outcome.starts_with("answered ")) << outcome;
    return outcome == "answered 00000000" || !host_.Calls().empty();
  }

  std::filesystem::path tool_;
  std::filesystem::path socket_;
  std::filesystem::path message_;
};

TEST_F(DesktopPipeExecPeerTest, APeerThatExecsTheSuitesToolIsNeverServed) {
  for (const char* way : {"parent-writes", "write-then-exec"}) {
    int served = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
      served += Served(*Run(ZM_TRUST_PEER, way)) ? 1 : 0;
    }
    EXPECT_EQ(served, 0) << way;
  }
  EXPECT_TRUE(Served(*Run(tool_, "call")));
}

// Every worker holds a silent peer of the suite while the child connects and becomes the tool, so a worker takes
// it only once it runs the tool: its parent's message is still not served.
TEST_F(DesktopPipeExecPeerTest, APeerTakenAfterItsExecIsNeverServed) {
  std::list<machine::UniqueFd> silent;
  for (int worker = 0; worker < notify::DesktopPipeServer::kWorkers; ++worker) {
    silent.push_back(ConnectToServer(socket_));
    ASSERT_TRUE(Admitted(silent.back()));
  }
  int served = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    const auto run = Run(ZM_TRUST_PEER, "parent-writes");
    ASSERT_EQ(run->ReadLine(), "running");
    silent.pop_front();
    served += Served(*run) ? 1 : 0;
    silent.push_back(ConnectToServer(socket_));
    ASSERT_TRUE(Admitted(silent.back()));
  }
  EXPECT_EQ(served, 0);
}

}  // namespace
