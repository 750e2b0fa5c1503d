/*
 * Runs UrlEncode over a table of texts, each in both modes: false leaves reserved characters such
 * as / ? & readable, true escapes everything but ASCII letters and digits. Each Case holds the
 * input and the result expected for each mode.
 */
#include "tools/UrlEncode.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Case {
  std::u16string text;
  std::u16string kept;
  std::u16string escaped;
};

class UrlEncodeTest : public ::testing::TestWithParam<Case> {};

TEST_P(UrlEncodeTest, EncodesWithAndWithoutTheReservedCharacters) {
  EXPECT_EQ(UrlEncode(GetParam().text, false), GetParam().kept);
  EXPECT_EQ(UrlEncode(GetParam().text, true), GetParam().escaped);
}

// A % is escaped even when hex digits follow, so %41 becomes %2541; ~ is escaped in both modes; a
// surrogate pair is joined into one four-byte sequence, U+1F600 giving %F0%9F%98%80.
INSTANTIATE_TEST_SUITE_P(
    Texts, UrlEncodeTest,
    ::testing::Values(Case{u"", u"", u""}, Case{u"Abc019xyz", u"Abc019xyz", u"Abc019xyz"},
                      Case{u"Caf\u00e9 au lait 100%", u"Caf%C3%A9%20au%20lait%20100%25",
                           u"Caf%C3%A9%20au%20lait%20100%25"},
                      Case{u"a/b c?d=e&f~g", u"a/b%20c?d=e&f%7Eg", u"a%2Fb%20c%3Fd%3De%26f%7Eg"},
                      Case{u"D:\\Apps\\My Tool (x86)\\run.exe", u"D:%5CApps%5CMy%20Tool%20(x86)%5Crun.exe",
                           u"D%3A%5CApps%5CMy%20Tool%20%28x86%29%5Crun%2Eexe"},
                      Case{u"%41", u"%2541", u"%2541"},
                      Case{u"{[\"A\",\"B\"]}", u"%7B%5B%22A%22,%22B%22%5D%7D", u"%7B%5B%22A%22%2C%22B%22%5D%7D"},
                      Case{u"-_.!*'$+@;", u"-_.!*'$+@;", u"%2D%5F%2E%21%2A%27%24%2B%40%3B"},
                      Case{u"<>#|^`\"\\", u"%3C%3E%23%7C%5E%60%22%5C", u"%3C%3E%23%7C%5E%60%22%5C"},
                      Case{u"\u0001\u001f\u007f", u"%01%1F%7F", u"%01%1F%7F"},
                      Case{u"\u20ac\u0416\u4e2d", u"%E2%82%AC%D0%96%E4%B8%AD", u"%E2%82%AC%D0%96%E4%B8%AD"},
                      Case{u"\U0001F600", u"%F0%9F%98%80", u"%F0%9F%98%80"}));

}  // namespace
