/*
 * Turns a caller's arguments into a request body, and a reply body back into the caller's [out]
 * variables. The format that CheckedProcedure picks drives both directions: parameter i, argument
 * i and output i belong together. EncodeArguments has to run first on the same arguments, since it
 * refuses the wrong kinds and null [out] pointers that StoreOutputs later uses without a check.
 * TakeReply decodes the whole reply and allocates the byte buffers before it writes anything to
 * the caller. Failures leave through RpcRaiseException.
 */
#include "ClientMarshal.h"

#include <memory>

#include "BodyWriter.h"
#include "ClientContext.h"
#include "rpcrt/RpcException.h"

namespace rpcrt {

namespace {

// The kind is tested first so that a mismatch raises an RPC status instead of the
// std::bad_variant_access that std::get would throw.
template <class T>
T ArgumentAs(const Argument& argument) {
  if (!std::holds_alternative<T>(argument)) {
    RpcRaiseException(RPC_S_INVALID_ARG);
  }
  return std::get<T>(argument);
}

template <class T>
T NonNullArgument(const Argument& argument) {
  const T value = ArgumentAs<T>(argument);
  if (!value) {
    RpcRaiseException(RPC_X_NULL_REF_POINTER);
  }
  return value;
}

ContextWire WireOf(RPC_CLIENT_CONTEXT context) {
  return context ? static_cast<ClientContextRecord*>(context)->wire : ContextWire{};
}

// An empty array may come with null items, since nothing is then read through the pointer; a count
// of 3 with null items raises.
template <class Array>
Array NonNullArray(const Argument& argument) {
  const auto array = ArgumentAs<Array>(argument);
  if (array.count != 0 && !array.items) {
    RpcRaiseException(RPC_X_NULL_REF_POINTER);
  }
  return array;
}

// The leading flag word keeps null and empty apart: a null text goes out as the words 0, 0 and an
// empty one as 1, 0.
void PutOptionalWide(BodyWriter& writer, const WCHAR* text) {
  writer.PutWord(text ? 1 : 0);
  writer.PutWideText(text ? std::u16string_view(text) : std::u16string_view());
}

void EncodeArgument(BodyWriter& writer, Param param, const Argument& argument) {
  switch (param) {
    case Param::InLong:
      writer.PutWord(static_cast<uint32_t>(ArgumentAs<LONG>(argument)));
      return;
    case Param::InOutLong:
      writer.PutWord(static_cast<uint32_t>(*NonNullArgument<LONG*>(argument)));
      return;
    case Param::InBytes: {
      const auto array = NonNullArray<ByteArray>(argument);
      // A byte array shares the wire form of a narrow text: a length word, then the bytes
      // unchanged, zeros included.
      writer.PutText(std::string_view(reinterpret_cast<const char*>(array.items), array.count));
      return;
    }
    case Param::InWideString:
      writer.PutWideText(NonNullArgument<const WCHAR*>(argument));
      return;
    case Param::InPairs: {
      const auto array = NonNullArray<PairArray>(argument);
      writer.PutWord(array.count);
      for (DWORD i = 0; i < array.count; ++i) {
        PutOptionalWide(writer, array.items[i].first);
        PutOptionalWide(writer, array.items[i].second);
      }
      return;
    }
    case Param::InLongs: {
      const auto array = NonNullArray<LongArray>(argument);
      writer.PutWord(array.count);
      for (DWORD i = 0; i < array.count; ++i) {
        writer.PutWord(array.items[i]);
      }
      return;
    }
    // Pure [out] parameters add nothing to the body. Their pointers are still checked here, so
    // that a null raises before the request is sent rather than after the server has done the
    // work.
    case Param::OutHyper:
      NonNullArgument<LONGLONG*>(argument);
      return;
    case Param::InString:
      writer.PutText(NonNullArgument<const char*>(argument));
      return;
    case Param::InContext: {
      const auto context = ArgumentAs<RPC_CLIENT_CONTEXT>(argument);
      if (!context) {
        RpcRaiseException(RPC_X_SS_IN_NULL_CONTEXT);
      }
      writer.PutBytes(WireOf(context));
      return;
    }
    // Unlike an [in] context, the variable may hold null here; a value-initialized ContextWire
    // then goes out in its place.
    case Param::InOutContext:
      writer.PutBytes(WireOf(*NonNullArgument<RPC_CLIENT_CONTEXT*>(argument)));
      return;
    case Param::OutLong:
      NonNullArgument<LONG*>(argument);
      return;
    case Param::OutContext:
      NonNullArgument<RPC_CLIENT_CONTEXT*>(argument);
      return;
    case Param::OutBytes: {
      const auto out = ArgumentAs<OutBytes>(argument);
      if (!out.buffer || !out.length) {
        RpcRaiseException(RPC_X_NULL_REF_POINTER);
      }
      return;
    }
  }
  // Reached only for a parameter kind outside the cases above, as each of them returns or raises.
  RpcRaiseException(RPC_S_INVALID_ARG);
}

using BufferOwner = std::unique_ptr<void, void (*)(void*)>;

// Buffers are all allocated before any [out] parameter is written, so a failing allocation leaves the
// caller's variables as they were.
std::vector<BufferOwner> AllocateBuffers(const StubDescriptor& stub, const ProcedureFormat& procedure,
                                         const ParamValues& outputs) {
  std::vector<BufferOwner> buffers;
  for (size_t i = 0; i < procedure.params.size(); ++i) {
    // Every parameter gets an entry, null unless it has bytes to hand over, so that buffers[i]
    // belongs to params[i]. Until StoreOutputs releases them, the owners give the buffers back
    // through stub.free if a later allocation raises.
    buffers.emplace_back(nullptr, stub.free);
    if (procedure.params[i] != Param::OutBytes) {
      continue;
    }
    const auto& bytes = std::get<std::optional<std::string>>(outputs[i]);
    if (!bytes) {
      continue;
    }
    // Empty bytes ask for one byte, since an allocator may answer null for zero and that would
    // pass for running out of memory. The caller then sees a non-null buffer with length 0, while
    // absent bytes give a null buffer with length 0.
    buffers.back().reset(stub.allocate(bytes->empty() ? 1 : bytes->size()));
    if (!buffers.back()) {
      RpcRaiseException(RPC_S_OUT_OF_MEMORY);
    }
    std::copy(bytes->begin(), bytes->end(), static_cast<char*>(buffers.back().get()));
  }
  return buffers;
}

// An [out] handle is always a new record: whatever the variable held before may be another live handle.
void StoreNewContext(RPC_CLIENT_CONTEXT* target, const ContextWire& wire) {
  *target = IsNullContext(wire) ? nullptr : new ClientContextRecord{wire};
}

// An [in, out] handle keeps its record while the server keeps the handle, and loses it when closed.
void UpdateContext(RPC_CLIENT_CONTEXT* target, const ContextWire& wire) {
  auto* record = static_cast<ClientContextRecord*>(*target);
  if (IsNullContext(wire)) {
    delete record;
    *target = nullptr;
  } else if (record) {
    // The record is overwritten in place, so the handle value itself does not change and copies
    // the caller made of it still point at the current record.
    record->wire = wire;
  } else {
    *target = new ClientContextRecord{wire};
  }
}

void StoreOutputs(const ProcedureFormat& procedure, std::span<const Argument> arguments, const ParamValues& outputs,
                  std::vector<BufferOwner>& buffers) {
  for (size_t i = 0; i < procedure.params.size(); ++i) {
    switch (procedure.params[i]) {
      case Param::OutLong:
      case Param::InOutLong:
        *std::get<LONG*>(arguments[i]) = std::get<LONG>(outputs[i]);
        break;
      case Param::OutHyper:
        *std::get<LONGLONG*>(arguments[i]) = std::get<LONGLONG>(outputs[i]);
        break;
      case Param::OutBytes: {
        // Releasing the owner passes the buffer to the caller; without that, it would be freed
        // when the vector goes away.
        const auto out = std::get<OutBytes>(arguments[i]);
        const auto& bytes = std::get<std::optional<std::string>>(outputs[i]);
        *out.buffer = static_cast<unsigned char*>(buffers[i].release());
        *out.length = bytes ? static_cast<LONG>(bytes->size()) : 0;
        break;
      }
      case Param::OutContext:
        StoreNewContext(std::get<RPC_CLIENT_CONTEXT*>(arguments[i]), std::get<ContextWire>(outputs[i]));
        break;
      case Param::InOutContext:
        UpdateContext(std::get<RPC_CLIENT_CONTEXT*>(arguments[i]), std::get<ContextWire>(outputs[i]));
        break;
      default:
        break;
    }
  }
}

}  // namespace

// A synchronous call on an asynchronous procedure, or the reverse, gets the same status as a
// number past the end. The size test comes before the lookup: in a table of 5 procedures, 4 is the
// last valid number.
const ProcedureFormat& CheckedProcedure(const StubDescriptor& stub, UINT procedure, bool asynchronous) {
  if (!stub.format || procedure >= stub.format->procedures.size() ||
      stub.format->procedures[procedure].asynchronous != asynchronous) {
    RpcRaiseException(RPC_S_PROCNUM_OUT_OF_RANGE);
  }
  return stub.format->procedures[procedure];
}

void EncodeArguments(const ProcedureFormat& procedure, std::span<const Argument> arguments,
                     std::vector<uint8_t>& body) {
  if (arguments.size() != procedure.params.size()) {
    RpcRaiseException(RPC_S_INVALID_ARG);
  }
  BodyWriter writer(body);
  // An argument that raises midway leaves the earlier ones in the body, so a buffer that is used
  // again must be emptied first, as RequestBuffer does.
  for (size_t i = 0; i < arguments.size(); ++i) {
    EncodeArgument(writer, procedure.params[i], arguments[i]);
  }
}

// Both the call id and the procedure must match. ClientCall checks this before it lends the
// connection back, so one that delivered a foreign frame is not reused.
bool IsReplyTo(const FrameHeader& request, const FrameHeader& reply) {
  return (reply.kind == FrameKind::Response || reply.kind == FrameKind::Fault) && reply.callId == request.callId &&
         reply.procedure == request.procedure;
}

LONG TakeReply(const StubDescriptor& stub, const ProcedureFormat& procedure, std::span<const Argument> arguments,
               const FrameHeader& header, std::span<const uint8_t> body) {
  // A fault always ends in a raise, before any [out] variable is touched.
  if (header.kind == FrameKind::Fault) {
    const auto status = DecodeFault(body);
    if (!status) {
      RpcRaiseException(RPC_S_PROTOCOL_ERROR);
    }
    // A fault that says "success" would leave the [out] parameters unwritten behind a call that succeeded.
    RpcRaiseException(*status == RPC_S_OK ? RPC_X_BAD_STUB_DATA : *status);
  }
  const auto reply = DecodeReply(procedure, body);
  if (!reply) {
    RpcRaiseException(RPC_X_BAD_STUB_DATA);
  }
  std::vector<BufferOwner> buffers = AllocateBuffers(stub, procedure, reply->outputs);
  StoreOutputs(procedure, arguments, reply->outputs, buffers);
  return reply->result;
}

}  // namespace rpcrt
