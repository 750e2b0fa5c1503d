/*
 * Checks named pipes that are carried by Unix sequenced-packet sockets. The test thread plays the
 * server: it creates an instance, waits for a client, reads, writes and disconnects, in that
 * order. The client is either CallNamedPipeW on a second thread, whose result comes back through a
 * future, or a bare socket where the test must control the timing. A bare client has to take the
 * admission byte before it sends, or the server drops it. The fixture keeps the created handles
 * and closes them at the end.
 */
#include "shell/NamedPipes.h"

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PipeEndpoint.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "machine/UniqueFd.h"

namespace {

constexpr const char16_t* kPipe = u"\\\\.\\pipe\\zmTestProgress";
// Message mode is what creation requires here; the table of bad creations shows a pipe mode
// without it being refused.
constexpr DWORD kMessagePipe = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT;

class NamedPipesTest : public ::testing::Test {
 protected:
  // The destructor's body runs before the members are destroyed, so the pipes are closed while the
  // temporary prefix still exists.
  ~NamedPipesTest() override {
    for (HANDLE pipe : pipes_) {
      CloseHandle(pipe);
    }
  }

  // Successful handles are noted for closing at the end; a failed creation leaves nothing to
  // close. The default flags demand to be the first instance, so a test that wants several under
  // one name must pass its own open mode.
  HANDLE Create(DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE, DWORD maxInstances = 10) {
    HANDLE pipe = CreateNamedPipeW(kPipe, openMode, kMessagePipe, maxInstances, 4, 65544, 1000, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) {
      pipes_.push_back(pipe);
    }
    return pipe;
  }

  // A client exchange on another thread: the request goes out, the reply (or the failure) comes back.
  static std::future<std::pair<BOOL, std::vector<uint8_t>>> Call(std::vector<uint8_t> request, DWORD replySize,
                                                                 DWORD timeOut = NMPWAIT_WAIT_FOREVER) {
    // The call blocks until the server has replied, so it needs a thread of its own. The request
    // is captured by value because the argument is gone once this function returns, and the lambda
    // is mutable because the pipe call wants a writable buffer.
    return std::async(std::launch::async, [request, replySize, timeOut]() mutable {
      std::vector<uint8_t> reply(replySize);
      DWORD read = 0;
      const BOOL ok = CallNamedPipeW(kPipe, request.data(), static_cast<DWORD>(request.size()), reply.data(), replySize,
                                     &read, timeOut);
      // Cut to the bytes that arrived, which leaves an empty vector when the count stayed zero.
      reply.resize(read);
      return std::make_pair(ok, reply);
    });
  }

  machine::TemporaryPrefix prefix_;
  std::vector<HANDLE> pipes_;
};

TEST_F(NamedPipesTest, OneMessageEachWayPerConnection) {
  HANDLE pipe = Create();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  // Both rounds use the same handle, which shows that a disconnected instance can take another
  // client. The round number travels in the request and the reply, so a leftover message from the
  // first round would be noticed in the second.
  for (uint8_t round = 1; round <= 2; ++round) {
    auto client = Call({round, 2, 3}, 4);
    // The client's thread may get here before or after this call; success is expected in both
    // cases.
    ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr));
    uint8_t request[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(pipe, request, sizeof request, &read, nullptr));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(request[0], round);
    const uint8_t reply[4] = {0xFF, 0xFF, 0xFF, round};
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(pipe, reply, sizeof reply, &written, nullptr));
    EXPECT_EQ(written, 4u);
    const auto [ok, answer] = client.get();
    EXPECT_TRUE(ok);
    EXPECT_EQ(answer, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, round}));
    EXPECT_TRUE(DisconnectNamedPipe(pipe));
  }
}

