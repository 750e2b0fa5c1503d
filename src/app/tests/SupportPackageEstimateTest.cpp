/*
 * Switches the parts of a support package on and off in the settings and compares the estimate
 * with a sentence built here from the same language strings. String 61225 is the frame, filled
 * with a size word and then a hint. No wording is fixed in the tests, only which string ids belong
 * together.
 */
#include "app/base/texts/SupportPackageEstimate.h"

#include <string>

#include <gtest/gtest.h>

#include "LanguageModuleTest.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "suite/settings/Settings.h"

namespace {

class SupportPackageEstimateTest : public apptest::LanguageModuleTest {
 protected:
  static void Choose(const char16_t* part, int32_t value) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://zemro5/Support/") + part).c_str(), value),
              ERROR_SUCCESS);
  }
  static std::u16string Expected(UINT sizeWord, UINT hint) {
    return crt::FormatW(htmlui::LanguageString(61225).c_str(), htmlui::LanguageString(sizeWord).c_str(),
                        htmlui::LanguageString(hint).c_str());
  }
};

TEST_F(SupportPackageEstimateTest, TheLargestChosenPartGivesTheSizeWordAndItsKindTheHint) {
  // With an empty frame both sides of every comparison could be empty and the rows would prove
  // nothing.
  ASSERT_FALSE(htmlui::LanguageString(61225).empty());
  const struct {
    bool systemInfo, systemLog, minidumps, fullDumps;
    UINT sizeWord, hint;
  } rows[] = {
      {true, false, false, false, 61219, 61221}, {true, true, false, false, 61217, 61221},
      {true, true, true, false, 61218, 61220},   {false, false, true, false, 61218, 61220},
      {true, true, true, true, 61216, 61220},    {false, false, false, true, 61216, 61220},
  };
  for (const auto& row : rows) {
    // All four settings are written for each row because they persist: the fourth row must switch
    // off what the third switched on.
    Choose(u"SystemInfo", row.systemInfo ? 1 : 0);
    Choose(u"SystemLog", row.systemLog ? 1 : 0);
    Choose(u"Minidumps", row.minidumps ? 1 : 0);
    Choose(u"Fulldupms", row.fullDumps ? 1 : 0);
    EXPECT_EQ(EstimateSupportPackageSize(core()), Expected(row.sizeWord, row.hint))
        << row.systemInfo << row.systemLog << row.minidumps << row.fullDumps;
  }
}

TEST_F(SupportPackageEstimateTest, NothingChosenOrNoEngineLeavesBothWordsEmpty) {
  const std::u16string empty = crt::FormatW(htmlui::LanguageString(61225).c_str(), u"", u"");
  EXPECT_EQ(EstimateSupportPackageSize(core()), empty) << "settings never written count as off";
  Choose(u"SystemInfo", 1);
  // SystemInfo is on by now, so the empty words come from the missing engine alone.
  EXPECT_EQ(EstimateSupportPackageSize(nullptr), empty);
}

}  // namespace
