/*
 * Checks how chart text becomes records and how a chart is fetched through the log. The parse
 * tests hand text straight to a file object that has no log. The fixture tests write sample lines
 * for the simulated engine, load the chart, and then look at the records and at the engine's calls
 * to see which export ran.
 */
#include "pages/statistics/ChartDataFile.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StatisticsTesting.h"

namespace statistics::testing {
namespace {

struct ParseCase {
  const char* text;
  DWORD language;
  std::vector<std::string> labels;
  std::vector<uint64_t> firsts;
};

// A line is dropped, without ending the parse, when it has fewer than four fields, an empty fourth
// field or a second field that is no number. Signs, a leading space, extra fields and a last line
// without a line end are accepted. Languages 1037 and 1025 turn the label's characters round, so
// 120 becomes 021, while 1033 leaves them.
TEST(ChartDataParseTest, ReadsRecordsAndSkipsMalformedLines) {
  const ParseCase cases[] = {
      {"120;1;17;3\n", 1033, {"120"}, {17}},
      {"120;x;17;3\n121;1;18;4\n", 1033, {"121"}, {18}},
      {"120;1;17\n121;1;18;4\n", 1033, {"121"}, {18}},
      {"120;1;17;\n121;1; 18;4\n", 1033, {"121"}, {18}},
      {"120;1;17;3;extra;fields\n", 1033, {"120"}, {17}},
      {"120;1;17;3\r\n", 1033, {"120"}, {17}},
      {"120;-1;+17;3", 1033, {"120"}, {17}},
      {"120;1;17;3\n", 1037, {"021"}, {17}},
      {"120;1;17;3\n", 1025, {"021"}, {17}},
      {"", 1033, {}, {}},
  };
  for (const ParseCase& test : cases) {
    ChartDataFile file(nullptr, u"WebShield", u"day");
    file.ParseText(test.text, test.language);
    std::vector<std::string> labels;
    std::vector<uint64_t> firsts;
    for (const ChartDataRecord& record : file.Records()) {
      labels.push_back(record.label);
      firsts.push_back(record.first);
    }
    EXPECT_EQ(labels, test.labels) << test.text;
    EXPECT_EQ(firsts, test.firsts) << test.text;
  }
}

TEST(ChartDataParseTest, KeepsEveryFieldOfARecord) {
  ChartDataFile file(nullptr, u"WebShield", u"day");
  file.ParseText("120;-5;17;3\r", 1033);
  ASSERT_EQ(file.Records().size(), 1u);
  EXPECT_EQ(file.Records()[0].integer, -5);
  EXPECT_EQ(file.Records()[0].second, 3u) << "a CR stays in the fourth field, after its number";
}

TEST(ChartDataParseTest, TheSecondFieldIsTheNumberItBeginsWithHeldToThe32BitRange) {
  // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int
  // before the minus is applied.
  const struct {
    const char* field;
    int32_t integer;
  } cases[] = {
      {" 7x", 7},
      {"2147483647", 2147483647},
      {"5000000000", 2147483647},
      {"-5000000000", -2147483647 - 1},
  };
  for (const auto& test : cases) {
    ChartDataFile file(nullptr, u"WebShield", u"day");
    file.ParseText(std::string("120;") + test.field + ";17;3", 1033);
    ASSERT_EQ(file.Records().size(), 1u) << test.field;
    EXPECT_EQ(file.Records()[0].integer, test.integer) << test.field;
  }
}

// Case matters: "Day" is not taken for "day" and gives 2, the same code as "month".
TEST(ChartDataParseTest, PeriodWordsGiveTheLogsCodes) {
  EXPECT_EQ(PeriodWordToCode(u"day"), 0u);
  EXPECT_EQ(PeriodWordToCode(u"week"), 1u);
  EXPECT_EQ(PeriodWordToCode(u"month"), 2u);
  EXPECT_EQ(PeriodWordToCode(u"year"), 3u);
  EXPECT_EQ(PeriodWordToCode(u"Day"), 2u);
}

class ChartDataFileTest : public StatisticsTest {};

// The EmailShield line shares the time 1300 and must stay out, which leaves two records. The 1 in
// the expected journal text is the code for "week".
TEST_F(ChartDataFileTest, LoadsTheEnginesChart) {
  WriteSamples("WebShield;1000;5;1\nWebShield;1300;7;2\nEmailShield;1300;9;9\n");
  ChartDataFile file(app_.log, u"WebShield", u"week");
  ASSERT_TRUE(file.Load());
  ASSERT_EQ(file.Records().size(), 2u);
  EXPECT_EQ(file.Records()[1].label, "1300");
  EXPECT_EQ(file.Records()[1].first, 7u);
  EXPECT_EQ(CallCount("ExportChartData"), 1u);
  EXPECT_NE(
      engine_.Journal().find("ExportChartData(1, WebShield, C:\\Users\\user\\AppData\\Local\\Temp\\chart_data.dat)"),
      std::string::npos)
      << engine_.Journal();
}

// The six values of a firewall sample come out as two numbers: 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15.
TEST_F(ChartDataFileTest, TheFirewallsOverallChartTakesItsOwnExport) {
  WriteSamples("Firewall;1000;1;2;3;4;5;6\n");
  ChartDataFile file(app_.log, kFirewallOverallChart, u"day");
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(CallCount("ExportFirewallChartData"), 1u);
  EXPECT_EQ(CallCount("ExportChartData"), 0u);
  ASSERT_EQ(file.Records().size(), 1u);
  EXPECT_EQ(file.Records()[0].first, 6u);
  EXPECT_EQ(file.Records()[0].second, 15u);
}

TEST_F(ChartDataFileTest, AFailedExportGivesFalseAndNoRecords) {
  WriteSamples("WebShield;1000;5;1\n");
  ChartDataFile file(app_.log, u"WebShield", u"day");
  // This load has to succeed first, so that there are records for the failed one to clear.
  ASSERT_TRUE(file.Load());
  InjectFailure("ExportChartData", 5);
  EXPECT_FALSE(file.Load());
  EXPECT_TRUE(file.Records().empty()) << "the earlier records are not kept";
  // Parsing works without a log, as the tests above do it, but loading has nothing to export from.
  ChartDataFile withoutLog(nullptr, u"WebShield", u"day");
  EXPECT_FALSE(withoutLog.Load());
}

}  // namespace
}  // namespace statistics::testing
