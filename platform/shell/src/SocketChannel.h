#pragma once

// Framed messages over abstract Unix sockets. Abstract names vanish with the process that bound them, so a
// crashed process leaves nothing stale behind; the name includes a hash of the prefix root so machines
// (and parallel tests) never meet. Every connection checks that the peer runs under our own user id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/UniqueFd.h"

namespace shell {

// "<kind>" and a name folded without regard to case, inside the current prefix.
std::string AbstractName(std::string_view kind, std::u16string_view name);

// Binds and listens; an invalid descriptor when another live process holds the name.
machine::UniqueFd ListenOn(const std::string& abstractName);
// An invalid descriptor when nobody listens or the listener is not our user.
machine::UniqueFd ConnectTo(const std::string& abstractName);
// Accepts one connection from our own user; invalid for anyone else.
machine::UniqueFd AcceptPeer(int listener);

class MessageWriter {
 public:
  MessageWriter& U8(uint8_t value);
  MessageWriter& U32(uint32_t value);
  MessageWriter& U64(uint64_t value);
  MessageWriter& Bytes(const void* data, uint32_t size);
  MessageWriter& Text(std::u16string_view text);
  const std::vector<uint8_t>& Data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

class MessageReader {
 public:
  explicit MessageReader(std::vector<uint8_t> data) : data_(std::move(data)) {}
  std::optional<uint8_t> U8();
  std::optional<uint32_t> U32();
  std::optional<uint64_t> U64();
  std::optional<std::vector<uint8_t>> Bytes();
  std::optional<std::u16string> Text();

 private:
  bool Take(void* out, size_t size);
  std::vector<uint8_t> data_;
  size_t position_ = 0;
};

bool SendMessageFrame(int fd, const MessageWriter& message);
// Empty when the peer is gone or sent a frame above the size limit.
std::optional<MessageReader> ReceiveMessageFrame(int fd);

}  // namespace shell
