/*
 * Checks when a page is made wider for a low work area. Each case shows a new div, runs the
 * widening and reads its width attribute back.
 */
#include "pages/statistics/StatisticsDialogWidth.h"

#include <gtest/gtest.h>

#include "StatisticsTesting.h"

namespace statistics::testing {
namespace {

struct WidthCase {
  const char* attributes;
  LONG workAreaHeight;
  const char16_t* width;
};

class StatisticsDialogWidthTest : public StatisticsTest {};

// The height must be strictly below initial_height: 559 gives 760 + 8, written with "px", while
// 560 leaves the text as it was. A missing attribute counts as 0.
TEST_F(StatisticsDialogWidthTest, ALowWorkAreaWidensThePageByEightPixels) {
  const WidthCase cases[] = {
      {"initial_width='760' initial_height='560'", 559, u"768px"},
      {"initial_width='760' initial_height='560'", 560, u"760"},
      {"initial_width='760' initial_height='560'", 900, u"760"},
      {"initial_height='560'", 100, u"8px"},
      {"initial_width='760'", -1, u"768px"},
  };
  for (const WidthCase& test : cases) {
    Show("<div id='page' " + std::string(test.attributes) + "></div>");
    WidenForShortWorkArea(Find("#page"), test.workAreaHeight);
    const char16_t* width = Find("#page").get_attribute("initial_width");
    EXPECT_EQ(std::u16string(width != nullptr ? width : u"<absent>"), test.width) << test.attributes;
  }
}

}  // namespace
}  // namespace statistics::testing
