/*
 * Checks how one key and value are added to a query in both forms. The encoded form leaves
 * characters as they are but cuts the value at "&"; the other form escapes them. A value with
 * nothing left adds no pair.
 */
#include "remotecontent/requests/IpmQueryPair.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/CodePages.h"
#include "crt/Utf.h"

namespace {

TEST(IpmQueryPair, TheFormDecidesHowAValueIsWritten) {
  struct Case {
    const char16_t* value;
    bool encodedForm;
    const char16_t* pair;
  };
  const Case cases[] = {
      {u"x&p_elm=999", true, u"p_cnm=x&"},
      {u"x&p_elm=999", false, u"p_cnm=x%26p_elm%3D999&"},
      {u"&p_elm=999", true, u""},
      {u"", false, u""},
      {u"a b+\u00e9", true, u"p_cnm=a b+\u00e9&"},
      {u"a b+\u00e9", false, u"p_cnm=a%20b%2B%E9&"},
      {u"A-z.0_~", false, u"p_cnm=A-z.0_~&"},
  };
  const crt::ScopedAnsiCodePage westernEuropean(1252);
  for (const Case& c : cases) {
    std::u16string url = u"?";
    AppendIpmPair(url, u"p_cnm", c.value, c.encodedForm);
    EXPECT_EQ(url, u"?" + std::u16string(c.pair)) << crt::Utf16ToUtf8(c.value) << " " << c.encodedForm;
  }
}

}  // namespace
