/*
 * Checks which requests PlainRequestText writes out itself, byte for byte, and which it declines
 * with nullopt. A declined request is no error: it is one whose text could differ from what the
 * download client sends.
 */
#include "PlainRequestText.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace suite::http {
namespace {

TEST(PlainRequestTextTest, WritesTheRequestAsTheDownloadClientWould) {
  EXPECT_EQ(PlainRequestText({"www.example.test", 80, "/__utm.gif?utmn=1&utmp=view", "zemro! SimpleHTTP", {}}),
            "GET /__utm.gif?utmn=1&utmp=view HTTP/1.1\r\nHost: www.example.test\r\nUser-Agent: zemro! SimpleHTTP\r\n"
            "Accept: */*\r\n\r\n");
  // Port 8080 appears in Host, where 80 above does not. An empty user agent writes no header, and
  // the caller's "accept", matched without regard to case, drops the default Accept.
  EXPECT_EQ(PlainRequestText({"127.0.0.1", 8080, "/", "", {"X-Installation: 42", "accept: image/gif"}}),
            "GET / HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nX-Installation: 42\r\naccept: image/gif\r\n\r\n");
  EXPECT_EQ(PlainRequestText({"h", 80, "/", "agent", {"User-Agent: other", "HOST: v"}}),
            "GET / HTTP/1.1\r\nAccept: */*\r\nUser-Agent: other\r\nHOST: v\r\n\r\n");
}

// What the download client's address parser or header handling would change is left to it.
TEST(PlainRequestTextTest, LeavesToTheDownloadClientWhatItWouldSendOtherwise) {
  const PlainRequest cases[] = {
      {"::1", 80, "/", "", {}},
      {"user@host", 80, "/", "", {}},
      {"", 80, "/", "", {}},
      {"host", 80, "/a b", "", {}},
      {"host", 80, "/page#part", "", {}},
      {"host", 80, "/a/../b", "", {}},
      {"host", 80, "/a/.", "", {}},
      {"host", 80, "/\xC3\xA9", "", {}},
      {"host", 80, "/", "agent\r\nX-Injected: 1", {}},
      {"host", 80, "/", "", {"X-Removed:"}},
      {"host", 80, "/", "", {"X-Empty;"}},
      {"host", 80, "/", "", {"No colon"}},
      {"host", 80, "/", "", {"X-Split: a\nX-Injected: 1"}},
  };
  for (const PlainRequest& request : cases) {
    SCOPED_TRACE(request.host + " " + request.path + " " + request.userAgent);
    EXPECT_EQ(PlainRequestText(request), std::nullopt);
  }
  // Dots matter only as a whole path segment: "..b" and ".c" are ordinary names, and the "/../"
  // here stands in the query.
  EXPECT_NE(PlainRequestText({"host", 80, "/a/..b/.c?x=/../", "", {}}), std::nullopt);
}

}  // namespace
}  // namespace suite::http
