// Feeds arbitrary bytes to the frame and body decoders: through a connection's reader, which must end at
// the first short, malformed or oversized frame, and straight to the body decoders of every kind of
// parameter list, where whatever decodes must encode back to the same bytes.

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "FramedSocket.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/WireFormat.h"

namespace {

const std::vector<rpcrt::ProcedureFormat>& Procedures() {
  using rpcrt::Param;
  static const std::vector<rpcrt::ProcedureFormat> procedures{
      {"Nothing", false, {}},
      {"Longs", false, {Param::InLong, Param::OutLong}},
      {"Strings", false, {Param::InString, Param::InString, Param::OutBytes}},
      {"Contexts", false, {Param::OutContext, Param::InOutContext, Param::InContext}},
      {"Wait", true, {Param::InContext, Param::InLong, Param::OutBytes, Param::OutLong}},
  };
  return procedures;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// Small enough to sit in a socket's buffer whole, so one thread can write it all before reading.
constexpr size_t kStreamedBytes = 64 * 1024;

void ReadAsAConnectionWould(std::span<const uint8_t> bytes) {
  int ends[2];
  Check(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0);
  const std::span<const uint8_t> streamed = bytes.first(std::min(bytes.size(), kStreamedBytes));
  Check(write(ends[0], streamed.data(), streamed.size()) == static_cast<ssize_t>(streamed.size()));
  close(ends[0]);
  rpcrt::FramedSocket connection{rpcrt::UniqueFd(ends[1])};
  rpcrt::FrameHeader header;
  std::vector<uint8_t> body;
  size_t consumed = 0;
  while (connection.Read(header, body) == rpcrt::ReadOutcome::Frame) {
    Check(header.bodyLength <= rpcrt::kMaxBodyLength && body.size() == header.bodyLength);
    consumed += rpcrt::kFrameHeaderSize + body.size();
    Check(consumed <= streamed.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  ReadAsAConnectionWould(bytes);
  const auto header = rpcrt::DecodeFrameHeader(bytes);
  if (header) Check(header->bodyLength <= rpcrt::kMaxBodyLength);
  const auto body = bytes.size() > rpcrt::kFrameHeaderSize ? bytes.subspan(rpcrt::kFrameHeaderSize) : bytes;
  for (const auto& procedure : Procedures()) {
    if (const auto inputs = rpcrt::DecodeRequest(procedure, body)) {
      const auto again = rpcrt::EncodeRequest(procedure, *inputs);
      Check(std::equal(again.begin(), again.end(), body.begin(), body.end()));
    }
    if (const auto reply = rpcrt::DecodeReply(procedure, body)) {
      const auto again = rpcrt::EncodeReply(procedure, reply->outputs, reply->result);
      Check(std::equal(again.begin(), again.end(), body.begin(), body.end()));
    }
  }
  if (const auto status = rpcrt::DecodeFault(body)) Check(rpcrt::EncodeFault(*status).size() == body.size());
  return 0;
}
