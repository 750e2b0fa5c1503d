/*
 * Collects an answer's bytes and decides after each piece whether its head is still arriving,
 * complete or not HTTP/1.x. Take adds to text_ and calls Parse, which works from headStart_: the
 * status line first, then the search for the empty line, then either the verdict or a step past an
 * interim head. A state other than kPending is final, and later bytes are ignored.
 */
#include "ResponseHead.h"

#include <algorithm>

#include "crt/CaseFold.h"

namespace suite::http {
namespace {

constexpr std::string_view kVersionPrefix = "HTTP/1.";
constexpr std::string_view kLocation = "location:";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/1.0 200 OK", "HTTP/1.1 404", with the line's end cut off ("\r" included).
int StatusOf(std::string_view line) {
  // The length check comes first because the indexes up to 11 rely on it. "HTTP/1.1 404" has
  // exactly 12 characters and passes; "HTTP/1.1 2000" fails on its thirteenth.
  if (line.size() < 12 || !line.starts_with(kVersionPrefix) || (line[7] != '0' && line[7] != '1') || line[8] != ' ' ||
      !IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11]) ||
      (line.size() > 12 && line[12] != ' ' && line[12] != '\r')) {
    return 0;
  }
  const int status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  // "099" passes the digit tests but gives 99, so it is answered as 0, like a malformed line.
  return status >= 100 ? status : 0;
}

bool IsInterim(int status) { return status >= 100 && status < 200 && status != 101; }

// The end of the head starting at `start`: past its empty line, or npos while it has not arrived.
size_t HeadEnd(std::string_view text, size_t start) {
  for (size_t lineEnd = text.find('\n', start); lineEnd != std::string_view::npos;
       lineEnd = text.find('\n', lineEnd + 1)) {
    const size_t next = lineEnd + 1;
    if (next < text.size() && text[next] == '\n') {
      return next + 1;
    }
    // A piece may end between '\r' and '\n'; the head then counts as unfinished until the next
    // piece is in.
    if (next + 1 < text.size() && text[next] == '\r' && text[next + 1] == '\n') {
      return next + 2;
    }
  }
  return std::string_view::npos;
}

}  // namespace

ResponseHead::State ResponseHead::Take(std::string_view bytes) {
  if (state_ != State::kPending) {
    return state_;
  }
  text_.append(bytes.substr(0, Room()));
  state_ = Parse();
  // A full buffer without a status line can never gain one. With a status line the state stays
  // kPending, so a caller has to watch Room() as well.
  if (state_ == State::kPending && Room() == 0 && !HasStatusLine()) {
    state_ = State::kInvalid;
  }
  return state_;
}

ResponseHead::State ResponseHead::Parse() {
  for (;;) {
    if (!statusOfThisHead_) {
      const size_t lineEnd = text_.find('\n', headStart_);
      if (lineEnd == std::string::npos) {
        // "HTT" may still become a status line and waits for more; "SSH" cannot and fails without
        // waiting for a line end.
        return LooksLikeStatusLineSoFar() ? State::kPending : State::kInvalid;
      }
      if (!ParseStatusLine(lineEnd)) {
        return State::kInvalid;
      }
    }
    const size_t headEnd = HeadEnd(text_, headStart_);
    if (headEnd == std::string::npos) {
      return State::kPending;
    }
    if (!IsInterim(status_)) {
      redirects_ = status_ >= 300 && status_ < 400 && HasLocation(headEnd);
      return State::kComplete;
    }
    // The next head begins right behind the interim one, perhaps in bytes already here, so the
    // loop goes round again. status_ keeps the interim value until then.
    headStart_ = headEnd;
    statusOfThisHead_ = false;
  }
}

bool ResponseHead::ParseStatusLine(size_t lineEnd) {
  const int status = StatusOf(std::string_view(text_).substr(headStart_, lineEnd - headStart_));
  if (status == 0) {
    return false;
  }
  status_ = status;
  statusOfThisHead_ = true;
  return true;
}

bool ResponseHead::LooksLikeStatusLineSoFar() const {
  const std::string_view start = std::string_view(text_).substr(headStart_);
  const size_t compared = std::min(start.size(), kVersionPrefix.size());
  return start.substr(0, compared) == kVersionPrefix.substr(0, compared);
}

bool ResponseHead::HasLocation(size_t headEnd) const {
  const std::string_view head = std::string_view(text_).substr(headStart_, headEnd - headStart_);
  for (size_t lineEnd = head.find('\n'); lineEnd != std::string_view::npos;) {
    const size_t lineStart = lineEnd + 1;
    lineEnd = head.find('\n', lineStart);
    const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
    // A Location with nothing but blanks after the colon does not count.
    if (crt::EqualsIgnoreAsciiCase(line.substr(0, kLocation.size()), kLocation) &&
        line.find_first_not_of(" \t\r", kLocation.size()) != line.npos) {
      return true;
    }
  }
  return false;
}

}  // namespace suite::http
