/*
 * Table of addresses and the answers IsAccountHostAddress must give. A row is true when the scheme
 * is https and the host has at least one label in front of the maker's domain; letter case and a
 * port make no difference.
 */
#include "browser/client/IsAccountHostAddress.h"

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

TEST(IsAccountHostAddressTest, HttpsSubdomainsOfTheMakerOnlyComparedLabelByLabel) {
  const struct {
    // Text before an @ is user information, so the host of both such rows is evil.net.
    const char16_t* url;
    bool account;
  } rows[] = {
      {u"https://my.zemro.com/devices", true},
      {u"https://a.b.zemro.com/x", true},
      {u"https://MY.Zemro.COM/x", true},
      {u"https://my.zemro.com:8443/x", true},
      {u"https://my.zemro.com", true},
      {u"https://zemro.com/x", false},
      {u"https://zemro.com.evil.net/x", false},
      {u"https://evil.net/zemro.com/x", false},
      {u"https://evil.net/?h=my.zemro.com", false},
      {u"https://myxzemro.com/x", false},
      {u"https://my-zemro.com/x", false},
      {u"https://zemro.com@evil.net/x", false},
      {u"https://my.zemro.com.@evil.net/x", false},
      {u"http://my.zemro.com/", false},
      {u"wss://my.zemro.com/", false},
      {u"my.zemro.com/x", false},
      {u"", false},
  };
  for (const auto& row : rows) {
    // The address is streamed as UTF-8 so that a failure names its row.
    EXPECT_EQ(IsAccountHostAddress(row.url), row.account) << crt::Utf16ToUtf8(row.url);
  }
}

}  // namespace
