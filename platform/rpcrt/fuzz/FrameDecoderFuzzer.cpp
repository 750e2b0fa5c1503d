// Feeds arbitrary bytes to the frame and body decoders: through a connection's reader, which must end at
// the first short, malformed or oversized frame, and straight to the body decoders of every kind of
// parameter list, where whatever decodes must encode back to the same bytes.

#include <algorithm>
#include <span>

#include "FramedSocket.h"
#include "FuzzSupport.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/WireFormat.h"

namespace {

using rpcrt::fuzzing::Check;

void ReadAsAConnectionWould(std::span<const uint8_t> bytes) {
  rpcrt::fuzzing::FedConnection fed = rpcrt::fuzzing::Feed(bytes);
  rpcrt::FramedSocket connection{std::move(fed.receiving)};
  rpcrt::FrameHeader header;
  std::span<const uint8_t> body;
  size_t consumed = 0;
  while (connection.Read(header, body) == rpcrt::ReadOutcome::Frame) {
    Check(header.bodyLength <= rpcrt::kMaxBodyLength && body.size() == header.bodyLength);
    consumed += rpcrt::kFrameHeaderSize + body.size();
    Check(consumed <= fed.sent.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  ReadAsAConnectionWould(bytes);
  const auto header = rpcrt::DecodeFrameHeader(bytes);
  if (header) {
    Check(header->bodyLength <= rpcrt::kMaxBodyLength);
  }
  const auto body = bytes.size() > rpcrt::kFrameHeaderSize ? bytes.subspan(rpcrt::kFrameHeaderSize) : bytes;
  for (const auto& procedure : rpcrt::fuzzing::FuzzInterface().procedures) {
    if (const auto inputs = rpcrt::DecodeRequest(procedure, body)) {
      const auto again = rpcrt::EncodeRequest(procedure, *inputs);
      Check(std::equal(again.begin(), again.end(), body.begin(), body.end()));
    }
    if (const auto reply = rpcrt::DecodeReply(procedure, body)) {
      const auto again = rpcrt::EncodeReply(procedure, reply->outputs, reply->result);
      Check(std::equal(again.begin(), again.end(), body.begin(), body.end()));
    }
  }
  if (const auto status = rpcrt::DecodeFault(body)) {
    Check(rpcrt::EncodeFault(*status).size() == body.size());
  }
  return 0;
}
