// Feeds arbitrary bytes to a server connection as a client would send them. Whatever comes, the connection
// answers every request it takes with a reply or a fault of that call that decodes, never a fault of
// status 0, and ends at the first frame it cannot take.

#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "ContextTable.h"
#include "FramedSocket.h"
#include "FuzzSupport.h"
#include "ServerConnection.h"
#include "rpcrt/ProcedureCodec.h"

namespace {

using rpcrt::fuzzing::Check;

// Fills every output: longs and buffers from the inputs, new handles for [out] ones, and closes [in, out]
// ones, so replies carry every kind of value and the context table sees opens, uses and closes.
void AnswerWithEveryOutput(const std::shared_ptr<rpcrt::ServerCall>& call) {
  const auto& params = call->Format().params;
  std::string text;
  for (size_t i = 0; i < params.size(); ++i) {
    switch (params[i]) {
      case rpcrt::Param::InString:
        text += call->InString(i);
        break;
      case rpcrt::Param::OutLong:
        call->SetOutLong(i, static_cast<LONG>(text.size()));
        break;
      case rpcrt::Param::OutBytes:
        call->SetOutBytes(i, text.empty() ? std::nullopt : std::optional<std::string>(text));
        break;
      case rpcrt::Param::OutContext:
        call->SetOutContext(i, std::make_shared<rpcrt::ServerContext>());
        break;
      case rpcrt::Param::InOutContext:
        call->SetOutContext(i, nullptr);
        break;
      default:
        break;
    }
  }
  call->Complete(static_cast<LONG>(params.size()));
}

const std::vector<rpcrt::ServerProcedure>& Procedures() {
  static const std::vector<rpcrt::ServerProcedure> procedures(rpcrt::fuzzing::FuzzInterface().procedures.size(),
                                                              AnswerWithEveryOutput);
  return procedures;
}

void CheckReply(const rpcrt::FrameHeader& header, std::span<const uint8_t> body) {
  const auto& procedures = rpcrt::fuzzing::FuzzInterface().procedures;
  if (header.kind == rpcrt::FrameKind::Fault) {
    const auto status = rpcrt::DecodeFault(body);
    Check(status && *status != RPC_S_OK);
    return;
  }
  Check(header.kind == rpcrt::FrameKind::Response && header.procedure < procedures.size());
  Check(rpcrt::DecodeReply(procedures[header.procedure], body).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rpcrt::fuzzing::FedConnection fed = rpcrt::fuzzing::Feed(std::span<const uint8_t>(data, size));
  auto connection = std::make_shared<rpcrt::ServerConnection>(std::move(fed.receiving), getuid(), getpid(), nullptr,
                                                              rpcrt::fuzzing::FuzzInterface(), Procedures(),
                                                              std::make_shared<rpcrt::ContextTable>(), nullptr);
  connection->Start();
  rpcrt::FramedSocket client{std::move(fed.sending)};
  rpcrt::FrameHeader header;
  std::span<const uint8_t> body;
  size_t replies = 0;
  while (client.Read(header, body) == rpcrt::ReadOutcome::Frame) {
    CheckReply(header, body);
    // Each reply answers a request of at least a header's size.
    Check(++replies * rpcrt::kFrameHeaderSize <= fed.sent.size());
  }
  connection->Join();
  return 0;
}
