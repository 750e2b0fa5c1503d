/*
 * Pins down the mapping between the program's own addresses and https URLs under one reserved
 * host. The first table runs each row through ToChromium, FromChromium and both predicates, so an
 * address must survive the round trip exactly. The second lists addresses that neither direction
 * may touch. The last test covers escapes that ToChromium would not have produced itself.
 */
#include "chromium/ReservedOrigin.h"

#include <gtest/gtest.h>

namespace webview::chromium {
namespace {

struct Translation {
  const char* program;
  const char* chromium;
};

TEST(ReservedOriginTest, TheProgramsAddressesTravelUnderTheReservedOriginAndComeBackExactly) {
  // The scheme becomes the first path segment and what follows its colon comes after one more
  // slash: "file:" and "//loading.htm" give "/file///loading.htm", while "res:IDR_HTM_HELP" gives
  // "/res/IDR_HTM_HELP". The scheme keeps its case. A percent sign is escaped too, "%2F" to
  // "%252F"; otherwise a literal "%20" would come back as a space.
  const Translation cases[] = {
      {"file://loading.htm", "https://zm-local.invalid/file///loading.htm"},
      {"file://offline.htm/browser.css", "https://zm-local.invalid/file///offline.htm/browser.css"},
      {"res://x.dll/123", "https://zm-local.invalid/res///x.dll/123"},
      {"res:IDR_HTM_HELP", "https://zm-local.invalid/res/IDR_HTM_HELP"},
      {"elem:5", "https://zm-local.invalid/elem/5"},
      {"in-place://content.htm", "https://zm-local.invalid/in-place///content.htm"},
      {"FILE://Upper.htm", "https://zm-local.invalid/FILE///Upper.htm"},
      {"file://page.htm?a=1&b=%2F#part", "https://zm-local.invalid/file///page.htm?a=1&b=%252F#part"},
      {"file://a b\"<>`{}|^\\'.htm", "https://zm-local.invalid/file///a%20b%22%3C%3E%60%7B%7D%7C%5E%5C%27.htm"},
      {"file://\xC3\xA9t\xC3\xA9.htm", "https://zm-local.invalid/file///%C3%A9t%C3%A9.htm"},
      {"file://tab\there", "https://zm-local.invalid/file///tab%09here"},
  };
  for (const Translation& translation : cases) {
    EXPECT_EQ(ToChromium(translation.program), translation.chromium) << translation.program;
    EXPECT_EQ(FromChromium(translation.chromium), translation.program) << translation.chromium;
    EXPECT_TRUE(HasReservedScheme(translation.program)) << translation.program;
    EXPECT_TRUE(IsUnderReservedOrigin(translation.chromium)) << translation.chromium;
  }
}

TEST(ReservedOriginTest, OtherAddressesPassUnchangedBothWays) {
  // The near misses each break one condition: http instead of https, an empty path, a scheme that
  // is not reserved, no slash after "file", and a longer host that merely begins with the reserved
  // one.
  const char* const unchanged[] = {
      "https://www.zemro.com/help?x=1#y",
      "http://zm-local.invalid/file///x.htm",
      "about:blank",
      "no scheme at all",
      "https://zm-local.invalid/",
      "https://zm-local.invalid/http/x.htm",
      "https://zm-local.invalid/file",
      "https://zm-local.invalid.example.com/file///x.htm",
  };
  for (const char* url : unchanged) {
    EXPECT_EQ(ToChromium(url), url);
    EXPECT_EQ(FromChromium(url), url);
  }
  EXPECT_FALSE(HasReservedScheme("https://www.zemro.com/"));
  // "filed" begins with "file", so the scheme must match whole, up to its colon.
  EXPECT_FALSE(HasReservedScheme("filed:x"));
  // Being under the origin is a wider condition than being translatable: this address names no
  // reserved scheme.
  EXPECT_TRUE(IsUnderReservedOrigin("https://zm-local.invalid/favicon.ico"));
  EXPECT_FALSE(IsUnderReservedOrigin("https://zm-local.invalid.example.com/file///x.htm"));
  EXPECT_FALSE(IsUnderReservedOrigin("file://loading.htm"));
}

TEST(ReservedOriginTest, EscapesChromiumMadeItselfAreUndoneOnlyWhereTheyNeedOne) {
  // A page's relative link "a b.htm" reaches Chromium as "a%20b.htm"; an escaped slash keeps its meaning.
  EXPECT_EQ(FromChromium("https://zm-local.invalid/file///dir/a%20b.htm?q=%2F%26"), "file://dir/a b.htm?q=%2F%26");
  // "%zz" is not hexadecimal and "%4" is cut off by the end of the text; both stay as they are.
  EXPECT_EQ(FromChromium("https://zm-local.invalid/file///bad%zz%4"), "file://bad%zz%4");
}

}  // namespace
}  // namespace webview::chromium
