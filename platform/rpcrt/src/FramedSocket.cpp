#include "FramedSocket.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

namespace rpcrt {

namespace {

bool SendAll(int fd, iovec* vectors, int count) {
  while (count > 0) {
    msghdr message{};
    message.msg_iov = vectors;
    message.msg_iovlen = static_cast<size_t>(count);
    const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    size_t left = static_cast<size_t>(sent);
    while (count > 0 && left >= vectors->iov_len) {
      left -= vectors->iov_len;
      ++vectors;
      --count;
    }
    if (count > 0) {
      vectors->iov_base = static_cast<uint8_t*>(vectors->iov_base) + left;
      vectors->iov_len -= left;
    }
  }
  return true;
}

// Answers the number of bytes read: less than `size` only when the peer closed or the socket failed.
size_t ReceiveAll(int fd, uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t received = recv(fd, data + done, size - done, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) break;
    done += static_cast<size_t>(received);
  }
  return done;
}

}  // namespace

bool FramedSocket::Write(const FrameHeader& header, std::span<const uint8_t> body) {
  auto headerBytes = EncodeFrameHeader(header);
  iovec vectors[2] = {{headerBytes.data(), headerBytes.size()}, {const_cast<uint8_t*>(body.data()), body.size()}};
  std::lock_guard lock(writeMutex_);
  return SendAll(fd_.Get(), vectors, body.empty() ? 1 : 2);
}

void FramedSocket::WriteTruncated(const FrameHeader& header) {
  auto headerBytes = EncodeFrameHeader(header);
  iovec vector = {headerBytes.data(), headerBytes.size() / 2};
  std::lock_guard lock(writeMutex_);
  SendAll(fd_.Get(), &vector, 1);
}

ReadOutcome FramedSocket::Read(FrameHeader& header, std::vector<uint8_t>& body) {
  if (!Buffer(kFrameHeaderSize)) return inbox_.size() == inboxStart_ ? ReadOutcome::Closed : ReadOutcome::Broken;
  std::array<uint8_t, kFrameHeaderSize> headerBytes{};
  TakeBuffered(headerBytes.data(), headerBytes.size());
  const auto decoded = DecodeFrameHeader(headerBytes);
  if (!decoded) return ReadOutcome::Broken;
  header = *decoded;
  body.resize(header.bodyLength);
  const size_t buffered = TakeBuffered(body.data(), body.size());
  if (ReceiveAll(fd_.Get(), body.data() + buffered, body.size() - buffered) < body.size() - buffered)
    return ReadOutcome::Broken;
  return ReadOutcome::Frame;
}

bool FramedSocket::Buffer(size_t size) {
  constexpr size_t kInboxCapacity = 4096;
  if (inboxStart_ == inbox_.size()) {
    inbox_.clear();
    inboxStart_ = 0;
  }
  while (inbox_.size() - inboxStart_ < size) {
    const size_t end = inbox_.size();
    inbox_.resize(std::max(end + size, kInboxCapacity));
    ssize_t received;
    do {
      received = recv(fd_.Get(), inbox_.data() + end, inbox_.size() - end, 0);
    } while (received < 0 && errno == EINTR);
    inbox_.resize(end + static_cast<size_t>(std::max<ssize_t>(received, 0)));
    if (received <= 0) return false;
  }
  return true;
}

size_t FramedSocket::TakeBuffered(uint8_t* out, size_t size) {
  const size_t count = std::min(size, inbox_.size() - inboxStart_);
  std::copy_n(inbox_.begin() + static_cast<std::ptrdiff_t>(inboxStart_), count, out);
  inboxStart_ += count;
  return count;
}

void FramedSocket::Shutdown() { ::shutdown(fd_.Get(), SHUT_RDWR); }

}  // namespace rpcrt