// The server's usual round: reply and drop the client at once; the reply must not be lost with it.
TEST_F(NamedPipesTest, AReplyWrittenJustBeforeDisconnectingArrives) {
  HANDLE pipe = Create();
  auto client = Call({9}, 4);
  ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr));
  uint8_t request[4] = {};
  ASSERT_TRUE(ReadFile(pipe, request, sizeof request, nullptr, nullptr));
  const uint32_t reply = 0xFFFFFFFF;
  ASSERT_TRUE(WriteFile(pipe, &reply, sizeof reply, nullptr, nullptr));
  // Nothing waits for the client before this, unlike in the two-round test, where its result is
  // collected first.
  ASSERT_TRUE(DisconnectNamedPipe(pipe));
  const auto [ok, answer] = client.get();
  EXPECT_TRUE(ok);
  EXPECT_EQ(answer, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// A reader with a short buffer gets the message in pieces, never the start of the next one.
TEST_F(NamedPipesTest, ALongMessageIsReadInPieces) {
  HANDLE pipe = Create();
  auto client = Call({1, 2, 3, 4, 5}, 4, 5000);
  ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr));
  uint8_t part[3] = {};
  DWORD read = 0;
  // Failure with ERROR_MORE_DATA still delivers data: the first 3 of 5 bytes are in the buffer,
  // and the remaining 2 come with the next read, which succeeds because it reaches the end of the
  // message.
  EXPECT_FALSE(ReadFile(pipe, part, sizeof part, &read, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(part[2], 3);
  EXPECT_TRUE(ReadFile(pipe, part, sizeof part, &read, nullptr));
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(part[1], 5);
  // The client's call is still waiting; without a reply it could not succeed.
  const uint32_t reply = 0;
  ASSERT_TRUE(WriteFile(pipe, &reply, sizeof reply, nullptr, nullptr));
  EXPECT_TRUE(client.get().first);
}

TEST_F(NamedPipesTest, TheClientsProcessIsKnownAndASecondConnectIsRefused) {
  HANDLE pipe = Create();
  auto client = Call({7}, 4, 5000);
  ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr));
  ULONG processId = 0;
  ASSERT_TRUE(GetNamedPipeClientProcessId(pipe, &processId));
  // The client is a thread of this very process, so the expected id is the test's own.
  EXPECT_EQ(processId, static_cast<ULONG>(::getpid()));
  // The refused second connect must not disturb the client already there: the reply below still
  // reaches it.
  EXPECT_FALSE(ConnectNamedPipe(pipe, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_CONNECTED);
  const uint32_t reply = 0;
  ASSERT_TRUE(WriteFile(pipe, &reply, sizeof reply, nullptr, nullptr));
  EXPECT_TRUE(client.get().first);
  ASSERT_TRUE(DisconnectNamedPipe(pipe));
  // With the client dropped there is no process to name, and a read reports that the instance is
  // listening, not that the pipe is broken.
  EXPECT_FALSE(GetNamedPipeClientProcessId(pipe, &processId));
  uint8_t buffer[4] = {};
  EXPECT_FALSE(ReadFile(pipe, buffer, sizeof buffer, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PIPE_LISTENING);
}

TEST_F(NamedPipesTest, ACallWithoutServerOrReplyFails) {
  uint8_t request[4] = {};
  uint8_t reply[4] = {};
  DWORD read = 0;
  // No instance has been created yet, so the name does not exist and the call fails without a
  // server.
  EXPECT_FALSE(CallNamedPipeW(kPipe, request, sizeof request, reply, sizeof reply, &read, 500));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  HANDLE pipe = Create();
  // The server takes this client but never answers. The call must then end in failure with nothing
  // read, and get() below would hang if it did not end.
  auto client = Call({1}, 4, 1);
  ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr));
  const auto [ok, answer] = client.get();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(answer.empty());
}

