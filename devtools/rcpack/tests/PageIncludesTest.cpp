/*
 * Runs the include expansion over files held in a map, so no disk is touched and a missing file is
 * simply an absent key. The first tests compare expanded text and the fragment list; the
 * parameterized one feeds broken pages and compares the full message.
 */
#include "PageIncludes.h"

#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using Files = std::map<std::string, std::string>;

// The reader keeps a reference to the map, which must outlive it; the callers pass a local or the
// test's parameter. Keys use forward slashes, hence generic_string.
rcpack::TextReader ReaderOf(const Files& files) {
  return [&files](const std::filesystem::path& file) -> std::optional<std::string> {
    const auto found = files.find(file.generic_string());
    if (found == files.end()) {
      return std::nullopt;
    }
    return found->second;
  };
}

// The directives for head.html and style.html end their lines, so "\n" and "\r\n" go with them and
// the fragments' own line ends remain. The one for word.html is followed by a space, which stays:
// "word end". The style path resolves against html/, the folder of head.html, and a fragment is
// listed before those it includes.
TEST(PageIncludes, ReplacesEachDirectiveWithItsFragmentAndItsLineEnd) {
  const Files files{
      {"html/page.html", "<html>\n<!--#include head.html-->\n<body><!--#include parts/word.html--> end</body>\n"},
      {"html/head.html", "<head>\n<!--#include parts/style.html-->\r\n</head>\n"},
      {"html/parts/style.html", "  <style></style>\n"},
      {"html/parts/word.html", "word"}};
  const rcpack::ExpandedPage expanded = rcpack::ExpandIncludes("html/page.html", ReaderOf(files));
  EXPECT_EQ(expanded.text, "<html>\n<head>\n  <style></style>\n</head>\n<body>word end</body>\n");
  const std::vector<std::filesystem::path> fragments{"html/head.html", "html/parts/style.html", "html/parts/word.html"};
  EXPECT_EQ(expanded.fragments, fragments);
}

// A comment that lacks the directive's opening must come through byte for byte.
TEST(PageIncludes, LeavesAPageWithoutDirectivesAsItIs) {
  const Files files{{"page.html", "<html><!-- a comment --></html>"}};
  EXPECT_EQ(rcpack::ExpandIncludes("page.html", ReaderOf(files)).text, "<html><!-- a comment --></html>");
}

struct BrokenCase {
  const char* name;
  Files files;
  const char* message;
};

class BrokenInclude : public testing::TestWithParam<BrokenCase> {};

// Without a throw ADD_FAILURE marks the case failed; an exception of another type escapes the
// catch and fails it too.
TEST_P(BrokenInclude, FailsThePackNamingPageAndFragment) {
  try {
    rcpack::ExpandIncludes("html/page.html", ReaderOf(GetParam().files));
    ADD_FAILURE() << "expanded";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// Messages begin with the page even when the fault lies in a fragment. "../x.html" inside
// html/head.html resolves to "x.html", the name reported. In the longer loop the open files are
// page, a and b when a comes up again, so a is the one named. "nameless" has the opening's own
// space and nothing more before the close.
INSTANTIATE_TEST_SUITE_P(Pages, BrokenInclude,
                         testing::Values(BrokenCase{"missing",
                                                    {{"html/page.html", "<!--#include head.html-->"}},
                                                    "html/page.html: no such fragment html/head.html"},
                                         BrokenCase{"missingBelowAFragment",
                                                    {{"html/page.html", "<!--#include head.html-->"},
                                                     {"html/head.html", "<!--#include ../x.html-->"}},
                                                    "html/page.html: no such fragment x.html"},
                                         BrokenCase{"includesItself",
                                                    {{"html/page.html", "<!--#include head.html-->"},
                                                     {"html/head.html", "<!--#include head.html-->"}},
                                                    "html/page.html: fragment html/head.html includes itself"},
                                         BrokenCase{"includesItselfThroughAnother",
                                                    {{"html/page.html", "<!--#include a.html-->"},
                                                     {"html/a.html", "<!--#include b.html-->"},
                                                     {"html/b.html", "<!--#include a.html-->"}},
                                                    "html/page.html: fragment html/a.html includes itself"},
                                         BrokenCase{"includesThePage",
                                                    {{"html/page.html", "<!--#include page.html-->"}},
                                                    "html/page.html: fragment html/page.html includes itself"},
                                         BrokenCase{"unclosed",
                                                    {{"html/page.html", "<!--#include head.html\n<body>"}},
                                                    "html/page.html: unclosed include in html/page.html"},
                                         BrokenCase{"nameless",
                                                    {{"html/page.html", "<!--#include -->"}},
                                                    "html/page.html: include without a fragment in html/page.html"}),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
