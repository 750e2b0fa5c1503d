#pragma once

// Appends the wire forms of a body's values to a buffer: 32-bit little-endian words, counted texts and
// raw bytes.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "LittleEndian.h"

namespace rpcrt {

class BodyWriter {
 public:
  explicit BodyWriter(std::vector<uint8_t>& body) : body_(body) {}

  void PutWord(uint32_t value) {
    uint8_t bytes[4];
    StoreLittleEndian32(bytes, value);
    PutBytes(bytes);
  }
  void PutText(std::string_view text) {
    PutWord(static_cast<uint32_t>(text.size()));
    body_.insert(body_.end(), text.begin(), text.end());
  }
  void PutWideText(std::u16string_view text) {
    PutWord(static_cast<uint32_t>(text.size()));
    for (const char16_t unit : text) {
      uint8_t bytes[2];
      StoreLittleEndian16(bytes, unit);
      PutBytes(bytes);
    }
  }
  void PutBytes(std::span<const uint8_t> bytes) { body_.insert(body_.end(), bytes.begin(), bytes.end()); }

 private:
  std::vector<uint8_t>& body_;
};

}  // namespace rpcrt
