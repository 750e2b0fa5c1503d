/*
 * Runs hand-written tagged texts through ParseTaggedData and compares the returned file and
 * display name, and the fields added to the SubmitReport, with what each text should give. A
 * record is a four-character tag, four hexadecimal length digits and then the value. FILE and DISP
 * feed the returned pair, other tags become fields. The last test skips the parser and checks the
 * array a report hands to the engine.
 */
#include "settings/submit/TaggedData.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

using settings::SubmitReport;

std::vector<std::u16string> Fields(const SubmitReport& report, size_t from = 0) {
  std::vector<std::u16string> fields;
  for (size_t index = from; index < report.Count(); ++index) {
    fields.push_back(report.Tag(index) + u"=" + report.Value(index));
  }
  return fields;
}

std::u16string Records(const char16_t* tag, size_t count) {
  std::u16string text;
  for (size_t index = 0; index < count; ++index) {
    text += std::u16string(tag) + u"0001v";
  }
  return text;
}

TEST(TaggedDataTest, RecordsGiveTheFileTheNameAndFurtherFields) {
  struct Case {
    std::u16string text;
    std::optional<std::u16string> file;
    std::optional<std::u16string> displayName;
    std::vector<std::u16string> fields;
  };
  // Length 000a takes ten characters. A bad length such as 00G1 costs only its own header, an
  // empty value adds no field, and a value running past the end is dropped. The digit \x4130
  // counts as 0, its low byte, and a second FILE replaces the first.
  const Case cases[] = {
      {u"FILE0003abcDISP0001x", u"abc", u"x", {}},
      {u"ABCD00G1TAGB0002hi", std::nullopt, std::nullopt, {u"TAGB=hi"}},
      {u"NOTE000aabcdefghijHASH0002ffFILE0001q", u"q", std::nullopt, {u"NOTE=abcdefghij", u"HASH=ff"}},
      {u"ZERO0000NOTE0001y", std::nullopt, std::nullopt, {u"NOTE=y"}},
      {u"NOTE0001yAB", std::nullopt, std::nullopt, {u"NOTE=y"}},
      {u"NOTE0009abc", std::nullopt, std::nullopt, {}},
      {u"NOTE0001", std::nullopt, std::nullopt, {}},
      {u"NOTE\x4130\x4130\x4130"
       u"1z",
       std::nullopt,
       std::nullopt,
       {u"NOTE=z"}},
      {u"FILE0001aFILE0001bDISP0002cd", u"b", u"cd", {}},
  };
  for (const Case& c : cases) {
    SubmitReport report;
    const settings::TaggedFileAndName found = settings::ParseTaggedData(c.text, report);
    const std::string what = crt::Utf16ToUtf8(c.text);
    EXPECT_EQ(found.file, c.file) << what;
    EXPECT_EQ(found.displayName, c.displayName) << what;
    EXPECT_EQ(Fields(report), c.fields) << what;
  }
}

TEST(TaggedDataTest, TheReportStopsGrowingAtThirtyCountingTheFileAndTheName) {
  struct Case {
    const char* what;
    std::u16string text;
    size_t fieldsAfter;
  };
  const Case cases[] = {
      {"others only", Records(u"MORE", 40), 30},
      {"with file and name", u"FILE0001aDISP0001b" + Records(u"MORE", 40), 28},
      {"just enough", Records(u"MORE", 26), 30},
      {"one short", Records(u"MORE", 25), 29},
  };
  for (const Case& c : cases) {
    SubmitReport report;
    // These four count towards the thirty, so 26 records fill the report. FILE and DISP use up two
    // places without being fields, which leaves 4 + 24 = 28.
    for (const char16_t* tag : {u"EMAI", u"DESC", u"SCOO", u"PRTR"}) {
      report.Add(tag, u"");
    }
    settings::ParseTaggedData(c.text, report);
    EXPECT_EQ(report.Count(), c.fieldsAfter) << c.what;
  }
}

TEST(SubmitReportTest, TheEngineGetsEachTagTerminatedAndEveryValueAsText) {
  SubmitReport report;
  report.Add(u"EMAI", u"me@example.com");
  report.Add(u"DESC", u"");
  report.Add(u"TOOLONG", u"x");
  const std::vector<ZemroSubmitField> fields = report.Fields();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(std::u16string(fields[0].tag), u"EMAI");
  EXPECT_EQ(std::u16string(fields[0].value), u"me@example.com");
  // Building a string from a null pointer is undefined, so the pointer is checked first.
  ASSERT_NE(fields[1].value, nullptr);
  EXPECT_EQ(std::u16string(fields[1].value), u"");
  EXPECT_EQ(std::u16string(fields[2].tag), u"TOOL");
  EXPECT_EQ(fields[2].tag[4], u'\0');
}

}  // namespace
