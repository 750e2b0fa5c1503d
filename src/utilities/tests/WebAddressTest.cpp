/*
 * Runs one table through both address checks, each row giving the answer expected from
 * IsWebAddress and from IsOpenableAddress. The two columns differ only for well-formed mail
 * addresses, which can be opened but are not web addresses.
 */
#include "utilities/WebAddress.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

TEST(WebAddressTest, OnlyWebAddressesWithAHostAndMailboxesAtAHostOpen) {
  // The refused web addresses each lack a host in another way: nothing after the scheme, a path or
  // query at once, a user without a host, or only a port. Others fail for a space or line feed, or
  // for a scheme that is missing or not accepted. The mail rows leave out the mailbox, the host,
  // or the "@" between them.
  const struct {
    std::u16string_view address;
    bool web;
    bool openable;
  } rows[] = {
      {u"https://www.zemro.com/", true, true},
      {u"http://www.zemro.com", true, true},
      {u"HTTPS://www.zemro.com/a?b=c#d", true, true},
      {u"https://user@www.zemro.com:8443/", true, true},
      {u"https://[::1]:8080/", true, true},
      {u"mailto:info@zemro.com", false, true},
      {u"MAILTO:info@zemro.com?subject=Hi", false, true},
      {u"https://", false, false},
      {u"http:///etc/passwd", false, false},
      {u"https://?q=1", false, false},
      {u"https://user@/", false, false},
      {u"https://:80/", false, false},
      {u"https://www.zemro.com/a b", false, false},
      {u"https://www.zemro.com/\n", false, false},
      {u"file:///C:/Windows/notepad.exe", false, false},
      {u"javascript:alert(1)", false, false},
      {u"data:text/html,<b>", false, false},
      {u"C:\\Windows\\notepad.exe", false, false},
      {u"www.zemro.com", false, false},
      {u"4a", false, false},
      {u"mailto:", false, false},
      {u"mailto:@zemro.com", false, false},
      {u"mailto:info@", false, false},
      {u"mailto:info", false, false},
      {u"mailto:a b@zemro.com", false, false},
      {u"", false, false},
  };
  // Printing the address with each expectation shows which row failed.
  for (const auto& row : rows) {
    EXPECT_EQ(IsWebAddress(row.address), row.web) << crt::Utf16ToUtf8(std::u16string(row.address));
    EXPECT_EQ(IsOpenableAddress(row.address), row.openable) << crt::Utf16ToUtf8(std::u16string(row.address));
  }
}

}  // namespace
