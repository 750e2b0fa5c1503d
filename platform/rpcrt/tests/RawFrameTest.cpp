// Peers that break the protocol: the runtime on either side answers with a status or ends the
// connection, and goes on serving everyone else.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "TestInterface.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/WireFormat.h"
#include "rpcrt/testing/TestSupport.h"

namespace rpcrt::testing {
namespace {

using Bytes = std::vector<uint8_t>;

sockaddr_un AddressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

class RawSocket {
 public:
  explicit RawSocket(int fd) : fd_(fd) {}
  ~RawSocket() {
    if (fd_ >= 0) close(fd_);
  }
  RawSocket(RawSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  RawSocket& operator=(RawSocket&&) = delete;
  int Fd() const { return fd_; }

  void Send(const Bytes& bytes) const {
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Reads one frame; false when the peer ended the connection first.
  bool ReceiveFrame(FrameHeader& header, Bytes& body) const {
    Bytes headerBytes(kFrameHeaderSize);
    if (!ReceiveExactly(headerBytes)) return false;
    const auto decoded = DecodeFrameHeader(headerBytes);
    if (!decoded) return false;
    header = *decoded;
    body.resize(header.bodyLength);
    return ReceiveExactly(body);
  }

 private:
  bool ReceiveExactly(Bytes& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = recv(fd_, bytes.data() + done, bytes.size() - done, 0);
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }

  int fd_;
};

Bytes Frame(FrameKind kind, uint32_t callId, uint32_t procedure, const Bytes& body, uint32_t announcedLength) {
  FrameHeader header{kind, callId, PackInterfaceVersion(1, 0), procedure, announcedLength};
  const auto headerBytes = EncodeFrameHeader(header);
  Bytes frame(headerBytes.size() + body.size());
  std::copy(body.begin(), body.end(), std::copy(headerBytes.begin(), headerBytes.end(), frame.begin()));
  return frame;
}

Bytes Frame(FrameKind kind, uint32_t callId, uint32_t procedure, const Bytes& body) {
  return Frame(kind, callId, procedure, body, static_cast<uint32_t>(body.size()));
}

Bytes SquareReply(uint32_t callId) {
  const ProcedureFormat& square = TestInterface().procedures[kSquare];
  return Frame(FrameKind::Response, callId, kSquare, EncodeReply(square, {std::monostate{}, LONG{4}}, 2));
}

// A listener that answers the first request with the bytes `reply` makes of its call id, then hangs up.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(std::function<Bytes(uint32_t callId)> reply) : reply_(std::move(reply)) {
    std::filesystem::create_directories(SocketDirectory());
    chmod(SocketDirectory().c_str(), 0755);
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(SocketPath(TestInterface().id));
    EXPECT_EQ(bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener_, 1), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedPeer() {
    thread_.join();
    close(listener_);
  }

 private:
  void Serve() {
    RawSocket connection(accept(listener_, nullptr, nullptr));
    FrameHeader header;
    Bytes body;
    if (!connection.ReceiveFrame(header, body) || !connection.ReceiveFrame(header, body)) return;
    const Bytes reply = reply_(header.callId);
    if (!reply.empty()) connection.Send(reply);
  }

  std::function<Bytes(uint32_t)> reply_;
  int listener_ = -1;
  std::thread thread_;
};

struct ReplyCase {
  const char* name;
  std::function<Bytes(uint32_t callId)> reply;
  RPC_STATUS status;
};

class MalformedReplyTest : public ::testing::TestWithParam<ReplyCase> {
 protected:
  machine::TemporaryPrefix prefix_;
};

TEST_P(MalformedReplyTest, BecomesAStatus) {
  ScriptedPeer peer(GetParam().reply);
  RPC_BINDING_HANDLE binding = nullptr;
  ASSERT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding), RPC_S_OK);
  LONG square = 0;
  EXPECT_EQ(StatusOf([&] { ClientCall(TestStub(), kSquare, binding, {LONG{2}, &square}); }), GetParam().status);
  RpcBindingFree(&binding);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedReplyTest,
    ::testing::Values(
        ReplyCase{"well_formed", SquareReply, RPC_S_OK},
        ReplyCase{"no_reply", [](uint32_t) { return Bytes{}; }, RPC_S_CALL_FAILED},
        ReplyCase{"truncated_header",
                  [](uint32_t id) {
                    Bytes reply = SquareReply(id);
                    reply.resize(10);
                    return reply;
                  },
                  RPC_S_CALL_FAILED},
        ReplyCase{"truncated_body",
                  [](uint32_t id) {
                    Bytes reply = SquareReply(id);
                    reply.pop_back();
                    return reply;
                  },
                  RPC_S_CALL_FAILED},
        ReplyCase{"oversized_body",
                  [](uint32_t id) { return Frame(FrameKind::Response, id, kSquare, {}, kMaxBodyLength + 1); },
                  RPC_S_CALL_FAILED},
        ReplyCase{"garbage", [](uint32_t) { return Bytes(64, 0xEE); }, RPC_S_CALL_FAILED},
        ReplyCase{"other_call_id", [](uint32_t id) { return SquareReply(id + 1); }, RPC_S_CALL_FAILED},
        ReplyCase{"request_instead_of_reply", [](uint32_t id) { return Frame(FrameKind::Request, id, kSquare, {}); },
                  RPC_S_CALL_FAILED},
        ReplyCase{"body_of_another_procedure",
                  [](uint32_t id) {
                    return Frame(FrameKind::Response, id, kSquare, {1, 0, 0, 0});
                  },
                  RPC_X_BAD_STUB_DATA},
        ReplyCase{"fault_without_status",
                  [](uint32_t id) {
                    return Frame(FrameKind::Fault, id, kSquare, {1, 0});
                  },
                  RPC_S_PROTOCOL_ERROR},
        ReplyCase{"fault_with_status_zero",
                  [](uint32_t id) {
                    return Frame(FrameKind::Fault, id, kSquare, EncodeFault(RPC_S_OK));
                  },
                  RPC_X_BAD_STUB_DATA}),
    [](const auto& info) { return std::string(info.param.name); });

class MalformedRequestOnTheWireTest : public ::testing::Test {
 protected:
  RawSocket Connect() {
    RawSocket raw(socket(AF_UNIX, SOCK_STREAM, 0));
    const sockaddr_un address = AddressOf(SocketPath(TestInterface().id));
    EXPECT_EQ(connect(raw.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return raw;
  }
  static Bytes Bind(const GUID& id) {
    Bytes body(16, 7);
    body.push_back(static_cast<uint8_t>(id.Data1));
    body.push_back(static_cast<uint8_t>(id.Data1 >> 8));
    body.push_back(static_cast<uint8_t>(id.Data1 >> 16));
    body.push_back(static_cast<uint8_t>(id.Data1 >> 24));
    body.push_back(static_cast<uint8_t>(id.Data2));
    body.push_back(static_cast<uint8_t>(id.Data2 >> 8));
    body.push_back(static_cast<uint8_t>(id.Data3));
    body.push_back(static_cast<uint8_t>(id.Data3 >> 8));
    body.insert(body.end(), id.Data4, id.Data4 + 8);
    return Frame(FrameKind::Bind, 0, 0, body);
  }
  static bool IsHungUp(const RawSocket& raw) {
    FrameHeader header;
    Bytes body;
    return !raw.ReceiveFrame(header, body);
  }
  void ExpectServerStillServes() {
    RPC_BINDING_HANDLE binding = nullptr;
    ASSERT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding), RPC_S_OK);
    LONG square = 0;
    EXPECT_EQ(ClientCall(TestStub(), kSquare, binding, {LONG{5}, &square}), 5);
    RpcBindingFree(&binding);
  }

