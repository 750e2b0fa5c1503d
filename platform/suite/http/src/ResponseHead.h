#pragma once

// The head of an HTTP/1.x answer as its bytes arrive: its status line, whether the head has ended, and
// whether it sends the client on elsewhere. Interim answers (1xx but 101) are passed over to the final one,
// as a client that sent no body does. The bytes kept are bounded: a head that never ends, or a peer that
// is not speaking HTTP, costs at most kLimit.

#include <cstddef>
#include <string>
#include <string_view>

namespace suite::http {

class ResponseHead {
 public:
  // Far beyond any real server's head; a peer sending more is not answering a hit.
  static constexpr size_t kLimit = 64 * 1024;

  enum class State { kPending, kComplete, kInvalid };

  // Takes at most Room() bytes. kInvalid for what cannot be an HTTP/1.x status line, or none within kLimit.
  State Take(std::string_view bytes);
  size_t Room() const { return kLimit - text_.size(); }
  // A whole status line has arrived, whatever came after it.
  bool HasStatusLine() const { return status_ != 0; }
  // The final head has ended with a 3xx status and a Location.
  bool Redirects() const { return redirects_; }

 private:
  State Parse();
  bool ParseStatusLine(size_t lineEnd);
  bool LooksLikeStatusLineSoFar() const;
  bool HasLocation(size_t headEnd) const;

  std::string text_;
  // Where the head being parsed starts: past the interim answers.
  size_t headStart_ = 0;
  int status_ = 0;
  bool statusOfThisHead_ = false;
  bool redirects_ = false;
  State state_ = State::kPending;
};

}  // namespace suite::http
