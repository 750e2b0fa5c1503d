/*
 * Checks when a paused request counts as a web page reaching for one of the program's own
 * addresses. Each case is built into the JSON that Chromium would send, with addresses put in
 * Chromium's form, then judged by PausedRequest.
 */
#include "chromium/PausedRequest.h"

#include <gtest/gtest.h>

#include "chromium/ReservedOrigin.h"

namespace webview::chromium {
namespace {

struct ReachCase {
  const char* what;
  std::string url;  // in the program's form
  const char* resourceType;
  const char* referer;  // null: none
  const char* framePage;
  // For a document this tells a page's own navigation from one the program began; the two
  // offline-page cases below differ in it and in their result.
  bool pageStarted;
  bool refused;
};

TEST(PausedRequestTest, AWebPageNeverReachesTheProgramsOwnAddresses) {
  // Subresources are refused by the page they come from, with or without a Referer. Without one,
  // the frame's page decides: the same res: image is refused in a web page and let through in a
  // local page.
  const ReachCase cases[] = {
      {"a web page's image of a local file", "file://logo.png", "Image", "https://evil.example.com/",
       "https://evil.example.com/", false, true},
      {"the same without a Referer", "res://x.dll/1", "Image", nullptr, "https://evil.example.com/", false, true},
      {"a Referer-less request in a local page", "res://x.dll/1", "Image", nullptr, "file://offline.htm", false, false},
      {"a local page's own image", "file://logo.png", "Image", "file://offline.htm", "file://offline.htm", false,
       false},
      {"a link from a web page to a local page", "file://offline.htm", "Document", nullptr, "https://evil.example.com/",
       true, true},
      {"the program showing its offline page after a web page", "file://offline.htm", "Document", nullptr,
       "https://www.zemro.com/help", false, false},
      {"a web page's own image", "https://evil.example.com/a.png", "Image", "https://evil.example.com/",
       "https://evil.example.com/", false, false},
      {"a link within local pages", "file://b.htm", "Document", "file://a.htm", "file://a.htm", true, false},
  };
  for (const ReachCase& test : cases) {
    Json::Value params;
    params["requestId"] = "1";
    params["resourceType"] = test.resourceType;
    params["request"]["url"] = ToChromium(test.url);
    params["request"]["headers"] = Json::Value(Json::objectValue);
    // A null referer leaves the header out altogether, which is not the same as an empty one.
    if (test.referer) {
      params["request"]["headers"]["Referer"] = ToChromium(test.referer);
    }
    // An empty kind stands for a request that no page navigation started.
    const std::optional<NavigationType> kind =
        test.pageStarted ? std::optional<NavigationType>(NAVIGATION_LINK_CLICKED) : std::nullopt;
    const PausedRequest paused(params, false, kind);
    // The frame's page is handed over in the program's form, unlike the addresses inside the JSON.
    EXPECT_EQ(paused.IsWebPageReachingProgram(test.framePage, test.pageStarted), test.refused) << test.what;
  }
}

}  // namespace
}  // namespace webview::chromium
