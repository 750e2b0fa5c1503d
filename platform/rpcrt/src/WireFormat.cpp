/*
 * Converts frame headers to and from their little-endian bytes, with each field at a fixed offset
 * that the encoder and decoder must share. Decoding yields nothing for a header that is short,
 * foreign, of unknown kind or too long in its body.
 */
#include "rpcrt/WireFormat.h"

#include "LittleEndian.h"

namespace rpcrt {

std::array<uint8_t, kFrameHeaderSize> EncodeFrameHeader(const FrameHeader& header) {
  std::array<uint8_t, kFrameHeaderSize> bytes{};
  StoreLittleEndian32(&bytes[0], kFrameMagic);
  StoreLittleEndian16(&bytes[4], kWireVersion);
  StoreLittleEndian16(&bytes[6], static_cast<uint16_t>(header.kind));
  StoreLittleEndian32(&bytes[8], header.callId);
  StoreLittleEndian32(&bytes[12], header.interfaceVersion);
  StoreLittleEndian32(&bytes[16], header.procedure);
  StoreLittleEndian32(&bytes[20], header.bodyLength);
  return bytes;
}

namespace {

bool IsKnownKind(uint16_t kind) {
  // A range test, so the kinds between Bind and Fault must stay contiguous.
  return kind >= static_cast<uint16_t>(FrameKind::Bind) && kind <= static_cast<uint16_t>(FrameKind::Fault);
}

}  // namespace

std::optional<FrameHeader> DecodeFrameHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFrameHeaderSize) {
    return std::nullopt;
  }
  if (LoadLittleEndian32(&bytes[0]) != kFrameMagic || LoadLittleEndian16(&bytes[4]) != kWireVersion) {
    return std::nullopt;
  }
  const uint16_t kind = LoadLittleEndian16(&bytes[6]);
  const uint32_t bodyLength = LoadLittleEndian32(&bytes[20]);
  // The length comes from the peer, so it is bounded before anyone can size a buffer by it.
  if (!IsKnownKind(kind) || bodyLength > kMaxBodyLength) {
    return std::nullopt;
  }
  FrameHeader header;
  header.kind = static_cast<FrameKind>(kind);
  header.callId = LoadLittleEndian32(&bytes[8]);
  header.interfaceVersion = LoadLittleEndian32(&bytes[12]);
  header.procedure = LoadLittleEndian32(&bytes[16]);
  header.bodyLength = bodyLength;
  return header;
}

uint32_t PackInterfaceVersion(uint16_t major, uint16_t minor) {
  // The major version takes the low half: 1.2 becomes 0x00020001.
  return static_cast<uint32_t>(major) | (static_cast<uint32_t>(minor) << 16);
}

}  // namespace rpcrt
