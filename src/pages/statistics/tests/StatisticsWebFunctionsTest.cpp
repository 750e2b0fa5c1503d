/*
 * Calls the statistics functions as the page's script does, through the window's ExecuteFunction,
 * and checks the text and numbers they put in the results list. The fixture gives the window its
 * own sources: the simulated engine's log, core and firewall, but a set of installed components
 * and a counter that the test controls. Engine data comes from sample files, provider states and
 * store entries. The journal shows which engine calls were made, and injected failures show what
 * the page still gets.
 */
#include "pages/statistics/StatisticsWebFunctions.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StatisticsTesting.h"
#include "browser/bridge/JsBridgeFunctions.h"
#include "crt/Utf.h"
#include "pages/statistics/ZmChromiumStatisticsWnd.h"

namespace statistics::testing {
namespace {

CefRefPtr<CefListValue> Arguments(std::initializer_list<CefString> texts) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  size_t index = 0;
  for (const CefString& text : texts) {
    list->SetString(index++, text);
  }
  return list;
}

// An empty list makes a call without arguments, for which the functions use their defaults.
CefRefPtr<CefListValue> Numbers(std::initializer_list<int> numbers) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  size_t index = 0;
  for (const int number : numbers) {
    list->SetInt(index++, number);
  }
  return list;
}

size_t Count(const std::string& text, char separator) { return std::count(text.begin(), text.end(), separator); }

class StatisticsWebFunctionsTest : public StatisticsTest {
 protected:
  // State 3 makes a shield count as running; the traffic test sets 1 to show that it then counts
  // nothing.
  StatisticsWebFunctionsTest() {
    SetProviderState("FileSystemShield", 3);
    SetProviderState("WebShield", 3);
    SetProviderState("EmailShield", 3);
    window_.SetSources(Sources());
  }
  // The lambdas hold the fixture itself, so a test can change installed_ or counter_ between calls
  // without setting the sources again. Pointers such as the firewall are copied, so changing one
  // needs another SetSources.
  StatisticsSources Sources() {
    StatisticsSources sources;
    sources.log = app_.log;
    sources.core = app_.core;
    sources.firewall = app_.firewall;
    // The whole text, semicolon included, is the key. It must equal what the functions ask for,
    // character for character.
    sources.isAnyInstalled = [this](const char16_t* components) { return installed_.contains(components); };
    sources.counter = [this](const char16_t* name, DWORD period) {
      calls_.push_back(crt::Utf16ToUtf8(name) + "," + std::to_string(period));
      return counter_;
    };
    return sources;
  }
  CefRefPtr<CefListValue> Call(const char16_t* name, const CefRefPtr<CefListValue>& arguments) {
    CefRefPtr<CefListValue> results = CefListValue::Create();
    // The answer is kept aside so that Call can return the results; tests of unknown names read it
    // afterwards.
    handled_ = window_.ExecuteFunction(name, arguments, results);
    return results;
  }
  static std::string Text(const CefRefPtr<CefListValue>& results, size_t index) {
    return results->GetString(index).ToString();
  }

  std::set<std::u16string> installed_ = {u"zis_shl_fil;zis_fil_sh", u"zis_shl_web;zis_web_sh",
                                         u"zis_shl_mai;zis_mai_sh"};
  DWORD counter_ = 0;
  std::vector<std::string> calls_;
  bool handled_ = false;
  // Hides the inherited page window of the same name, the one OwnerProc passes messages to. Being
  // the last member, it is destroyed before the values its sources refer to.
  ZmChromiumStatisticsWnd window_{CefWindowParams{}, app_};
};

TEST_F(StatisticsWebFunctionsTest, TheWindowAddsItsEightNamesAndLeavesOthersToTheBase) {
  std::vector<std::u16string> names;
  window_.GetFunctionNames(names);
  const std::vector<std::u16string> own = {u"GetTraffic",        u"GetFwTraffic",      u"GetCounter",
                                           u"GetFWActivity",     u"GetShieldActivity", u"GetPeriodStats",
                                           u"GetShieldsBarData", u"GetLastScanned"};
  // Has to stop the test on a mismatch, since the next check steps back eight places from the end
  // of the list.
  ASSERT_EQ(names.size(), JsBridgeFunctions.size() + own.size()) << "the common functions, then its own";
  EXPECT_EQ(std::vector<std::u16string>(names.end() - static_cast<std::ptrdiff_t>(own.size()), names.end()), own);
  Call(u"ReloadPage", Numbers({}));
  EXPECT_FALSE(handled_) << "the base reloads the page and answers false, as for every name outside the table";
  Call(u"GetNothing", Numbers({}));
  EXPECT_FALSE(handled_);
}

