/*
 * Runs ParseResourceUrl over a table and compares its return value and all four outputs. The
 * outputs start with marker values, so the rows also show which of them a call leaves alone.
 */
#include "browser/client/ParseResourceUrl.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

TEST(ParseResourceUrlTest, SplitsAnAddressIntoPathMimeTypeKindAndHttpsHost) {
  const struct {
    const char16_t* url;
    bool parsed;
    // With nothing after the host but a slash, the host itself is the path, as in the first row; a
    // query is cut off before the path and MIME type are taken.
    std::u16string path;
    std::u16string mimeType;
    // The scheme is compared with its case: upper-case HTTPS gets the same kind as http, and its
    // host is not filled in.
    uint32_t kind;
    std::u16string host;
  } rows[] = {
      {u"https://a.b/", true, u"a.b", u"text/html", 4, u"a.b"},
      {u"https://www.zemro.com/app/main.js?x=1", true, u"/app/main.js", u"application/javascript", 4, u"www.zemro.com"},
      {u"file://loading.htm", true, u"loading.htm", u"text/html", 1, u"untouched"},
      {u"res:x.css", true, u"x.css", u"text/css", 2, u"untouched"},
      {u"elem://123", true, u"//123", u"text/html", 5, u"untouched"},
      {u"chrome-devtools://devtools/inspector.html", true, u"//devtools/inspector.html", u"text/html", 7, u"untouched"},
      {u"http://x/y.png", true, u"/y.png", u"image/png", 6, u"untouched"},
      {u"HTTPS://x/", true, u"x", u"text/html", 6, u"untouched"},
      {u"loading.htm", false, u"untouched", u"untouched", 99, u"untouched"},
      {u"", false, u"untouched", u"untouched", 99, u"untouched"},
  };
  for (const auto& row : rows) {
    // The markers are set again for each row, so a value from an earlier row cannot pass for a
    // fresh one.
    std::u16string path = u"untouched";
    std::u16string mimeType = u"untouched";
    uint32_t kind = 99;
    std::u16string host = u"untouched";
    const std::string name = crt::Utf16ToUtf8(row.url);
    EXPECT_EQ(ParseResourceUrl(row.url, path, mimeType, kind, host), row.parsed) << name;
    EXPECT_EQ(path, row.path) << name;
    EXPECT_EQ(mimeType, row.mimeType) << name;
    EXPECT_EQ(kind, row.kind) << name;
    EXPECT_EQ(host, row.host) << name;
  }
}

}  // namespace
