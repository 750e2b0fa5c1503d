#pragma once

// Bodies of requests and replies, shared by client and server. A request carries the procedure's
// inputs in order; a reply its outputs in order, then the result. Integers are 32-bit little-endian;
// a string is a count and its bytes (no zero inside); a buffer is a presence word, a count and its
// bytes; a context handle is 20 opaque bytes, all zero for none.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "rpcrt/InterfaceFormat.h"

namespace rpcrt {

using ContextWire = std::array<uint8_t, 20>;
bool IsNullContext(const ContextWire& context);

// One slot per parameter: LONG for longs, std::string for strings, an optional string for buffers
// (empty: a null buffer), ContextWire for context handles; std::monostate where the direction has none.
using ParamValue = std::variant<std::monostate, LONG, std::string, std::optional<std::string>, ContextWire>;
using ParamValues = std::vector<ParamValue>;

std::vector<uint8_t> EncodeRequest(const ProcedureFormat& procedure, const ParamValues& inputs);
std::vector<uint8_t> EncodeReply(const ProcedureFormat& procedure, const ParamValues& outputs, LONG result);

// Empty for a body that does not match the procedure exactly (short, long, bad counts, zero in a string).
std::optional<ParamValues> DecodeRequest(const ProcedureFormat& procedure, std::span<const uint8_t> body);
struct Reply {
  ParamValues outputs;
  LONG result = 0;
};
std::optional<Reply> DecodeReply(const ProcedureFormat& procedure, std::span<const uint8_t> body);

// The body of a fault frame: one status.
std::vector<uint8_t> EncodeFault(LONG status);
std::optional<LONG> DecodeFault(std::span<const uint8_t> body);

}  // namespace rpcrt
