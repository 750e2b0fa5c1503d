/*
 * Feeds ResponseHead responses in pieces and checks what it concludes: the state, whether a status
 * line was seen and whether the answer redirects. One table covers well-formed, unfinished and
 * foreign answers, and a second test covers heads that outgrow the limit.
 */
#include "ResponseHead.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace suite::http {
namespace {

using State = ResponseHead::State;

struct Outcome {
  State state;
  bool hasStatusLine;
  bool redirects;
};

// The bytes arrive in the pieces given, as reads from a socket split them.
Outcome Feed(const std::vector<std::string>& pieces) {
  ResponseHead head;
  State state = State::kPending;
  for (const std::string& piece : pieces) {
    // Each Take returns the state after all bytes so far, so the last piece's result stands for
    // the whole.
    state = head.Take(piece);
  }
  return {state, head.HasStatusLine(), head.Redirects()};
}

TEST(ResponseHeadTest, TellsAnAnswerItsEndAndARedirectWhateverTheSplit) {
  struct Case {
    std::vector<std::string> pieces;
    Outcome expected;
  };
  // A redirect needs both a 3xx status and a Location that is not blank. An interim 100 or 103
  // head does not complete the answer; the head after it decides. "HTTP/1.1 2" may still grow into
  // a status and stays pending, while "HTTP/1.1 20" followed by a line end cannot and is invalid.
  const Case cases[] = {
      {{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nGIF89a"}, {State::kComplete, true, false}},
      {{"HT", "TP/1.0 404", "\r\nX: y\r", "\n", "\r\n"}, {State::kComplete, true, false}},
      {{"HTTP/1.1 204\n\n"}, {State::kComplete, true, false}},
      {{"HTTP/1.1 302 Found\r\nlocation: /new\r\n\r\n"}, {State::kComplete, true, true}},
      {{"HTTP/1.1 302 Found\r\nLocation:  \r\n\r\n"}, {State::kComplete, true, false}},
      {{"HTTP/1.1 200 OK\r\nLocation: /new\r\n\r\n"}, {State::kComplete, true, false}},
      {{"HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 301 Moved\r\nLocation: /x\r\n\r\n"}, {State::kComplete, true, true}},
      {{"HTTP/1.1 103 Early\r\nLink: </s.css>\r\n\r\nHTTP/1.1 200 OK\r\n"}, {State::kPending, true, false}},
      {{"HTTP/1.1 200 OK\r\nServer: x\r\n"}, {State::kPending, true, false}},
      {{"HTTP/1.1 2"}, {State::kPending, false, false}},
      {{"SSH-2.0-OpenSSH_9.2\r\n"}, {State::kInvalid, false, false}},
      {{"GIF89a"}, {State::kInvalid, false, false}},
      {{"HTTP/2 200\r\n\r\n"}, {State::kInvalid, false, false}},
      {{"HTTP/1.1 20\r\n\r\n"}, {State::kInvalid, false, false}},
      {{"HTTP/1.1 200OK\r\n\r\n"}, {State::kInvalid, false, false}},
      {{"HTTP/1.1 099 Low\r\n\r\n"}, {State::kInvalid, false, false}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.pieces.front());
    const Outcome outcome = Feed(test.pieces);
    EXPECT_EQ(outcome.state, test.expected.state);
    EXPECT_EQ(outcome.hasStatusLine, test.expected.hasStatusLine);
    EXPECT_EQ(outcome.redirects, test.expected.redirects);
  }
}

TEST(ResponseHeadTest, KeepsNoMoreThanTheLimit) {
  ResponseHead endlessStatus;
  EXPECT_EQ(endlessStatus.Take("HTTP/1.1 200 "), State::kPending);
  // The 13 bytes already taken plus kLimit more exceed the limit before the status line ends, so
  // no valid answer can follow.
  EXPECT_EQ(endlessStatus.Take(std::string(ResponseHead::kLimit, 'a')), State::kInvalid);
  EXPECT_EQ(endlessStatus.Room(), 0u);

  ResponseHead endlessHeaders;
  EXPECT_EQ(endlessHeaders.Take("HTTP/1.1 200 OK\r\n"), State::kPending);
  // Here the status line ended before the limit was hit, so the head stays pending instead of
  // invalid, and only Room() shows that reading must stop.
  EXPECT_EQ(endlessHeaders.Take(std::string(ResponseHead::kLimit, 'a')), State::kPending);
  EXPECT_EQ(endlessHeaders.Room(), 0u);
  EXPECT_TRUE(endlessHeaders.HasStatusLine());
}

}  // namespace
}  // namespace suite::http
