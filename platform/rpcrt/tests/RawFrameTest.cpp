// Peers that break the protocol: the runtime on either side answers with a status or ends the
// connection, and goes on serving everyone else.

#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "RawConnection.h"
#include "TestInterface.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/WireFormat.h"
#include "rpcrt/testing/TestSupport.h"

namespace rpcrt::testing {
namespace {

// The correct answer to squaring 2: an output of 4 and a result of 2. The empty value holds the
// input's place. The malformed replies below are mostly made by damaging this one.
Bytes SquareReply(uint32_t callId) {
  const ProcedureFormat& square = TestInterface().procedures[kSquare];
  return Frame(FrameKind::Response, callId, kSquare, EncodeReply(square, {std::monostate{}, LONG{4}}, 2));
}

// A listener that answers the first request with the bytes `reply` makes of its call id, then hangs up.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(std::function<Bytes(uint32_t callId)> reply) : reply_(std::move(reply)) {
    std::filesystem::create_directories(SocketDirectory());
    // Sets the mode outright so that the umask has no say. Others may enter but not write, since a
    // client refuses a folder that others can write to.
    chmod(SocketDirectory().c_str(), 0755);
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(SocketPath(TestInterface().id));
    EXPECT_EQ(bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the thread and before the constructor returns, so a client that
    // connects straight afterwards finds the socket ready.
    EXPECT_EQ(listen(listener_, 1), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedPeer() {
    // The thread uses the listener until it ends, so it is joined before the close. It waits in
    // accept, so a client has to connect during the peer's lifetime for this to return.
    thread_.join();
    close(listener_);
  }

 private:
  void Serve() {
    RawSocket connection(accept(listener_, nullptr, nullptr));
    // The client expects this byte before anything else from the server.
    connection.Send({kAdmission});
    FrameHeader header;
    Bytes body;
    // The first frame is the bind and the second the request. Both are read into the same
    // variables, so the call id used below is the request's.
    if (!connection.ReceiveFrame(header, body) || !connection.ReceiveFrame(header, body)) {
      return;
    }
    const Bytes reply = reply_(header.callId);
    // An empty reply means hanging up without a word. The connection closes when this function
    // returns, whatever was sent.
    if (!reply.empty()) {
      connection.Send(reply);
    }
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
  // The peer is declared before the binding and answers one request, so each case makes exactly
  // one call.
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
                    // Ten bytes end inside the header, so the client never learns how long the
                    // body is.
                    reply.resize(10);
                    return reply;
                  },
                  RPC_S_CALL_FAILED},
        ReplyCase{"truncated_body",
                  [](uint32_t id) {
                    Bytes reply = SquareReply(id);
                    // The header still announces the full length, so the client waits for one more
                    // byte and meets the end of the connection instead.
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
                    // The frame itself is sound, but a reply to kSquare needs eight bytes, four
                    // for the output and four for the result. The status therefore blames the data
                    // and not the connection.
                    return Frame(FrameKind::Response, id, kSquare, {1, 0, 0, 0});
                  },
                  RPC_X_BAD_STUB_DATA},
        ReplyCase{"fault_without_status",
                  [](uint32_t id) {
                    // Two bytes are too few for a fault's four-byte status. In the next case the
                    // status is complete but zero, which would read as success, so it has to
                    // become an error as well.
                    return Frame(FrameKind::Fault, id, kSquare, {1, 0});
                  },
                  RPC_S_PROTOCOL_ERROR},
        ReplyCase{"fault_with_status_zero",
                  [](uint32_t id) { return Frame(FrameKind::Fault, id, kSquare, EncodeFault(RPC_S_OK)); },
                  RPC_X_BAD_STUB_DATA}),
    [](const auto& info) { return std::string(info.param.name); });

// The prefix is declared first so that the server listens inside it and stops before it is
// removed.
class MalformedRequestOnTheWireTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix prefix_;
  TestServer server_;
};

TEST_F(MalformedRequestOnTheWireTest, OversizedFrameEndsTheConnection) {
  RawSocket raw = ConnectRaw();
  raw.Send(BindFrame(TestInterface().id));
  // Only the header is sent, announcing one byte more than allowed. The server has to refuse on
  // the announced length, since no body ever follows.
  raw.Send(Frame(FrameKind::Request, 1, kSquare, {}, kMaxBodyLength + 1));
  EXPECT_TRUE(IsHungUp(raw));
  ExpectServerStillServes();
}

TEST_F(MalformedRequestOnTheWireTest, TruncatedFrameEndsTheConnection) {
  RawSocket raw = ConnectRaw();
  raw.Send(BindFrame(TestInterface().id));
  Bytes frame = Frame(FrameKind::Request, 1, kSquare, {2, 0, 0, 0});
  frame.resize(frame.size() - 2);
  raw.Send(frame);
  // Two of the four announced bytes are missing. Closing only the sending side tells the server
  // that no more will come, while this side can still read how it reacts. Without it, both would
  // wait for each other.
  shutdown(raw.Fd(), SHUT_WR);
  EXPECT_TRUE(IsHungUp(raw));
  ExpectServerStillServes();
}

TEST_F(MalformedRequestOnTheWireTest, RequestBeforeBindOrBindToAnotherInterfaceEndsTheConnection) {
  RawSocket unbound = ConnectRaw();
  // Would be a valid request after a bind, so the missing bind is what ends the connection.
  unbound.Send(Frame(FrameKind::Request, 1, kSquare, {2, 0, 0, 0}));
  EXPECT_TRUE(IsHungUp(unbound));
  RawSocket misbound = ConnectRaw();
  misbound.Send(BindFrame(GUID{1, 2, 3, {}}));
  EXPECT_TRUE(IsHungUp(misbound));
  ExpectServerStillServes();
}

TEST_F(MalformedRequestOnTheWireTest, BodyThatDoesNotMatchTheProcedureIsAFault) {
  RawSocket raw = ConnectRaw();
  raw.Send(BindFrame(TestInterface().id));
  // One byte short of a LONG. The frame is complete, so the server answers with a fault under the
  // same call id and keeps the connection, which the next two requests use.
  raw.Send(Frame(FrameKind::Request, 9, kSquare, {2, 0, 0}));
  FrameHeader header;
  Bytes body;
  ASSERT_TRUE(raw.ReceiveFrame(header, body));
  EXPECT_EQ(header.kind, FrameKind::Fault);
  EXPECT_EQ(header.callId, 9u);
  EXPECT_EQ(DecodeFault(body), RPC_X_BAD_STUB_DATA);
  // Twenty zero bytes have the right size for a context but stand for a null one.
  raw.Send(Frame(FrameKind::Request, 10, kUse, Bytes(20, 0)));
  ASSERT_TRUE(raw.ReceiveFrame(header, body));
  EXPECT_EQ(DecodeFault(body), RPC_X_SS_IN_NULL_CONTEXT);
  Bytes forged(20, 0);
  // A single set byte makes the context non-null, yet the server never gave it out, so it is
  // reported as a mismatch and not as null.
  forged[5] = 1;
  raw.Send(Frame(FrameKind::Request, 11, kUse, forged));
  ASSERT_TRUE(raw.ReceiveFrame(header, body));
  EXPECT_EQ(DecodeFault(body), RPC_X_SS_CONTEXT_MISMATCH);
}

}  // namespace
}  // namespace rpcrt::testing
