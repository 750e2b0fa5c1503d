/*
 * Table of page addresses, each with the address that was opened, and whether
 * IsTrustedBridgeAddress accepts the pair. Local schemes and https hosts at or under the maker's
 * domain pass with nothing opened; another host passes only in the row where the opened address
 * has the same scheme and host.
 */
#include "browser/client/IsTrustedBridgeAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(IsTrustedBridgeAddressTest, LocalPagesTheMakersHttpsHostsAndTheOpenedHost) {
  const struct {
    const char16_t* url;
    // Equal text is not enough: the data row has the same address in both columns and is still
    // refused. A subdomain of the opened host is refused too.
    const char16_t* opened;
    bool trusted;
  } rows[] = {
      {u"file:///C:/Program%20Files/ZEMRO%20Software/Zemro/Resources/loading.htm", u"", true},
      {u"res:page_statistics.htm", u"", true},
      {u"in-place://content.htm", u"", true},
      {u"https://zemro.com/", u"", true},
      {u"https://www.zemro.com/stats", u"", true},
      {u"https://WWW.Zemro.COM/stats", u"", true},
      {u"https://ipm.zemro.com:8443/api/", u"", true},
      {u"http://www.zemro.com/", u"", false},
      {u"https://notzemro.com/", u"", false},
      {u"https://zemro.com.evil.example/", u"", false},
      {u"https://evil.example/", u"", false},
      {u"https://shop.example/basket", u"https://shop.example/", true},
      {u"http://shop.example/", u"https://shop.example/", false},
      {u"https://other.shop.example/", u"https://shop.example/", false},
      {u"https://shop.example/", u"123", false},
      {u"data:text/html,<p>x</p>", u"data:text/html,<p>x</p>", false},
      {u"javascript:alert(1)", u"", false},
      {u"about:blank", u"", false},
      {u"not an address", u"not an address", false},
  };
  for (const auto& row : rows) {
    // Copies each UTF-16 unit into one char, which keeps the text intact because the rows are
    // plain ASCII.
    EXPECT_EQ(IsTrustedBridgeAddress(row.url, row.opened), row.trusted)
        << std::string(row.url, row.url + std::char_traits<char16_t>::length(row.url));
  }
}

}  // namespace
