/*
 * Answers HTTP requests from a script held in maps. One thread accepts connections and gives each
 * a worker, which makes a channel, reads the request head, records it, sends the chosen answer and
 * closes. The mutex guards the answers, the recorded requests, the open connections and the stop
 * flag. The destructor sets the flag, shuts the sockets down to wake blocked threads, then joins
 * the acceptor before the workers.
 */
#include "LoopbackHttpServer.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackSockets.h"

namespace testing_support {
namespace {

// Borrows the descriptor; Serve closes it.
class SocketChannel final : public HttpChannel {
 public:
  explicit SocketChannel(int connection) : connection_(connection) {}
  bool ReceiveByte(char& byte) override { return ::recv(connection_, &byte, 1, 0) == 1; }
  bool SendAll(std::string_view bytes) override { return testing_support::SendAll(connection_, bytes); }

 private:
  const int connection_;
};

// Reads byte by byte so as to stop right at the blank line. A peer that leaves early, or a head of
// 65536 bytes, ends the reading too, and what has come so far is returned.
std::string ReadHead(HttpChannel& channel) {
  std::string head;
  char byte = 0;
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    if (!channel.ReceiveByte(byte)) {
      break;
    }
    head += byte;
  }
  return head;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The loop ends at the blank line, where lineEnd equals lineStart. A header that comes twice keeps
// its last value.
HttpRequest ParseHead(const std::string& head) {
  HttpRequest request;
  size_t lineStart = 0;
  for (size_t lineEnd = head.find("\r\n"); lineEnd != std::string::npos && lineEnd > lineStart;
       lineStart = lineEnd + 2, lineEnd = head.find("\r\n", lineStart)) {
    const std::string line = head.substr(lineStart, lineEnd - lineStart);
    if (lineStart == 0) {
      const size_t space = line.find(' ');
      request.method = line.substr(0, space);
      // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path starts at 4 and has 6 - 3 - 1
      // = 2 characters.
      request.path = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      continue;
    }
    const size_t value = line.find_first_not_of(' ', colon + 1);
    request.headers[Lower(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
  }
  return request;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(HttpChannelMaker channelMaker) : channelMaker_(std::move(channelMaker)) {
  listener_ = testing_support::ListenOnLoopback(64, port_);
  // Started last, since the thread uses the listener at once.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Shutting down wakes a worker blocked on the socket but leaves the descriptor open; the
    // worker still closes it.
    for (const int connection : connections_) {
      ::shutdown(connection, SHUT_RDWR);
    }
  }
  stopped_.notify_all();
  ::shutdown(listener_, SHUT_RDWR);
  // Only the acceptor adds workers, so once it has ended the list can be walked without the lock.
  acceptor_.join();
  for (std::thread& worker : workers_) {
    worker.join();
  }
  ::close(listener_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Answer(const std::string& path, HttpAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

void LoopbackHttpServer::AnswerPathsStarting(const std::string& prefix, HttpAnswer answer) {
  std::lock_guard lock(mutex_);
  prefixAnswers_[prefix] = std::move(answer);
}

std::vector<HttpRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::AcceptLoop() {
  for (;;) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // Held from the check of the flag to the push: a connection is either listed in time for the
    // destructor to shut it down, or closed here.
    std::lock_guard lock(mutex_);
    if (connection < 0 || stopping_) {
      if (connection >= 0) {
        ::close(connection);
      }
      return;
    }
    connections_.push_back(connection);
    workers_.emplace_back([this, connection] { Serve(connection); });
  }
}

HttpAnswer LoopbackHttpServer::AnswerFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  if (const auto answer = answers_.find(path); answer != answers_.end()) {
    return answer->second;
  }
  // In key order a longer prefix comes after the shorter ones it extends.
  for (auto prefix = prefixAnswers_.rbegin(); prefix != prefixAnswers_.rend(); ++prefix) {
    // With "/a" and "/a/b" scripted, "/a/b/c" meets "/a/b" first in this backward walk.
    if (path.starts_with(prefix->first)) {
      return prefix->second;
    }
  }
  return HttpAnswer{404, {}, "not found", false};
}

void LoopbackHttpServer::Serve(int connection) {
  const std::unique_ptr<HttpChannel> channel =
      channelMaker_ ? channelMaker_(connection) : std::make_unique<SocketChannel>(connection);
  // A null channel, such as after a failed TLS handshake, skips the exchange; the socket is still
  // closed below.
  if (channel) {
    Exchange(*channel);
  }
  std::lock_guard lock(mutex_);
  // Leaves the list and closes under one lock, so the destructor cannot shut down a number the
  // system has since given to another socket.
  connections_.erase(std::find(connections_.begin(), connections_.end(), connection));
  ::close(connection);
}

void LoopbackHttpServer::Exchange(HttpChannel& channel) {
  const HttpRequest request = ParseHead(ReadHead(channel));
  {
    std::lock_guard lock(mutex_);
    // Recorded before the answer goes out: a client that has its answer is already in Requests().
    requests_.push_back(request);
  }
  const HttpAnswer answer = AnswerFor(request.path);
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " Scripted\r\nConnection: close\r\n";
  for (const std::string& header : answer.headers) {
    head += header + "\r\n";
  }
  // States the full size for a stalled answer and for HEAD as well, so a stalled client goes on
  // waiting for the rest.
  head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n";
  if (answer.stall) {
    // Half, rounded down: 2 bytes of a 5-byte body.
    channel.SendAll(head + answer.body.substr(0, answer.body.size() / 2));
    std::unique_lock lock(mutex_);
    // Holds the worker, and with it the open connection, until the destructor sets the flag and
    // notifies.
    stopped_.wait(lock, [this] { return stopping_; });
  } else {
    channel.SendAll(head + (request.method == "HEAD" ? "" : answer.body));
  }
}

}  // namespace testing_support