  machine::TemporaryPrefix prefix_;
  TestServer server_;
};

TEST_F(MalformedRequestOnTheWireTest, OversizedFrameEndsTheConnection) {
  RawSocket raw = Connect();
  raw.Send(Bind(TestInterface().id));
  raw.Send(Frame(FrameKind::Request, 1, kSquare, {}, kMaxBodyLength + 1));
  EXPECT_TRUE(IsHungUp(raw));
  ExpectServerStillServes();
}

TEST_F(MalformedRequestOnTheWireTest, TruncatedFrameEndsTheConnection) {
  RawSocket raw = Connect();
  raw.Send(Bind(TestInterface().id));
  Bytes frame = Frame(FrameKind::Request, 1, kSquare, {2, 0, 0, 0});
  frame.resize(frame.size() - 2);
  raw.Send(frame);
  shutdown(raw.Fd(), SHUT_WR);
  EXPECT_TRUE(IsHungUp(raw));
  ExpectServerStillServes();
}

TEST_F(MalformedRequestOnTheWireTest, RequestBeforeBindOrBindToAnotherInterfaceEndsTheConnection) {
  RawSocket unbound = Connect();
  unbound.Send(Frame(FrameKind::Request, 1, kSquare, {2, 0, 0, 0}));
  EXPECT_TRUE(IsHungUp(unbound));
  RawSocket misbound = Connect();
  misbound.Send(Bind(GUID{1, 2, 3, {}}));
  EXPECT_TRUE(IsHungUp(misbound));
  ExpectServerStillServes();
}

TEST_F(MalformedRequestOnTheWireTest, BodyThatDoesNotMatchTheProcedureIsAFault) {
  RawSocket raw = Connect();
  raw.Send(Bind(TestInterface().id));
  raw.Send(Frame(FrameKind::Request, 9, kSquare, {2, 0, 0}));
  FrameHeader header;
  Bytes body;
  ASSERT_TRUE(raw.ReceiveFrame(header, body));
  EXPECT_EQ(header.kind, FrameKind::Fault);
  EXPECT_EQ(header.callId, 9u);
  EXPECT_EQ(DecodeFault(body), RPC_X_BAD_STUB_DATA);
  raw.Send(Frame(FrameKind::Request, 10, kUse, Bytes(20, 0)));
  ASSERT_TRUE(raw.ReceiveFrame(header, body));
  EXPECT_EQ(DecodeFault(body), RPC_X_SS_IN_NULL_CONTEXT);
  Bytes forged(20, 0);
  forged[5] = 1;
  raw.Send(Frame(FrameKind::Request, 11, kUse, forged));
  ASSERT_TRUE(raw.ReceiveFrame(header, body));
  EXPECT_EQ(DecodeFault(body), RPC_X_SS_CONTEXT_MISMATCH);
}

}  // namespace
}  // namespace rpcrt::testing