TEST_F(StatisticsWebFunctionsTest, TrafficSeriesOfTheInstalledShields) {
  // Web traffic is the web and network shields' together, 5 + 2 = 7. The mail sample is 7 as well,
  // so the checks tell the two apart by colour or by position.
  WriteSamples("WebShield;1;5;0\nNetworkShield;1;2;0\nEmailShield;1;7;0\nFileSystemShield;1;4294967295;0\n");
  engine_.ClearJournal();
  // A request for 1000 samples is held to 499, as the journal shows.
  CefRefPtr<CefListValue> results = Call(u"GetTraffic", Numbers({1000}));
  ASSERT_EQ(results->GetSize(), 3u);
  EXPECT_NE(engine_.Journal().find("GetEmailShieldStatistics(499)"), std::string::npos) << engine_.Journal();
  const std::string web = Text(results, 1);
  // The text up to the first ']' holds the values, and 499 values have 498 commas between them.
  EXPECT_EQ(Count(web.substr(0, web.find(']')), ','), 498u) << "499 values";
  EXPECT_NE(web.find(",7]"), std::string::npos) << web;
  EXPECT_NE(web.find("\"color\":\"rgba(0,138,174,1)\""), std::string::npos) << web;
  EXPECT_NE(Text(results, 0).find("-1]"), std::string::npos) << "low 32 bits, signed";

  // A single sample gives just the total, with no list of values and no colours.
  results = Call(u"GetTraffic", Numbers({1}));
  EXPECT_EQ(Text(results, 1), "{\"scanned\":\"7\"}\n");

  installed_.erase(u"zis_shl_fil;zis_fil_sh");
  results = Call(u"GetTraffic", Numbers({1}));
  ASSERT_EQ(results->GetSize(), 2u);
  EXPECT_EQ(Text(results, 0), "{\"scanned\":\"7\"}\n") << "web first";
  EXPECT_EQ(Text(results, 1), "{\"scanned\":\"7\"}\n");

  // The network shield's 2 disappears too: the web shield's state decides for both. Without an
  // argument the form is that of a single sample.
  SetProviderState("WebShield", 1);
  results = Call(u"GetTraffic", Numbers({}));
  EXPECT_EQ(Text(results, 0), "{\"scanned\":\"0\"}\n") << "a shield not running counts nothing";
}

TEST_F(StatisticsWebFunctionsTest, FirewallTrafficInKilobytes) {
  // The first three values go in and the last three go out, each sum divided by 1024 and rounded
  // down: (2048 + 1024) / 1024 = 3, and 5000 / 1024 = 4.
  WriteSamples("Firewall;1;2048;1024;0;0;0;5000\n");
  CefRefPtr<CefListValue> results = Call(u"GetFwTraffic", Numbers({1}));
  ASSERT_EQ(results->GetSize(), 2u);
  EXPECT_NE(Text(results, 0).find("\"scanned\":\"3\""), std::string::npos) << Text(results, 0);
  EXPECT_NE(Text(results, 1).find("\"scanned\":\"4\""), std::string::npos) << Text(results, 1);
  results = Call(u"GetFWActivity", Numbers({}));
  EXPECT_EQ(results->GetDictionary(0)->GetInt("in"), 3);
  EXPECT_EQ(results->GetDictionary(0)->GetInt("out"), 4);

  // A firewall that is off still gives both results, with colours but no numbers. Without a
  // firewall interface the list stays empty.
  SetFirewallEnabled(false);
  results = Call(u"GetFwTraffic", Numbers({5}));
  EXPECT_EQ(Text(results, 0), "{\"color\":\"rgba(36,198,237,1)\",\"color2\":\"rgba(36,198,237,0.2)\"}\n");
  EXPECT_EQ(Text(results, 1), "{\"color\":\"rgba(0,89,138,1)\",\"color2\":\"rgba(0,89,138,0.2)\"}\n");

  StatisticsSources withoutFirewall = Sources();
  withoutFirewall.firewall = nullptr;
  window_.SetSources(withoutFirewall);
  EXPECT_EQ(Call(u"GetFwTraffic", Numbers({5}))->GetSize(), 0u);
}

struct CounterCase {
  const char16_t* name;
  const char16_t* period;
  DWORD your;
  const char* expected;
  // What the counter source must have been asked, as "name,period".
  const char* call;
};

