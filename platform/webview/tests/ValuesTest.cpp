/*
 * Checks the plain value types that pass through the CEF interface: strings, lists, dictionaries,
 * binaries, command lines, times and parsed addresses. The tests share no state and start no
 * runtime or browser. Most build a value, change or convert it and read it back; addresses are
 * checked against a table, one test run per row.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "webview/CefCommandLine.h"
#include "webview/CefTypes.h"
#include "webview/CefUrl.h"
#include "webview/CefValues.h"

namespace {

TEST(CefStringTest, IsUtf16InsideAndUtf8AtTheEdges) {
  // The literal is split before the "e" because that letter is a hexadecimal digit and would
  // otherwise be read as part of the \x9F escape.
  const CefString text(
      std::string("Gr\xC3\xBC\xC3\x9F"
                  "e \xF0\x9F\x98\x80"));
  EXPECT_EQ(text.ToString16(), u"Grüße \U0001F600");
  // Counts UTF-16 units: five letters, a space and two surrogates for the emoji make 8, while the
  // UTF-8 form has 12 bytes.
  EXPECT_EQ(text.length(), 8u);
  EXPECT_EQ(text.ToString(),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xF0\x9F\x98\x80");
}

TEST(CefValuesTest, ListsGrowAndAnswerTypedEntries) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // Writing past the end fills the gap: entries 0 and 1 become null and the size 3. Index 3 is
  // still outside and reads as invalid.
  list->SetString(2, CefString("two"));
  EXPECT_EQ(list->GetSize(), 3u);
  EXPECT_EQ(list->GetType(0), VTYPE_NULL);
  EXPECT_EQ(list->GetType(2), VTYPE_STRING);
  EXPECT_EQ(list->GetType(3), VTYPE_INVALID);
  list->SetInt(0, 7);
  EXPECT_EQ(list->GetDouble(0), 7.0) << "integers read as doubles";
  EXPECT_EQ(list->GetInt(2), 0) << "a string is no integer";
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetBool(0, true);
  list->SetList(1, inner);
  // Copied before inner changes, so the copy has to keep the old true.
  CefRefPtr<CefListValue> copy = list->Copy();
  inner->SetBool(0, false);
  EXPECT_TRUE(copy->GetList(1)->GetBool(0)) << "copies are deep";
  // Removing an entry moves the later ones down, so the inner list goes from index 1 to 0.
  EXPECT_TRUE(list->Remove(0));
  EXPECT_EQ(list->GetType(0), VTYPE_LIST);
}

TEST(CefValuesTest, DictionariesAndBinaries) {
  CefRefPtr<CefDictionaryValue> dictionary = CefDictionaryValue::Create();
  const char bytes[] = {1, 2, 3, 4};
  dictionary->SetBinary(CefString("data"), CefBinaryValue::Create(bytes, sizeof bytes));
  dictionary->SetDouble(CefString("ratio"), 0.5);
  std::vector<CefString> keys;
  dictionary->GetKeys(keys);
  EXPECT_EQ(keys, (std::vector<CefString>{CefString("data"), CefString("ratio")}));
  char out[8] = {};
  // Starting at offset 2 leaves two of the four bytes, so 2 is returned although the buffer has
  // room for eight, and the first byte copied is 3.
  EXPECT_EQ(dictionary->GetBinary(CefString("data"))->GetData(out, sizeof out, 2), 2u);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(dictionary->GetType(CefString("none")), VTYPE_INVALID);
  EXPECT_EQ(dictionary->GetDouble(CefString("ratio")), 0.5);
}

TEST(CefCommandLineTest, ReadsSwitchesUntilTheEndMarker) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  // Covers a quoted program path with a space, a switch name in mixed case, a switch with one
  // dash, and a bare "--" after which even "--notaswitch" is an argument.
  commandLine->InitFromString(CefString("\"/opt/zm ui/zmui\" --Type=renderer -single arg1 -- --notaswitch"));
  EXPECT_EQ(commandLine->GetProgram().ToString(), "/opt/zm ui/zmui");
  EXPECT_TRUE(commandLine->HasSwitch(CefString("type")));
  EXPECT_EQ(commandLine->GetSwitchValue(CefString("TYPE")).ToString(), "renderer");
  EXPECT_TRUE(commandLine->HasSwitch(CefString("single")));
  CefCommandLine::ArgumentList arguments;
  commandLine->GetArguments(arguments);
  EXPECT_EQ(arguments, (CefCommandLine::ArgumentList{CefString("arg1"), CefString("--notaswitch")}));
  // The line is rebuilt in a regular form: switch names in lower case with two dashes, then "--",
  // then the arguments.
  EXPECT_EQ(commandLine->GetCommandLineString().ToString(),
            "\"/opt/zm ui/zmui\" --type=renderer --single -- arg1 --notaswitch");
}

TEST(CefTimeTest, ConvertsBothWays) {
  cef_time_t time;
  ASSERT_EQ(cef_time_from_timet(1735787045, &time), 1);  // 2 January 2025, 03:04:05 UTC, a Thursday
  EXPECT_EQ(time.year, 2025);
  // Months count from 1, unlike in struct tm, while weekdays count from Sunday as 0, which makes
  // Thursday 4.
  EXPECT_EQ(time.month, 1);
  EXPECT_EQ(time.day_of_month, 2);
  EXPECT_EQ(time.day_of_week, 4);
  // Packs the time into one number: 3 * 10000 + 4 * 100 + 5 = 30405.
  EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 30405);
  time_t back = 0;
  ASSERT_EQ(cef_time_to_timet(&time, &back), 1);
  EXPECT_EQ(back, 1735787045);
  EXPECT_EQ(cef_time_to_timet(nullptr, &back), 0);
}

// The defaults let a row for a refused address give just the address and false.
struct UrlCase {
  const char* url;
  bool valid = false;
  const char* spec = "";
  const char* scheme = "";
  const char* host = "";
  const char* port = "";
  const char* path = "";
  const char* query = "";
  const char* origin = "";
};

class CefParseUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CefParseUrlTest, FollowsChromiumsSchemeRules) {
  const UrlCase& expected = GetParam();
  CefURLParts parts;
  ASSERT_EQ(CefParseURL(CefString(expected.url), parts), expected.valid);
  // For a refused address the result is the whole check; the parts are not looked at.
  if (!expected.valid) {
    return;
  }
  EXPECT_EQ(parts.spec.ToString(), expected.spec);
  EXPECT_EQ(parts.scheme.ToString(), expected.scheme);
  EXPECT_EQ(parts.host.ToString(), expected.host);
  EXPECT_EQ(parts.port.ToString(), expected.port);
  EXPECT_EQ(parts.path.ToString(), expected.path);
  EXPECT_EQ(parts.query.ToString(), expected.query);
  EXPECT_EQ(parts.origin.ToString(), expected.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CefParseUrlTest,
    ::testing::Values(UrlCase{"HTTPS://Www.Example.COM:443/a/b?x=1#top", true, "https://www.example.com/a/b?x=1#top",
                              "https", "www.example.com", "", "/a/b", "x=1", "https://www.example.com/"},
                      UrlCase{"http://user:pw@host:8080", true, "http://user:pw@host:8080/", "http", "host", "8080",
                              "/", "", "http://host:8080/"},
                      UrlCase{"file://loading.htm", true, "file://loading.htm/", "file", "loading.htm", "", "/", "",
                              "file:///"},
                      UrlCase{"res:zmres.dll/IDR_HTM_MAIN", true, "res:zmres.dll/IDR_HTM_MAIN", "res", "", "",
                              "zmres.dll/IDR_HTM_MAIN", "", ""},
                      UrlCase{"elem:1234", true, "elem:1234", "elem", "", "", "1234", "", ""},
                      UrlCase{"about:blank", true, "about:blank", "about", "", "", "blank", "", ""},
                      UrlCase{"no scheme here", false}, UrlCase{"1http://x/", false}, UrlCase{"http://", false},
                      UrlCase{"http://host:99999/", false}, UrlCase{"http://host:12ab/", false}));

}  // namespace
