#pragma once

// A connected Unix socket that carries whole frames.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <sys/types.h>

#include "machine/UniqueFd.h"
#include "rpcrt/WireFormat.h"

namespace rpcrt {

enum class ReadOutcome {
  Frame,
  Closed,  // the peer ended the connection between frames
  Broken,  // a short, malformed or oversized frame, or a failing socket
};

class FramedSocket {
 public:
  explicit FramedSocket(machine::UniqueFd fd);

  // Whole frames from several threads never interleave.
  bool Write(const FrameHeader& header, std::span<const uint8_t> body);
  // The first half of a frame's header, for servers that are made to fail mid-reply.
  void WriteTruncated(const FrameHeader& header);
  // One reader at a time. `body` stays valid until the next Read: a frame's bytes are not copied again.
  ReadOutcome Read(FrameHeader& header, std::span<const uint8_t>& body);
  // From now on Read takes only what `writer` wrote: bytes another process wrote on the connection end it as
  // Broken, unread. The listener must pass the writers' credentials (machine::ReceiveWriterCredentials).
  void AcceptOnlyFrom(pid_t writer) { writer_ = writer; }
  // Sends kAdmission: the client may send from now on.
  void Admit();
  // Ends both directions; a thread blocked in Read returns.
  void Shutdown();
  // Ends the receiving direction: what has arrived is still read, then Read answers Closed; the peer's next
  // write fails at once, so it knows that nothing more it sends will be read, and replies can still go out.
  void StopReceiving();
  // Bytes have arrived that the reader is not done with: they wait in the socket, or it has taken them and
  // not yet come back for more with nothing left over.
  bool HoldsInput() const;

  // `handler` runs on the reading thread when a frame has begun to arrive and the reader must wait for the
  // rest of it; set it before the first Read.
  void OnIncompleteFrame(std::function<void()> handler) { onIncomplete_ = std::move(handler); }
  // The tick at which the frame being read began to wait for its rest; crt::kNoDeadline while none does.
  uint64_t IncompleteSince() const { return incompleteSince_.load(std::memory_order_relaxed); }
  // What the frame being read holds while it waits for its rest.
  size_t IncompleteBytes() const { return incompleteBytes_.load(std::memory_order_relaxed); }

 private:
  ReadOutcome ReadWhole(FrameHeader& header, std::span<const uint8_t>& body);
  // Makes at least `size` received bytes wait in the inbox; false when the peer ended or the socket failed.
  bool Buffer(size_t size);
  // Fills body_ as its bytes arrive, never ahead of them by more than it already holds.
  bool ReceiveBody(size_t length);
  // One receive into `data`; false when the peer ended or the socket failed.
  bool ReceiveSome(uint8_t* data, size_t size, size_t& received);
  void MarkIncomplete(size_t heldBytes);
  void MarkWhole();

  machine::UniqueFd fd_;
  std::mutex writeMutex_;
  // Bytes received ahead of the frame being read, so that a small frame costs one receive.
  static constexpr size_t kInboxCapacity = 4096;
  std::unique_ptr<uint8_t[]> inbox_;
  size_t inboxStart_ = 0;
  size_t inboxEnd_ = 0;
  std::atomic<bool> holdsInput_{false};
  // The body of a frame that did not come whole with its header; kept for the next one unless it grew large.
  std::vector<uint8_t> body_;
  std::function<void()> onIncomplete_;
  // The process whose writing Read takes; nullopt takes anybody's.
  std::optional<pid_t> writer_;
  std::atomic<uint64_t> incompleteSince_;
  std::atomic<size_t> incompleteBytes_{0};
};

}  // namespace rpcrt
