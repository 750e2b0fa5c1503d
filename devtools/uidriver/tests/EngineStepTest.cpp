// The engine step: a property URL and a 32-bit decimal value or a quoted text, or a clear error.

#include "EngineStep.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace uidriver {
namespace {

// The last accepted row is the largest 32-bit signed value. The next one, 2147483648, is a single
// step past it and must be refused, not wrapped to a negative number. The other refused rows have
// an empty value, trailing text after the digits, no equals sign, a wrong scheme and another
// driver step's prefix.
TEST(EngineStepTest, AStepSetsAPropertyUrlToANumber) {
  struct Row {
    const char16_t* line;
    // An empty url marks a line the parser must refuse; the row's value is then not compared.
    std::optional<std::u16string> url;
    int32_t value;
  };
  const Row rows[] = {
      {u"driver:engine:zemrocfg://enginesim/Providers/EmailShield=2", u"zemrocfg://enginesim/Providers/EmailShield", 2},
      {u"driver:engine:zemrocfg://enginesim/State/FirewallMode=-3", u"zemrocfg://enginesim/State/FirewallMode", -3},
      {u"driver:engine:zemrocfg://a/b/c=2147483647", u"zemrocfg://a/b/c", 2147483647},
      {u"driver:engine:zemrocfg://a/b/c=2147483648", std::nullopt, 0},
      {u"driver:engine:zemrocfg://a/b/c=", std::nullopt, 0},
      {u"driver:engine:zemrocfg://a/b/c=1x", std::nullopt, 0},
      {u"driver:engine:zemrocfg://a/b/c", std::nullopt, 0},
      {u"driver:engine:http://a/b/c=1", std::nullopt, 0},
      {u"driver:click:zemrocfg://a/b/c=1", std::nullopt, 0},
  };
  for (const Row& row : rows) {
    std::string error;
    const std::optional<EngineStep> step = ParseEngineStep(row.line, error);
    // This has to be an assertion that stops the test: the branch below dereferences row.url,
    // which is only valid once both sides agree that there is a step.
    ASSERT_EQ(step.has_value(), row.url.has_value()) << crt::Utf16ToUtf8(row.line);
    if (step) {
      EXPECT_EQ(step->url, *row.url);
      EXPECT_EQ(step->value, row.value);
    } else {
      EXPECT_FALSE(error.empty()) << crt::Utf16ToUtf8(row.line);
    }
  }
}

TEST(EngineStepTest, AQuotedValueIsAText) {
  struct Row {
    const char16_t* line;
    std::optional<std::u16string> url;
    std::u16string text;
  };
  // The first text contains semicolons and an equals sign of its own, so cutting the line at its
  // last equals sign would move part of the text into the URL. Two quotes give an empty text,
  // which is a valid step, while a lone quote cannot both open and close the text and is refused.
  const Row rows[] = {
      {u"driver:engine:zemrocfg://zemro5/Shredder/PathsList=\"C:\\a.txt;D:\\b=c\"",
       u"zemrocfg://zemro5/Shredder/PathsList", u"C:\\a.txt;D:\\b=c"},
      {u"driver:engine:zemrocfg://a/b/c=\"\"", u"zemrocfg://a/b/c", u""},
      {u"driver:engine:zemrocfg://a/b/c=\"open", std::nullopt, u""},
      {u"driver:engine:zemrocfg://a/b/c=\"", std::nullopt, u""},
  };
  for (const Row& row : rows) {
    std::string error;
    const std::optional<EngineStep> step = ParseEngineStep(row.line, error);
    ASSERT_EQ(step.has_value(), row.url.has_value()) << crt::Utf16ToUtf8(row.line);
    if (step) {
      EXPECT_EQ(step->url, *row.url);
      EXPECT_EQ(step->text, row.text);
    } else {
      EXPECT_FALSE(error.empty()) << crt::Utf16ToUtf8(row.line);
    }
  }
}

}  // namespace
}  // namespace uidriver
