// The counter step: a statistics counter's name, or a clear error.

#include "CounterStep.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace uidriver {
namespace {

TEST(CounterStepTest, AStepNamesOneCounter) {
  struct Row {
    const char16_t* line;
    std::optional<std::u16string> name;
  };
  // Letters and digits make a name, as in Items2. An empty name, a space, a slash or another
  // step's prefix is refused.
  const Row rows[] = {
      {u"driver:counter:ProgramsOutdated", u"ProgramsOutdated"},
      {u"driver:counter:Items2", u"Items2"},
      {u"driver:counter:", std::nullopt},
      {u"driver:counter:Programs Outdated", std::nullopt},
      {u"driver:counter:a/b", std::nullopt},
      {u"driver:engine:ProgramsOutdated", std::nullopt},
  };
  for (const Row& row : rows) {
    // Fresh for each row, so a message left by an earlier row can't hide a refusal that gives no
    // reason.
    std::string error;
    EXPECT_EQ(ParseCounterStep(row.line, error), row.name) << crt::Utf16ToUtf8(row.line);
    EXPECT_EQ(error.empty(), row.name.has_value()) << crt::Utf16ToUtf8(row.line);
  }
}

}  // namespace
}  // namespace uidriver
