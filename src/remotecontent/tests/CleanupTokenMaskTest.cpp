/*
 * Checks, through a table of texts, that masking replaces the value of p_jat with "***" and leaves
 * the other characters as they were.
 */
#include "remotecontent/CleanupTokenMask.h"

#include <iterator>

#include <gtest/gtest.h>

namespace {

TEST(CleanupTokenMask, HidesEveryTokenValueAndKeepsTheRest) {
  struct Case {
    const char16_t* text;
    const char16_t* masked;
  };
  // A value ends at "&", "#", a space, a carriage return or the end of the text. An empty value is
  // masked too.
  const Case cases[] = {
      {u"https://h/api/?p_elm=3&p_jat=tok&p_jbw=1", u"https://h/api/?p_elm=3&p_jat=***&p_jbw=1"},
      {u"?p_jat=tok", u"?p_jat=***"},
      {u"?p_jat=&p_jbw=1", u"?p_jat=***&p_jbw=1"},
      {u"a?p_jat=x#part b?p_jat=y z", u"a?p_jat=***#part b?p_jat=*** z"},
      {u"sent p_jat=secret\r\nnext", u"sent p_jat=***\r\nnext"},
      {u"no token, p_jbw=1", u"no token, p_jbw=1"},
      {u"", u""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(MaskCleanupToken(cases[i].text), cases[i].masked) << "case " << i;
  }
}

}  // namespace
