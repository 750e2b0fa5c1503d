/*
 * Checks how a start request becomes the browser's command line, one table per concern. The first
 * two tests build whole lines from a language id, flags and an optional page, while the last tests
 * the page argument alone. A pointer or optional without a value means "no such language" or "page
 * refused", which differs from an empty string.
 */
#include "sandbox/securedesktop/BrowserCommandLine.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// The switches expected in each full line compared here, whatever the language. The text starts
// with a space so that it can follow the program name or the language code directly.
constexpr const char16_t* kFixed =
    u" --user-data-dir=\"c:\\sdmoor_profile\" --disable-import --no-default-browser-check --disable-flash-sandbox"
    u" --disable-extensions --disable-sync --ssl-version-min=tls1";

TEST(BrowserCommandLineTest, TheLanguageIdPicksTheBrowsersLanguage) {
  struct Case {
    WORD id;
    const char16_t* code;
  };
  const Case cases[] = {
      {0x407, u"de"},    {0x416, u"pt-BR"}, {0x816, u"pt-PT"}, {0x81A, u"sr"},    {0xC0A, u"es"},
      {0x420, u"en-GB"}, {0x429, u"en-GB"}, {0x41C, u"en-GB"}, {0x40F, u"en-GB"}, {0x423, u"en-GB"},
      {0x42F, u"en-GB"}, {0x409, u"en-US"}, {0x42A, u"vi"},    {0x401, u"ar"},    {0x41F, u"tr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(sandbox::BrowserLanguageCode(c.id), nullptr);
    EXPECT_EQ(std::u16string(sandbox::BrowserLanguageCode(c.id)), c.code);
    sandbox::BrowserStart start;
    start.languageId = c.id;
    EXPECT_EQ(sandbox::BrowserCommandLine(start),
              std::u16string(u"SandmoorBrowser.exe --lang=") + c.code + kFixed + u" --use-winsock-dns");
  }
  // An unlisted id gives no code instead of a default one, so the line built below for 0x809 has
  // no --lang switch at all.
  for (WORD unlisted : {WORD{0}, WORD{0x40A}, WORD{0x809}}) {
    EXPECT_EQ(sandbox::BrowserLanguageCode(unlisted), nullptr) << unlisted;
  }
  sandbox::BrowserStart start;
  start.languageId = 0x809;
  start.useWinsockDns = false;
  EXPECT_EQ(sandbox::BrowserCommandLine(start), std::u16string(u"SandmoorBrowser.exe") + kFixed);
}

TEST(BrowserCommandLineTest, TheFirstRunSwitchComesLastAndOnlyWithoutAPage) {
  struct Case {
    uint32_t flags;
    std::optional<std::u16string> url;
    const char16_t* ending;
  };
  const Case cases[] = {
      {1, std::nullopt, u"--use-winsock-dns --force-first-run"},
      {0, std::nullopt, u"--use-winsock-dns"},
      {1, u"https://safe.test/a b", u"--use-winsock-dns \"https://safe.test/a b\""},
      {1, u"", u"--use-winsock-dns \"\""},
  };
  // Only the end of the line is compared. An empty page still counts as a page: it is passed as ""
  // and suppresses --force-first-run although flags is 1.
  for (const Case& c : cases) {
    sandbox::BrowserStart start;
    start.flags = c.flags;
    start.languageId = 0x407;
    start.url = c.url;
    const std::u16string line = sandbox::BrowserCommandLine(start);
    const std::u16string ending(c.ending);
    ASSERT_GE(line.size(), ending.size());
    EXPECT_EQ(line.substr(line.size() - ending.size()), ending);
  }
}

TEST(BrowserCommandLineTest, AUrlIsTrimmedAndRefusedWhenItCouldPassSwitches) {
  struct Case {
    std::u16string url;
    std::optional<std::u16string> argument;
  };
  // Trimming comes before the check of the first character, so "  -x" is refused as "-x". A dash
  // or slash further in is accepted, but a quote or control character is refused inside the
  // address too.
  const Case cases[] = {
      {u"  https://safe.test/ \t", u"https://safe.test/"},
      {u"   ", u""},
      {u"", u""},
      {u"  -x", std::nullopt},
      {u"/x", std::nullopt},
      {u"https://safe.test/\" --disable-sync", std::nullopt},
      {u"https://safe.test/\x01", std::nullopt},
      {u"https://safe.test/-/", u"https://safe.test/-/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sandbox::UrlArgument(c.url), c.argument);
  }
}

}  // namespace
