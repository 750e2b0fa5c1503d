#pragma once

// An HTTP/1.1 server on 127.0.0.1 at a free port, for tests: each path answers what the test scripted
// (status, headers, body), every request is recorded, one connection per request. A "stalled" answer
// sends its headers and the first part of its body, then holds the connection open until the server ends.
// It speaks over the plain socket unless it is given another channel for each connection (TLS).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

struct HttpAnswer {
  int status = 200;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  bool stall = false;
};

struct HttpRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
};

// One accepted connection as the server reads and writes it.
class HttpChannel {
 public:
  virtual ~HttpChannel() = default;
  // False once the peer has gone.
  virtual bool ReceiveByte(char& byte) = 0;
  virtual bool SendAll(std::string_view bytes) = 0;
};

// Makes the channel of an accepted socket, which stays the server's to close; null when it cannot be used.
using HttpChannelMaker = std::function<std::unique_ptr<HttpChannel>(int connection)>;

class LoopbackHttpServer {
 public:
  // Without a maker the server speaks over the socket itself.
  explicit LoopbackHttpServer(HttpChannelMaker channelMaker = nullptr);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port><path>"
  std::string Url(const std::string& path) const;

  // Paths without an answer get 404.
  void Answer(const std::string& path, HttpAnswer answer);
  // Every path starting with `prefix` that has no answer of its own, such as addresses whose query the program
  // makes up; the longest matching prefix answers.
  void AnswerPathsStarting(const std::string& prefix, HttpAnswer answer);
  std::vector<HttpRequest> Requests() const;

 private:
  void AcceptLoop();
  void Serve(int connection);
  void Exchange(HttpChannel& channel);
  HttpAnswer AnswerFor(const std::string& path) const;

  const HttpChannelMaker channelMaker_;
  int listener_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::map<std::string, HttpAnswer> answers_;
  std::map<std::string, HttpAnswer> prefixAnswers_;
  std::vector<HttpRequest> requests_;
  std::vector<int> connections_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace testing_support
