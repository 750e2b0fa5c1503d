#pragma once

// Bodies of requests and replies, shared by client and server. A request carries the procedure's
// inputs in order; a reply its outputs in order, then the result. Integers are 32-bit little-endian;
// a string is a count and its bytes (no zero inside); a buffer is a presence word, a count and its
// bytes; a context handle is 20 opaque bytes, all zero for none. A wide string is a count of UTF-16 units
// and their little-endian bytes (no zero inside); a pair array is a count, then each pair's two wide
// strings, each after a presence word; a long array is a count and its words; a hyper is 8 bytes.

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

using WideStringPair = std::pair<std::optional<std::u16string>, std::optional<std::u16string>>;
using WideStringPairs = std::vector<WideStringPair>;
using Longs = std::vector<LONG>;

// One slot per parameter: LONG for longs, std::string for strings and sent bytes, an optional string for
// buffers (empty: a null buffer), ContextWire for context handles, std::u16string for wide strings,
// WideStringPairs, Longs and LONGLONG for their kinds; std::monostate where the direction has none.
using ParamValue = std::variant<std::monostate, LONG, std::string, std::optional<std::string>, ContextWire,
                                std::u16string, WideStringPairs, Longs, LONGLONG>;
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
