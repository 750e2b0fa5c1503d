/*
 * Checks how a reference is combined with a base address into one URL. Each row holds a base, a
 * reference and the expected result, and one parameterised test compares the UTF-16 strings
 * exactly. The rows cover res: addresses without a host, http addresses with a query or fragment,
 * complete references, an empty base and a Windows path.
 */
#include "hlengine/ResourceLoader.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace hlengine {
namespace {

struct UrlCase {
  const char16_t* base;
  const char16_t* reference;
  const char16_t* combined;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of UrlCase.
void PrintTo(const UrlCase& row, std::ostream* out) {
  *out << crt::Utf16ToUtf8(row.base) << " + " << crt::Utf16ToUtf8(row.reference);
}

class CombineUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CombineUrlTest, ResolvesAgainstTheBase) {
  EXPECT_EQ(CombineUrl(GetParam().base, GetParam().reference), GetParam().combined);
}

INSTANTIATE_TEST_SUITE_P(References, CombineUrlTest,
                         ::testing::Values(UrlCase{u"res:pages/main.htm", u"css/main.css", u"res:pages/css/main.css"},
                                           UrlCase{u"res:main.htm", u"logo.png", u"res:logo.png"},
                                           UrlCase{u"res:pages/main.htm", u"../img/a.png", u"res:img/a.png"},
                                           UrlCase{u"res:main.htm", u"../../a.png", u"res:a.png"},
                                           UrlCase{u"http://host/a/b.htm?x=1", u"c.htm", u"http://host/a/c.htm"},
                                           UrlCase{u"http://host/a/b.htm", u"/c.htm", u"http://host/c.htm"},
                                           UrlCase{u"http://host/a/b.htm", u"./d/../e.htm", u"http://host/a/e.htm"},
                                           UrlCase{u"https://host/a/b.htm", u"//cdn/x.js", u"https://cdn/x.js"},
                                           UrlCase{u"http://host/a/b.htm#top", u"#end", u"http://host/a/b.htm#end"},
                                           UrlCase{u"res:main.htm", u"https://other/x", u"https://other/x"},
                                           UrlCase{u"", u"plain.css", u"plain.css"},
                                           UrlCase{u"C:\\prog\\Resources\\main.htm", u"x.css",
                                                   u"C:\\prog\\Resources\\x.css"}));

}  // namespace
}  // namespace hlengine
