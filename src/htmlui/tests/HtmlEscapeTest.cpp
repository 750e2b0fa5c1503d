/*
 * Checks that characters with a meaning in HTML become entities, while other text, backslashes
 * included, passes through unchanged.
 */
#include "htmlui/elements/HtmlEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlEscapeTest, OutsideTextCannotBecomeMarkup) {
  EXPECT_EQ(HtmlEscape(u"<script>alert('x')</script>"), u"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;");
  EXPECT_EQ(HtmlEscape(u"a \"b\" & c"), u"a &quot;b&quot; &amp; c");
  EXPECT_EQ(HtmlEscape(u"C:\\Users\\eve\\file.exe"), u"C:\\Users\\eve\\file.exe");
  // Text that is already escaped is escaped again, so that it displays exactly as it was given.
  EXPECT_EQ(HtmlEscape(u"&amp;"), u"&amp;amp;");
  EXPECT_EQ(HtmlEscape(u""), u"");
}

}  // namespace
