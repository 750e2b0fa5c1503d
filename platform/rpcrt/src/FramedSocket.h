#pragma once

// A connected Unix socket that carries whole frames.

#include <mutex>
#include <span>
#include <vector>

#include "UniqueFd.h"
#include "rpcrt/WireFormat.h"

namespace rpcrt {

enum class ReadOutcome {
  Frame,
  Closed,  // the peer ended the connection between frames
  Broken,  // a short, malformed or oversized frame, or a failing socket
};

class FramedSocket {
 public:
  explicit FramedSocket(UniqueFd fd) : fd_(std::move(fd)) {}

  // Whole frames from several threads never interleave.
  bool Write(const FrameHeader& header, std::span<const uint8_t> body);
  // The first half of a frame's header, for servers that are made to fail mid-reply.
  void WriteTruncated(const FrameHeader& header);
  // One reader at a time.
  ReadOutcome Read(FrameHeader& header, std::vector<uint8_t>& body);
  // Ends both directions; a thread blocked in Read returns.
  void Shutdown();

 private:
  // Makes at least `size` received bytes wait in the inbox; false when the peer ended or the socket failed.
  bool Buffer(size_t size);
  // Moves up to `size` buffered bytes to `out`; answers how many.
  size_t TakeBuffered(uint8_t* out, size_t size);

  UniqueFd fd_;
  std::mutex writeMutex_;
  // Bytes received ahead of the frame being read, so that a small frame costs one receive.
  std::vector<uint8_t> inbox_;
  size_t inboxStart_ = 0;
};

}  // namespace rpcrt
