#pragma once

// An HTTP/1.1 server on 127.0.0.1 at a free port, for tests: each path answers what the test scripted
// (status, headers, body), every request is recorded, one connection per request. A "stalled" answer
// sends its headers and the first part of its body, then holds the connection open until the server ends.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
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

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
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
  HttpAnswer AnswerFor(const std::string& path) const;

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
