/*
 * Carries length-prefixed messages between processes of one user over abstract Unix sockets. One
 * side listens and accepts, the other connects by the same name, and both check the peer's user id
 * before handing out a connection. A MessageWriter builds a body, which SendMessageFrame sends
 * after its size; ReceiveMessageFrame gathers the whole body and gives it to a MessageReader.
 * Values carry no type marks, so they must be read in the order they were written. They travel in
 * native byte order, which both ends share on one machine.
 */
#include "SocketChannel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "crt/Utf.h"
#include "machine/NameFold.h"
#include "machine/Prefix.h"

namespace shell {
namespace {

constexpr uint32_t kMaximumFrame = 16u << 20;
constexpr size_t kReadChunk = 64u << 10;

uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 1469598103934665603ULL;
  for (unsigned char byte : text) {
    hash = (hash ^ byte) * 1099511628211ULL;
  }
  return hash;
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// An abstract name starts with a zero byte, already present in the cleared address, and ends where
// `length` says, not at a terminator. On Linux a 41-byte name gives 2 + 1 + 41 = 44; passing the
// full structure size would make the trailing zeros part of the name.
sockaddr_un AddressOf(const std::string& abstractName, socklen_t& length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t size = std::min(abstractName.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, abstractName.data(), size);
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
  return address;
}

bool PeerIsOurUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // The kernel supplies these credentials, so they do not depend on what the peer sends. A failed
  // query counts as a foreign user.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::geteuid();
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns sending to a closed peer into an error; SIGPIPE would by default end the
    // process.
    const ssize_t count = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t count = ::recv(fd, bytes, size, 0);
    // Zero means the peer has closed, which is a failure here even when part of the data has
    // arrived.
    if (count == 0) {
      return false;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes += count;
    size -= static_cast<size_t>(count);
  }
  return true;
}

}  // namespace

std::string AbstractName(std::string_view kind, std::u16string_view name) {
  // Both processes compute this name on their own, so the root, the folding and the hash must be
  // the same in each. Hashing bounds the length: a four-letter kind gives 3 + 16 + 1 + 4 + 1 + 16
  // = 41 bytes.
  return "zm." + Hex(Fnv1a(machine::PrefixRoot().string())) + "." + std::string(kind) + "." +
         Hex(Fnv1a(crt::Utf16ToUtf8(machine::FoldName(name))));
}

// Non-blocking, so that a readiness the polling thread saw for a connection that has since gone (or for a
// descriptor number reused within one poll round) makes accept answer at once instead of stalling the thread.
machine::UniqueFd ListenOn(const std::string& abstractName) {
  machine::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  socklen_t length = 0;
  const sockaddr_un address = AddressOf(abstractName, length);
  if (!fd.IsValid() || ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::listen(fd.Get(), 16) != 0) {
    return machine::UniqueFd();
  }
  return fd;
}

machine::UniqueFd ConnectTo(const std::string& abstractName) {
  machine::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  socklen_t length = 0;
  const sockaddr_un address = AddressOf(abstractName, length);
  int result = -1;
  do {
    result = fd.IsValid() ? ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) : -1;
  } while (result != 0 && errno == EINTR);
  if (result != 0 || !PeerIsOurUser(fd.Get())) {
    return machine::UniqueFd();
  }
  return fd;
}

machine::UniqueFd AcceptPeer(int listener) {
  // On Linux the accepted socket does not inherit the listener's non-blocking mode. ReadAll and
  // WriteAll rely on this, since they take EAGAIN as a failure.
  machine::UniqueFd fd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
  if (fd.IsValid() && !PeerIsOurUser(fd.Get())) {
    return machine::UniqueFd();
  }
  return fd;
}

MessageWriter& MessageWriter::U8(uint8_t value) {
  data_.push_back(value);
  return *this;
}

MessageWriter& MessageWriter::U32(uint32_t value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  data_.insert(data_.end(), bytes, bytes + sizeof value);
  return *this;
}

MessageWriter& MessageWriter::U64(uint64_t value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  data_.insert(data_.end(), bytes, bytes + sizeof value);
  return *this;
}

MessageWriter& MessageWriter::Bytes(const void* data, uint32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  const auto* sizeBytes = reinterpret_cast<const uint8_t*>(&size);
  data_.insert(data_.end(), sizeBytes, sizeBytes + sizeof size);
  data_.insert(data_.end(), bytes, bytes + size);
  return *this;
}

MessageWriter& MessageWriter::Text(std::u16string_view text) {
  // The size is in bytes, not units: "ab" is written as the number 4 and four bytes, with no
  // terminator.
  return Bytes(text.data(), static_cast<uint32_t>(text.size() * sizeof(char16_t)));
}

bool MessageReader::Take(void* out, size_t size) {
  // `position_` never passes the end, so this subtraction cannot wrap, while `position_ + size`
  // could. Nothing is consumed on failure.
  if (data_.size() - position_ < size) {
    return false;
  }
  std::memcpy(out, data_.data() + position_, size);
  position_ += size;
  return true;
}

std::optional<uint8_t> MessageReader::U8() {
  uint8_t value = 0;
  return Take(&value, sizeof value) ? std::optional(value) : std::nullopt;
}

std::optional<uint64_t> MessageReader::U64() {
  uint64_t value = 0;
  return Take(&value, sizeof value) ? std::optional(value) : std::nullopt;
}

std::optional<std::vector<uint8_t>> MessageReader::Bytes() {
  uint32_t size = 0;
  // The announced size is checked against what is left before anything is copied. If it is too
  // large, the size itself has already been consumed, so the read cannot be repeated.
  if (!Take(&size, sizeof size) || data_.size() - position_ < size) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(data_.begin() + static_cast<ptrdiff_t>(position_),
                             data_.begin() + static_cast<ptrdiff_t>(position_ + size));
  position_ += size;
  return bytes;
}

std::optional<uint32_t> MessageReader::U32() {
  uint32_t value = 0;
  return Take(&value, sizeof value) ? std::optional(value) : std::nullopt;
}

std::optional<std::u16string> MessageReader::Text() {
  auto bytes = Bytes();
  // An odd number of bytes, such as 5, cannot be whole UTF-16 units.
  if (!bytes || bytes->size() % 2 != 0) {
    return std::nullopt;
  }
  std::u16string text(bytes->size() / 2, u'\0');
  if (!bytes->empty()) {
    std::memcpy(text.data(), bytes->data(), bytes->size());
  }
  return text;
}

bool SendMessageFrame(int fd, const MessageWriter& message) {
  const uint32_t size = static_cast<uint32_t>(message.Data().size());
  // The two writes form one frame, so sends on the same descriptor must not overlap.
  return WriteAll(fd, &size, sizeof size) && WriteAll(fd, message.Data().data(), size);
}

std::optional<MessageReader> ReceiveMessageFrame(int fd) {
  uint32_t size = 0;
  // A refused size leaves the body unread in the stream, so no further frame can be read from this
  // connection.
  if (!ReadAll(fd, &size, sizeof size) || size > kMaximumFrame) {
    return std::nullopt;
  }
  // The buffer grows with the bytes that arrive, not with what the peer announces.
  std::vector<uint8_t> data;
  while (data.size() < size) {
    const size_t start = data.size();
    // A frame of 150000 bytes is read in steps of 65536, 65536 and 18928.
    data.resize(start + std::min<size_t>(size - start, kReadChunk));
    if (!ReadAll(fd, data.data() + start, data.size() - start)) {
      return std::nullopt;
    }
  }
  return MessageReader(std::move(data));
}

}  // namespace shell