// The percentage is the smaller number's share of the larger, rounded down, so it cannot pass 100:
// 4 against 8 gives 50, and 12 against 8 gives 8 * 100 / 12 = 66. The word "ever" reaches the
// counter as period 0, and "2" as the number 2.
TEST_F(StatisticsWebFunctionsTest, CountersAgainstTheAverage) {
  const CounterCase cases[] = {
      {u"Sandmoor", u"ever", 4, "{\"your\":\"4\",\"average\":\"8\",\"percent\":\"50\"}\n", "Sandmoor,0"},
      {u"Sandmoor", u"ever", 12, "{\"your\":\"12\",\"average\":\"8\",\"percent\":\"66\"}\n", "Sandmoor,0"},
      {u"Scans", u"2", 0, "{\"your\":\"0\",\"average\":\"9\",\"percent\":\"0\"}\n", "Scans,2"},
  };
  for (const CounterCase& test : cases) {
    counter_ = test.your;
    calls_.clear();
    CefRefPtr<CefListValue> results = Call(u"GetCounter", Arguments({test.name, test.period}));
    ASSERT_EQ(results->GetSize(), 1u);
    EXPECT_EQ(Text(results, 0), test.expected);
    EXPECT_EQ(calls_, std::vector<std::string>{test.call});
  }
  EXPECT_EQ(Call(u"GetCounter", Arguments({u"Sandmoor"}))->GetSize(), 0u) << "one argument gives nothing";
}

TEST_F(StatisticsWebFunctionsTest, PeriodStatsAsPoints) {
  WriteSamples("WebShield;1000;5;0\nWebShield;1300;4294967295;0\n");
  engine_.ClearJournal();
  // Without arguments the chart is the WebShield's for a month, code 2. Times go from seconds to
  // milliseconds, 1000 to 1000000, and a value is the low 32 bits read as signed, so 4294967295
  // becomes -1.
  CefRefPtr<CefListValue> results = Call(u"GetPeriodStats", Numbers({}));
  EXPECT_NE(engine_.Journal().find("ExportChartData(2, WebShield,"), std::string::npos) << engine_.Journal();
  EXPECT_EQ(Text(results, 0), "[{\"x\":1000000,\"y\":5},{\"x\":1300000,\"y\":-1}]");
  InjectFailure("ExportChartData", 5);
  EXPECT_EQ(Text(Call(u"GetPeriodStats", Numbers({})), 0), "[]");
  // This chart is built from the log's update counts instead of the shields' chart. With no counts
  // written, each of its points is 0.
  results = Call(u"GetPeriodStats", Arguments({u"day", u"StreamingUpdates"}));
  const std::string series = Text(results, 0);
  EXPECT_EQ(Count(series, '{'), 290u) << "the day's series";
  // The last point's text is 25 characters long and the closing bracket adds one, so starting 26
  // from the end means that nothing follows it. Its time is the manual clock's now.
  EXPECT_EQ(series.rfind("{\"x\":1735689600000,\"y\":0}"), series.size() - 26) << series.substr(series.size() - 60);
}

// The limit applies to the seconds, before they are multiplied by 1000. The product itself may go
// beyond 32 bits: 5000000000 becomes 2147483647, then 2147483647000.
TEST_F(StatisticsWebFunctionsTest, PeriodStatsTimesAreTheLabelsHeldToThe32BitRange) {
  const struct {
    const char* label;
    const char* x;
  } cases[] = {
      {"1300", "1300000"},
      {"2147483647", "2147483647000"},
      {"5000000000", "2147483647000"},
  };
  for (const auto& test : cases) {
    WriteSamples(std::string("WebShield;") + test.label + ";5;0\n");
    EXPECT_EQ(Text(Call(u"GetPeriodStats", Numbers({})), 0), std::string("[{\"x\":") + test.x + ",\"y\":5}]")
        << test.label;
  }
}

