#pragma once

// Peers that speak the wire protocol byte by byte, for tests that break it on purpose.

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestInterface.h"
#include "machine/UniqueFd.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/WireFormat.h"

namespace rpcrt::testing {

using Bytes = std::vector<uint8_t>;

inline sockaddr_un AddressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

class RawSocket {
 public:
  explicit RawSocket(int fd) : fd_(fd) {}
  int Fd() const { return fd_.Get(); }

  void Send(const Bytes& bytes) const {
    ASSERT_EQ(send(Fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Reads one frame; false when the peer ended the connection first.
  bool ReceiveFrame(FrameHeader& header, Bytes& body) const {
    Bytes headerBytes(kFrameHeaderSize);
    if (!ReceiveExactly(headerBytes)) {
      return false;
    }
    const auto decoded = DecodeFrameHeader(headerBytes);
    if (!decoded) {
      return false;
    }
    header = *decoded;
    body.resize(header.bodyLength);
    return ReceiveExactly(body);
  }
  // True once the peer has ended the connection, without waiting for it to.
  bool HasEnded() const {
    uint8_t byte = 0;
    return recv(Fd(), &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
  }

 private:
  bool ReceiveExactly(Bytes& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = recv(Fd(), bytes.data() + done, bytes.size() - done, 0);
      if (got <= 0) {
        return false;
      }
      done += static_cast<size_t>(got);
    }
    return true;
  }

  machine::UniqueFd fd_;
};

// A connection to the test interface's listener, admitted to send unless the server refused it.
inline RawSocket ConnectRaw() {
  RawSocket raw(socket(AF_UNIX, SOCK_STREAM, 0));
  const sockaddr_un address = AddressOf(SocketPath(TestInterface().id));
  EXPECT_EQ(connect(raw.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  uint8_t admission = 0;
  if (recv(raw.Fd(), &admission, 1, 0) == 1) {
    EXPECT_EQ(admission, kAdmission);
  }
  return raw;
}

// Blocks until the peer ends the connection; false when a frame comes instead.
inline bool IsHungUp(const RawSocket& raw) {
  FrameHeader header;
  Bytes body;
  return !raw.ReceiveFrame(header, body);
}

inline Bytes Frame(FrameKind kind, uint32_t callId, uint32_t procedure, const Bytes& body, uint32_t announcedLength) {
  FrameHeader header{kind, callId, PackInterfaceVersion(1, 0), procedure, announcedLength};
  const auto headerBytes = EncodeFrameHeader(header);
  Bytes frame(headerBytes.size() + body.size());
  std::copy(body.begin(), body.end(), std::copy(headerBytes.begin(), headerBytes.end(), frame.begin()));
  return frame;
}

inline Bytes Frame(FrameKind kind, uint32_t callId, uint32_t procedure, const Bytes& body) {
  return Frame(kind, callId, procedure, body, static_cast<uint32_t>(body.size()));
}

// Connections bound with the same `association` byte share their context handles.
inline Bytes BindFrame(const GUID& id, uint8_t association = 7) {
  Bytes body(16, association);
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

// A request of the test interface with the inputs at their parameters' places.
inline Bytes RequestFrame(uint32_t callId, TestProcedure procedure, const ParamValues& inputs) {
  return Frame(FrameKind::Request, callId, procedure, EncodeRequest(TestInterface().procedures[procedure], inputs));
}

// The outputs of the next frame, which must be the reply to a call of `procedure`.
inline ParamValues ReceiveReply(const RawSocket& raw, TestProcedure procedure) {
  FrameHeader header;
  Bytes body;
  if (!raw.ReceiveFrame(header, body) || header.kind != FrameKind::Response || header.procedure != procedure) {
    ADD_FAILURE() << "no reply to procedure " << procedure;
    return {};
  }
  const std::optional<Reply> reply = DecodeReply(TestInterface().procedures[procedure], body);
  EXPECT_TRUE(reply.has_value());
  return reply ? reply->outputs : ParamValues{};
}

// A normal client's call still gets its answer.
inline void ExpectServerStillServes() {
  RPC_BINDING_HANDLE binding = nullptr;
  ASSERT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding), RPC_S_OK);
  LONG square = 0;
  EXPECT_EQ(ClientCall(TestStub(), kSquare, binding, {LONG{5}, &square}), 5);
  EXPECT_EQ(square, 25);
  RpcBindingFree(&binding);
}

}  // namespace rpcrt::testing
