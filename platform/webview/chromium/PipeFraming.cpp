/*
 * Cuts a byte stream from a pipe into messages at their NUL ends. Each chunk read is appended to a
 * buffer, whole messages are handed on from it, and the rest waits for the next chunk. A second
 * descriptor lets another thread stop the otherwise endless wait.
 */
#include "PipeFraming.h"

#include <array>
#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace webview::chromium {
namespace {

constexpr size_t kReadChunk = size_t{64} * 1024;

// Splits what arrived at the NULs, looking for the first from `unscanned` on (what came before holds none); an
// unfinished message stays in the buffer.
void TakeMessages(std::string& buffer, size_t unscanned, const std::function<void(std::string_view)>& take) {
  size_t start = 0;
  for (size_t end = buffer.find('\0', unscanned); end != std::string::npos; end = buffer.find('\0', start)) {
    // The view points into the buffer and is valid only during the call, as the erase below moves
    // the bytes.
    take(std::string_view(buffer).substr(start, end - start));
    start = end + 1;
  }
  buffer.erase(0, start);
}

}  // namespace

std::string Framed(std::string_view text) {
  std::string framed(text);
  framed.push_back('\0');
  return framed;
}

ReadEnd ReadFramed(int from, int woken, size_t longest, const std::function<void(std::string_view)>& take,
                   std::string& unfinished) {
  unfinished.clear();
  std::array<char, kReadChunk> chunk{};
  for (;;) {
    std::array<pollfd, 2> watched{{{from, POLLIN, 0}, {woken, POLLIN, 0}}};
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return ReadEnd::kWriterClosed;
    }
    // Looked at first, so a wake wins over data that is waiting too, which stays unread.
    if (watched[1].revents != 0) {
      return ReadEnd::kWoken;
    }
    const ssize_t got = read(from, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return ReadEnd::kWriterClosed;
    }
    // With "ab" held and "c", NUL, "d" arriving, the search starts at 2, "abc" is handed on and
    // "d" stays.
    const size_t unscanned = unfinished.size();
    unfinished.append(chunk.data(), static_cast<size_t>(got));
    TakeMessages(unfinished, unscanned, take);
    if (unfinished.size() > longest) {
      return ReadEnd::kTooLong;
    }
  }
}

}  // namespace webview::chromium