TEST_F(NamedPipesTest, InstancesFollowTheCreationFlags) {
  // With a limit of 2, the first creation succeeds and the second fails because it insists on
  // being first. That refusal uses up no place: the third call, without the flag, becomes the
  // second instance, and the fourth exceeds the limit.
  ASSERT_NE(Create(PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE, 2), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Create(PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE, 2), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_NE(Create(PIPE_ACCESS_DUPLEX, 2), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Create(PIPE_ACCESS_DUPLEX, 2), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PIPE_BUSY);
}

TEST_F(NamedPipesTest, ClosingTheLastInstanceFreesTheName) {
  HANDLE first = Create();
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // The handle is closed by hand below, so it is forgotten first; otherwise the destructor would
  // close it a second time.
  pipes_.clear();
  CloseHandle(first);
  // The default flags ask for the first instance, so success proves that the name was given up.
  EXPECT_NE(Create(), INVALID_HANDLE_VALUE);
}

// One set of creation arguments that must be refused.
struct BadCreation {
  const char16_t* name;
  DWORD openMode;
  DWORD pipeMode;
};

TEST_F(NamedPipesTest, BadCreationsAreRefused) {
  // In order: a path outside the pipe namespace, a pipe prefix with no name after it, a pipe that
  // is not of message type, and an open mode without a direction of access.
  const BadCreation cases[] = {
      {u"C:\\pipe\\zmTestProgress", PIPE_ACCESS_DUPLEX, kMessagePipe},
      {u"\\\\.\\pipe\\", PIPE_ACCESS_DUPLEX, kMessagePipe},
      {kPipe, PIPE_ACCESS_DUPLEX, PIPE_WAIT},
      {kPipe, FILE_FLAG_FIRST_PIPE_INSTANCE, kMessagePipe},
  };
  for (const BadCreation& bad : cases) {
    // Resetting the error keeps the value of the previous case from satisfying the check of this
    // one.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateNamedPipeW(bad.name, bad.openMode, bad.pipeMode, 1, 4, 4, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

// Another user may not even reach the sockets; a file an ended server left behind is taken over.
TEST_F(NamedPipesTest, SocketsLieInAUserOnlyFolderAndStaleOnesAreReplaced) {
  const std::filesystem::path socketPath = shell::PipeSocketPath(kPipe);
  ASSERT_FALSE(socketPath.empty());
  struct stat status {};
  ASSERT_EQ(::stat(socketPath.parent_path().c_str(), &status), 0);
  // The mask strips the file type bits; what remains must grant access to the owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  {
    // Binding creates the socket file, and closing the descriptor at the end of the block does not
    // remove it. What stays is a file nobody listens on, which must not count as an existing first
    // instance.
    const machine::UniqueFd stale(::socket(AF_UNIX, SOCK_SEQPACKET, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(stale.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  EXPECT_NE(Create(), INVALID_HANDLE_VALUE);
}

}  // namespace

namespace {

// A stopping server cancels its instances' waits: each wait ends, later ones too, and a client still reaches an
// instance that was not cancelled.
TEST_F(NamedPipesTest, ACancelledInstanceStopsWaitingForClients) {
  // Both instances share the name, so neither may ask to be the first.
  HANDLE cancelled = Create(PIPE_ACCESS_DUPLEX);
  HANDLE serving = Create(PIPE_ACCESS_DUPLEX);
  ASSERT_NE(cancelled, INVALID_HANDLE_VALUE);
  ASSERT_NE(serving, INVALID_HANDLE_VALUE);
  auto waiting = std::async(std::launch::async, [cancelled] {
    const BOOL connected = ConnectNamedPipe(cancelled, nullptr);
    // The last error belongs to a thread, so it has to be fetched in the one whose wait failed.
    return std::make_pair(connected, GetLastError());
  });
  // This may run before the other thread has begun to wait. The result is the same, because a
  // cancelled instance also refuses waits that start later.
  ASSERT_TRUE(CancelIo(cancelled));
  const auto [connected, error] = waiting.get();
  EXPECT_FALSE(connected);
  EXPECT_EQ(error, ERROR_OPERATION_ABORTED);
  EXPECT_FALSE(ConnectNamedPipe(cancelled, nullptr)) << "the cancel stays";
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);

  auto client = Call({7}, 4, 5000);
  ASSERT_TRUE(ConnectNamedPipe(serving, nullptr));
  uint8_t request[4] = {};
  ASSERT_TRUE(ReadFile(serving, request, sizeof request, nullptr, nullptr));
  const uint32_t reply = 1;
  ASSERT_TRUE(WriteFile(serving, &reply, sizeof reply, nullptr, nullptr));
  EXPECT_TRUE(client.get().first);
  EXPECT_FALSE(CancelIo(nullptr));
}

}  // namespace

namespace {

// Connects without the client side of the pipe code, so a test decides what is sent and when. The
// connection can be made while the server has not yet called ConnectNamedPipe. The caller owns the
// descriptor, and closing it ends the client.
machine::UniqueFd ConnectRaw(const std::filesystem::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  machine::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// Blocks until a byte arrives, so it belongs after the server's ConnectNamedPipe. It also takes
// the byte out of the queue, where it would otherwise be read in place of the reply.
bool ReceivesAdmission(const machine::UniqueFd& client) {
  char admission = 0;
  return ::recv(client.Get(), &admission, 1, 0) == 1 && admission == shell::kAdmission;
}

// What a client sent before an instance took it may come from another program than the one the instance sees:
// such a client is dropped unread and the instance takes the next one.
TEST_F(NamedPipesTest, AClientThatSendsBeforeItIsAdmittedIsDroppedUnread) {
  HANDLE pipe = Create();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  // Connected and sending before the second client is started, so the instance meets this one
  // first.
  const machine::UniqueFd early = ConnectRaw(shell::PipeSocketPath(kPipe));
  const uint8_t earlyRequest[1] = {66};
  ASSERT_EQ(::send(early.Get(), earlyRequest, sizeof earlyRequest, MSG_EOR), 1);
  auto client = Call({5}, 4, 5000);
  ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr));
  uint8_t request[4] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(pipe, request, sizeof request, &read, nullptr));
  EXPECT_EQ(read, 1u);
  EXPECT_EQ(request[0], 5) << "the admitted client's message, not the early one's";
  const uint32_t reply = 0;
  ASSERT_TRUE(WriteFile(pipe, &reply, sizeof reply, nullptr, nullptr));
  EXPECT_TRUE(client.get().first);
  char anything = 0;
  // Either an orderly end (0) or an error (-1) is accepted; what matters is that no byte arrives.
  EXPECT_LE(::recv(early.Get(), &anything, 1, 0), 0) << "no admission, no reply";
}

// A client that sent more than the server read still gets the reply when the server disconnects, and cannot make
// the disconnect wait by sending on.
TEST_F(NamedPipesTest, DisconnectingDropsWhatWasNotReadButNotTheReply) {
  HANDLE pipe = Create();
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const machine::UniqueFd client = ConnectRaw(shell::PipeSocketPath(kPipe));
  ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr));
  ASSERT_TRUE(ReceivesAdmission(client));
  // Three messages go out and one is read, so two are still waiting when the server disconnects.
  for (const uint8_t message : {1, 2, 3}) {
    ASSERT_EQ(::send(client.Get(), &message, 1, MSG_EOR), 1);
  }
  uint8_t request[4] = {};
  ASSERT_TRUE(ReadFile(pipe, request, sizeof request, nullptr, nullptr));
  const uint32_t reply = 0xA5A5A5A5;
  ASSERT_TRUE(WriteFile(pipe, &reply, sizeof reply, nullptr, nullptr));
  ASSERT_TRUE(DisconnectNamedPipe(pipe));
  uint32_t answer = 0;
  EXPECT_EQ(::recv(client.Get(), &answer, sizeof answer, 0), static_cast<ssize_t>(sizeof answer));
  EXPECT_EQ(answer, reply);
  const uint8_t more = 4;
  // MSG_NOSIGNAL turns the broken connection into an error result; without it the signal SIGPIPE
  // could end the test program.
  EXPECT_LT(::send(client.Get(), &more, 1, MSG_EOR | MSG_NOSIGNAL), 0) << "the server no longer listens";
}

// A read waiting for a silent client ends when the instance is cancelled (a server stopping) or its client is
// dropped from another thread.
TEST_F(NamedPipesTest, AReadWaitingForASilentClientEndsOnCancelOrDisconnect) {
  const struct {
    const char* name;
    BOOL (*end)(HANDLE);
  } cases[] = {{"cancel", CancelIo}, {"disconnect", DisconnectNamedPipe}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The instance of the first round stays open until the fixture goes, so the second round could
    // not ask to be the first instance.
    HANDLE pipe = Create(PIPE_ACCESS_DUPLEX);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const machine::UniqueFd client = ConnectRaw(shell::PipeSocketPath(kPipe));
    ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr));
    ASSERT_TRUE(ReceivesAdmission(client));
    auto read = std::async(std::launch::async, [pipe] {
      uint8_t request[4] = {};
      return ReadFile(pipe, request, sizeof request, nullptr, nullptr);
    });
    // The read may not have started yet. Whether it is already waiting or begins after this call,
    // it has to fail.
    ASSERT_TRUE(c.end(pipe));
    EXPECT_FALSE(read.get());
  }
}

}  // namespace
