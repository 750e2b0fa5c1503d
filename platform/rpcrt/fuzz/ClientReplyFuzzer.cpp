// Feeds arbitrary bytes to the client's reading of a reply, for every kind of parameter list: the first
// header's worth of bytes is the frame's header, the rest its body. A reply either fills the caller's
// [out] parameters and answers the result, or raises a status other than success and leaves them alone.

#include <cstdlib>
#include <span>
#include <vector>

#include "ClientMarshal.h"
#include "FuzzSupport.h"
#include "rpcrt/RpcException.h"

namespace {

using rpcrt::fuzzing::Check;

// Marks a number the client has not written. It is nonzero, so an output cleared to 0 also counts
// as touched.
constexpr LONG kUntouched = -7;

// The caller's variables behind one call's arguments.
struct Outputs {
  // Every vector gets one slot per parameter, whatever its kind, so a parameter's index serves in
  // all of them. For {InLong, OutLong} only longs[1] is handed out, and the other slots keep their
  // starting values.
  explicit Outputs(size_t count)
      : longs(count, kUntouched),
        buffers(count, nullptr),
        lengths(count, kUntouched),
        contexts(count, nullptr),
        hypers(count, kUntouched) {}
  // Owns whatever a reply left behind. Buffers come from the stub's std::malloc, so std::free
  // matches; slots never filled are null, which std::free accepts.
  ~Outputs() {
    for (unsigned char* buffer : buffers) {
      std::free(buffer);
    }
    for (RPC_CLIENT_CONTEXT& context : contexts) {
      RpcSsDestroyClientContext(&context);
    }
  }
  // A copy would free the same buffers twice, and the arguments hold pointers into this object's
  // vectors.
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  bool Untouched() const {
    for (size_t i = 0; i < longs.size(); ++i) {
      if (longs[i] != kUntouched || buffers[i] || lengths[i] != kUntouched || contexts[i] || hypers[i] != kUntouched) {
        return false;
      }
    }
    return true;
  }

  std::vector<LONG> longs;
  std::vector<unsigned char*> buffers;
  std::vector<LONG> lengths;
  std::vector<RPC_CLIENT_CONTEXT> contexts;
  std::vector<LONGLONG> hypers;
};

// The result points into outputs, which must outlive it and must not have its vectors resized.
std::vector<rpcrt::Argument> ArgumentsFor(const rpcrt::ProcedureFormat& procedure, Outputs& outputs) {
  std::vector<rpcrt::Argument> arguments;
  for (size_t i = 0; i < procedure.params.size(); ++i) {
    switch (procedure.params[i]) {
      case rpcrt::Param::InLong:
        arguments.emplace_back(LONG{1});
        break;
      case rpcrt::Param::OutLong:
        arguments.emplace_back(&outputs.longs[i]);
        break;
      case rpcrt::Param::InString:
        arguments.emplace_back("text");
        break;
      case rpcrt::Param::OutBytes:
        arguments.emplace_back(rpcrt::OutBytes{&outputs.buffers[i], &outputs.lengths[i]});
        break;
      // An [in, out] context starts out null, just like an [out] one, so both can share the null
      // test in Untouched.
      case rpcrt::Param::OutContext:
      case rpcrt::Param::InOutContext:
        arguments.emplace_back(&outputs.contexts[i]);
        break;
      case rpcrt::Param::InContext:
        arguments.emplace_back(RPC_CLIENT_CONTEXT{nullptr});
        break;
      // The marker doubles as the value sent, so a failed call must leave -7 here too.
      case rpcrt::Param::InOutLong:
        arguments.emplace_back(&outputs.longs[i]);
        break;
      case rpcrt::Param::InBytes:
        arguments.emplace_back(rpcrt::ByteArray{nullptr, 0});
        break;
      case rpcrt::Param::InWideString:
        arguments.emplace_back(u"text");
        break;
      case rpcrt::Param::InPairs:
        arguments.emplace_back(rpcrt::PairArray{nullptr, 0});
        break;
      case rpcrt::Param::InLongs:
        arguments.emplace_back(rpcrt::LongArray{nullptr, 0});
        break;
      case rpcrt::Param::OutHyper:
        arguments.emplace_back(&outputs.hypers[i]);
        break;
    }
  }
  return arguments;
}

void TakeAsAClientWould(const rpcrt::ProcedureFormat& procedure, const rpcrt::FrameHeader& header,
                        std::span<const uint8_t> body) {
  // The descriptor keeps a pointer to the interface, which is safe to hold because FuzzInterface
  // returns a function-local static.
  static const rpcrt::StubDescriptor stub{&rpcrt::fuzzing::FuzzInterface(), std::malloc, std::free};
  Outputs outputs(procedure.params.size());
  const std::vector<rpcrt::Argument> arguments = ArgumentsFor(procedure, outputs);
  try {
    rpcrt::TakeReply(stub, procedure, arguments, header, body);
    // Reached only when nothing was raised, so a fault frame that returns normally aborts the run.
    Check(header.kind == rpcrt::FrameKind::Response);
  } catch (const rpcrt::RpcException& raised) {
    // Outputs are inspected only on failure; after success a server may legitimately have answered
    // -7 or null.
    Check(raised.Status() != RPC_S_OK && outputs.Untouched());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto decoded = rpcrt::DecodeFrameHeader(bytes);
  if (!decoded) {
    return 0;
  }
  // Builds the request this reply could answer by copying its header and changing only the kind,
  // so every other field agrees. Inputs that still do not pass as a reply are skipped.
  rpcrt::FrameHeader request = *decoded;
  request.kind = rpcrt::FrameKind::Request;
  if (!rpcrt::IsReplyTo(request, *decoded)) {
    return 0;
  }
  const std::span<const uint8_t> body = bytes.subspan(rpcrt::kFrameHeaderSize);
  // The same body is tried against every parameter list, whichever procedure the header names,
  // with fresh outputs each time.
  for (const auto& procedure : rpcrt::fuzzing::FuzzInterface().procedures) {
    TakeAsAClientWould(procedure, *decoded, body);
  }
  return 0;
}
