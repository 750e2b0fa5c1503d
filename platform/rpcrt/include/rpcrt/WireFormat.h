#pragma once

// The frame every message travels in: a fixed little-endian header, then a body of at most 16 MiB.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace rpcrt {

inline constexpr uint32_t kFrameMagic = 0x4350525A;  // "ZRPC" as it appears on the wire
inline constexpr uint16_t kWireVersion = 1;
inline constexpr size_t kFrameHeaderSize = 24;
inline constexpr uint32_t kMaxBodyLength = 16u << 20;
// The one byte a server sends a connection once it has taken the client's process. Clients send nothing before
// it, so whatever a client sends was written after the server looked at it: a server drops a client that sent
// earlier unread.
inline constexpr uint8_t kAdmission = 0x06;

enum class FrameKind : uint16_t {
  Bind = 1,      // client to server, once per connection: association id and interface id
  Request = 2,   // a call: the procedure's inputs
  Response = 3,  // its outputs and result
  Fault = 4,     // the status that replaces them
};

struct FrameHeader {
  FrameKind kind = FrameKind::Request;
  uint32_t callId = 0;
  uint32_t interfaceVersion = 0;
  uint32_t procedure = 0;
  uint32_t bodyLength = 0;
};

std::array<uint8_t, kFrameHeaderSize> EncodeFrameHeader(const FrameHeader& header);
// Empty for bytes that are not a header of ours: short, wrong magic or version, unknown kind, or a body
// beyond the bound.
std::optional<FrameHeader> DecodeFrameHeader(std::span<const uint8_t> bytes);

uint32_t PackInterfaceVersion(uint16_t major, uint16_t minor);

}  // namespace rpcrt