TEST_F(StatisticsWebFunctionsTest, ShieldActivityAndBars) {
  WriteSamples("FileSystemShield;1;10;1\nIMShield;1;5;1\nWebShield;1;3;0\nBehaviorShield;1;2;4\n");
  // A shield whose statistics cannot be read adds nothing and does not spoil the sums of the
  // others: 10 + 5 + 3 + 2 = 20 scanned and 1 + 1 + 0 + 4 = 6 infected.
  InjectFailure("GetEmailShieldStatistics", 5);
  CefRefPtr<CefListValue> results = Call(u"GetShieldActivity", Numbers({}));
  EXPECT_EQ(Text(results, 0), "{\"scanned\":\"20\",\"infected\":\"6\"}\n");

  SetStoreEntry("enginesim/ProviderActivity", "WebShield.FirstCounter", u"7");
  SetStoreEntry("enginesim/ProviderActivity", "WebShield.SecondCounter", u"2");
  SetStoreEntry("enginesim/ProviderActivity", "EmailShield.FirstCounter", u"9");
  // A shield that is not installed keeps its place here with zeros, so the page can rely on six
  // numbers; GetTraffic leaves its entry out instead. The mail shield's 9 must therefore not show.
  installed_.erase(u"zis_shl_mai;zis_mai_sh");
  results = Call(u"GetShieldsBarData", Numbers({}));
  ASSERT_EQ(results->GetSize(), 6u);
  const int expected[] = {0, 0, 7, 2, 0, 0};
  for (size_t index = 0; index < 6; ++index) {
    EXPECT_EQ(results->GetInt(index), expected[index]) << index;
  }
}

TEST_F(StatisticsWebFunctionsTest, LastScannedShortAndFullForms) {
  const std::string web100 = "https://" + std::string(92, 'w');
  const std::string file100 = "C:\\" + std::string(97, 'f');
  const std::string long200 = "C:\\" + std::string(197, 'l');
  // The history has slots 0 to 7, and a request for n entries takes the last n in slot order: for
  // 3 these are 8 - 3 = 5, then 6 and 7.
  SetStoreEntry("enginesim/ShieldHistory", "5", crt::Utf8ToUtf16("WebShield|" + web100));
  SetStoreEntry("enginesim/ShieldHistory", "6", crt::Utf8ToUtf16("FileSystemShield|" + file100));
  SetStoreEntry("enginesim/ShieldHistory", "7", crt::Utf8ToUtf16("EmailShield|" + long200));
  CefRefPtr<CefListValue> results = Call(u"GetLastScanned", Numbers({0, 3}));
  ASSERT_EQ(results->GetSize(), 3u);
  const std::string escaped = "https:\\/\\/" + web100.substr(8);
  // A web address is cut in the middle: 43 characters, three dots and the last 43, from position
  // 57 of 100. The head is 45 characters here because two of its slashes carry a backslash.
  EXPECT_EQ(Text(results, 0), "{\"path\":\"" + escaped.substr(0, 45) + "..." + web100.substr(57) + "\",\"full\":\"" +
                                  escaped + "\",\"color\":\"rgba(0,138,174,1)\"}\n")
      << "the writer escapes the slashes";
  EXPECT_EQ(Text(results, 1).substr(0, 9 + 2 * 87 + 4).size(), 9u + 2 * 87 + 4);
  // A file path loses its end instead: the dots stand right before the closing quote.
  EXPECT_NE(Text(results, 1).find(std::string(84, 'f') + "...\""), std::string::npos) << Text(results, 1);
  // Even the full form has a limit: the three characters of the drive and 187 letters make 190.
  EXPECT_NE(Text(results, 2).find("\"full\":\"C:\\\\" + std::string(187, 'l') + "\""), std::string::npos)
      << "cut at 190";
  EXPECT_EQ(Call(u"GetLastScanned", Numbers({0, 20}))->GetSize(), 8u) << "at most the eight kept";
  InjectFailure("GetShieldStatisticsHistory", 5);
  results = Call(u"GetLastScanned", Numbers({}));
  ASSERT_EQ(results->GetSize(), 8u);
  EXPECT_EQ(results->GetType(7), VTYPE_NULL) << "sized, with empty entries";
}

TEST_F(StatisticsWebFunctionsTest, LastScannedPathsBeyondLatinOneAreEscapedAsTheBridgeWritesThem) {
  SetStoreEntry("enginesim/ShieldHistory", "7", u"FileSystemShield|C:\\zdj\u0119cia\\\u00e9t\u00e9\U0001F600.jpg");
  CefRefPtr<CefListValue> results = Call(u"GetLastScanned", Numbers({0, 1}));
  ASSERT_EQ(results->GetSize(), 1u);
  const std::string path = "C:\\\\zdj\\u0119cia\\\\\u00e9t\u00e9\\uD83D\\uDE00.jpg";
  EXPECT_EQ(Text(results, 0),
            "{\"path\":\"" + path + "\",\"full\":\"" + path + "\",\"color\":\"rgba(36,198,237,1)\"}\n");
}

}  // namespace
}  // namespace statistics::testing
