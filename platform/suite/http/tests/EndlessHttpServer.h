#pragma once

// An HTTP/1.1 server on 127.0.0.1 at a free port that answers every request with 200, no length and a body
// that never ends: it sends as fast as the client reads until the client goes away or the server ends.
// One connection at a time.

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace suite::http {

class EndlessHttpServer {
 public:
  EndlessHttpServer();
  ~EndlessHttpServer();
  EndlessHttpServer(const EndlessHttpServer&) = delete;
  EndlessHttpServer& operator=(const EndlessHttpServer&) = delete;

  // "http://127.0.0.1:<port><path>"
  std::string Url(const std::string& path) const;

 private:
  void AcceptLoop();
  void Stream(int connection);

  int listener_ = -1;
  uint16_t port_ = 0;
  std::mutex mutex_;
  bool stopping_ = false;
  int connection_ = -1;
  std::thread acceptor_;
};

}  // namespace suite::http
