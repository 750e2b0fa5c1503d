/*
 * Moves frames over a stream socket. Writers send header and body under one mutex, while the
 * single reader takes bytes through a small inbox: a frame that fits there is handed out in place,
 * and a longer body continues into its own buffer. While a frame waits for its rest, atomics
 * record since when and how much it holds, so other threads can watch the reader without stopping
 * it.
 */
#include "FramedSocket.h"

#include <algorithm>
#include <cerrno>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include "crt/Clock.h"
#include "machine/WriterCredentials.h"

namespace rpcrt {

namespace {

// Sends the vectors whole, however the kernel splits them, and changes them on the way. With
// vectors of 10 and 100 bytes and a first send of 30, the first is skipped, 20 bytes come off the
// second and 80 remain. MSG_NOSIGNAL turns a vanished peer into a false return instead of a
// SIGPIPE.
bool SendAll(int fd, iovec* vectors, int count) {
  while (count > 0) {
    msghdr message{};
    message.msg_iov = vectors;
    message.msg_iovlen = static_cast<size_t>(count);
    const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) {
        continue;
      }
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

// A body's first allocation; each later one doubles what has arrived, so memory follows the bytes that come
// and not the length a header announces.
constexpr size_t kFirstBodyChunk = 64 * 1024;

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

FramedSocket::FramedSocket(machine::UniqueFd fd)
    : fd_(std::move(fd)),
      inbox_(std::make_unique_for_overwrite<uint8_t[]>(kInboxCapacity)),
      incompleteSince_(crt::kNoDeadline) {}

ReadOutcome FramedSocket::Read(FrameHeader& header, std::span<const uint8_t>& body) {
  const ReadOutcome outcome = ReadWhole(header, body);
  // Whatever the outcome, the wait is over, so the marks are cleared once here and not on each
  // path through ReadWhole.
  if (IncompleteSince() != crt::kNoDeadline) {
    MarkWhole();
  }
  return outcome;
}

ReadOutcome FramedSocket::ReadWhole(FrameHeader& header, std::span<const uint8_t>& body) {
  if (!Buffer(kFrameHeaderSize)) {
    // Nothing held means the stream stopped between frames; part of a header makes it Broken.
    return inboxEnd_ == inboxStart_ ? ReadOutcome::Closed : ReadOutcome::Broken;
  }
  const auto decoded = DecodeFrameHeader(std::span<const uint8_t>(&inbox_[inboxStart_], kFrameHeaderSize));
  inboxStart_ += kFrameHeaderSize;
  if (!decoded) {
    return ReadOutcome::Broken;
  }
  header = *decoded;
  // A body that came with its header is read where it lies.
  if (inboxEnd_ - inboxStart_ >= header.bodyLength) {
    body = std::span<const uint8_t>(&inbox_[inboxStart_], header.bodyLength);
    inboxStart_ += header.bodyLength;
    return ReadOutcome::Frame;
  }
  if (!ReceiveBody(header.bodyLength)) {
    return ReadOutcome::Broken;
  }
  body = body_;
  return ReadOutcome::Frame;
}

bool FramedSocket::Buffer(size_t size) {
  if (inboxStart_ == inboxEnd_) {
    inboxStart_ = inboxEnd_ = 0;
    holdsInput_.store(false, std::memory_order_relaxed);
  }
  // Moves the held bytes to the front when `size` bytes would not fit from where they start: at
  // 4090 with 16 wanted, 4106 passes 4096. This and the receives below overwrite the inbox, which
  // is why a body handed out in place lasts only until the next Read.
  if (inboxStart_ + size > kInboxCapacity) {
    std::copy(&inbox_[inboxStart_], &inbox_[inboxEnd_], &inbox_[0]);
    inboxEnd_ -= inboxStart_;
    inboxStart_ = 0;
  }
  while (inboxEnd_ - inboxStart_ < size) {
    // Waiting with nothing held is a quiet connection, not an incomplete frame.
    if (inboxEnd_ > inboxStart_) {
      MarkIncomplete(inboxEnd_ - inboxStart_);
    }
    size_t received = 0;
    if (!ReceiveSome(&inbox_[inboxEnd_], kInboxCapacity - inboxEnd_, received)) {
      return false;
    }
    inboxEnd_ += received;
  }
  return true;
}

bool FramedSocket::ReceiveBody(size_t length) {
  if (body_.capacity() > kFirstBodyChunk) {
    body_ = {};
  }
  body_.resize(std::min(length, inboxEnd_ - inboxStart_));
  std::copy_n(&inbox_[inboxStart_], body_.size(), body_.data());
  inboxStart_ += body_.size();
  while (body_.size() < length) {
    size_t filled = body_.size();
    // For a body of 200 KiB with 1 KiB here, the buffer grows to 64, 128 and then 200 KiB, each
    // step only once the last is full.
    body_.resize(std::min(length, std::max(2 * filled, kFirstBodyChunk)));
    while (filled < body_.size()) {
      // Counts the whole chunk, filled or not, because the buffer has already been sized for it.
      MarkIncomplete(kFrameHeaderSize + body_.size());
      size_t received = 0;
      if (!ReceiveSome(body_.data() + filled, body_.size() - filled, received)) {
        return false;
      }
      filled += received;
    }
  }
  return true;
}

bool FramedSocket::ReceiveSome(uint8_t* data, size_t size, size_t& received) {
  ssize_t count;
  pid_t writer = 0;
  if (writer_) {
    count = machine::ReceiveFromWriter(fd_.Get(), data, size, 0, writer);
  } else {
    do {
      count = recv(fd_.Get(), data, size, 0);
    } while (count < 0 && errno == EINTR);
  }
  // A process that holds the client's connection without being the client, as the client's parent may, is not
  // listened to, and the connection is no longer the client's alone.
  if (count > 0 && writer_ && writer != *writer_) {
    // As a failure, the bytes are never counted as received, so no frame is built from them.
    count = -1;
  }
  received = count > 0 ? static_cast<size_t>(count) : 0;
  if (count > 0) {
    holdsInput_.store(true, std::memory_order_relaxed);
  }
  return count > 0;
}

void FramedSocket::MarkIncomplete(size_t heldBytes) {
  incompleteBytes_.store(heldBytes, std::memory_order_relaxed);
  // Later waits within the same frame keep the first tick and do not call the handler again, so
  // bytes that trickle in do not restart the clock.
  if (IncompleteSince() != crt::kNoDeadline) {
    return;
  }
  incompleteSince_.store(crt::CurrentClock().TickCount(), std::memory_order_relaxed);
  if (onIncomplete_) {
    onIncomplete_();
  }
}

void FramedSocket::MarkWhole() {
  incompleteSince_.store(crt::kNoDeadline, std::memory_order_relaxed);
  incompleteBytes_.store(0, std::memory_order_relaxed);
}

void FramedSocket::Admit() {
  std::lock_guard lock(writeMutex_);
  send(fd_.Get(), &kAdmission, 1, MSG_NOSIGNAL);
}

// Takes no write lock: a Write blocked in sendmsg holds it, and this call is what wakes that
// thread.
void FramedSocket::Shutdown() { ::shutdown(fd_.Get(), SHUT_RDWR); }

void FramedSocket::StopReceiving() { ::shutdown(fd_.Get(), SHUT_RD); }

bool FramedSocket::HoldsInput() const {
  if (holdsInput_.load(std::memory_order_relaxed)) {
    return true;
  }
  // The flag above covers bytes already taken out of the socket, which FIONREAD no longer reports.
  int waiting = 0;
  return ioctl(fd_.Get(), FIONREAD, &waiting) == 0 && waiting > 0;
}

}  // namespace rpcrt
