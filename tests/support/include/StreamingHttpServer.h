#pragma once

// An HTTP/1.1 server on 127.0.0.1 at a free port that answers every request with 200 and a body streamed as fast
// as the client reads: of the length given, announced in the head, or without a length and never ending, until
// the client goes away or the server ends. The body is made piece by piece, so a large answer costs no memory.
// One connection at a time.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace testing_support {

class StreamingHttpServer {
 public:
  explicit StreamingHttpServer(std::optional<uint64_t> length = std::nullopt);
  ~StreamingHttpServer();
  StreamingHttpServer(const StreamingHttpServer&) = delete;
  StreamingHttpServer& operator=(const StreamingHttpServer&) = delete;

  // "http://127.0.0.1:<port><path>"
  std::string Url(const std::string& path) const;

 private:
  void AcceptLoop();
  void Stream(int connection);

  const std::optional<uint64_t> length_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::mutex mutex_;
  bool stopping_ = false;
  int connection_ = -1;
  std::thread acceptor_;
};

}  // namespace testing_support
