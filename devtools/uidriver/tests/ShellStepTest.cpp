/*
 * Checks that the shell step's two exact, case-sensitive words parse to true and false, and that
 * other lines are refused with an error.
 */
#include "ShellStep.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace uidriver {
namespace {

TEST(ShellStepTest, TheStepSwitchesTheShellsStartsOnOrOff) {
  std::string error;
  EXPECT_EQ(ParseShellStep(u"driver:shell:launch", error), std::optional<bool>(true));
  EXPECT_EQ(ParseShellStep(u"driver:shell:record", error), std::optional<bool>(false));
  for (const char16_t* line : {u"driver:shell:", u"driver:shell:Launch", u"driver:shell:launch:now"}) {
    // Cleared so that an earlier line's message cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(ParseShellStep(line, error).has_value());
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(IsShellStep(u"driver:engine:zemrocfg://zemro5/A=1"));
}

}  // namespace
}  // namespace uidriver
