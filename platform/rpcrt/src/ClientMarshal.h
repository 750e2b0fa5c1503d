#pragma once

// Between the caller's arguments and the values on the wire, for synchronous and asynchronous calls.

#include <span>
#include <vector>

#include "rpcrt/ClientCall.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/WireFormat.h"

namespace rpcrt {

// Raises RPC_S_PROCNUM_OUT_OF_RANGE for a number beyond the table or of the other call kind.
const ProcedureFormat& CheckedProcedure(const StubDescriptor& stub, UINT procedure, bool asynchronous);

// Appends the request body the inputs make, straight from the caller's arguments; raises for an argument
// missing, null where it may not be, or of the wrong kind.
void EncodeArguments(const ProcedureFormat& procedure, std::span<const Argument> arguments, std::vector<uint8_t>& body);

bool IsReplyTo(const FrameHeader& request, const FrameHeader& reply);

// Reads a Response or Fault frame into the caller's [out] parameters; answers the procedure's result or
// raises the fault's status (RPC_X_BAD_STUB_DATA for a reply that does not match the procedure, and for a
// fault of status 0).
LONG TakeReply(const StubDescriptor& stub, const ProcedureFormat& procedure, std::span<const Argument> arguments,
               const FrameHeader& header, std::span<const uint8_t> body);

}  // namespace rpcrt
