/*
 * Checks how the UI log's path, size limit and filter are made from a folder, a debug flag and a
 * size in kilobytes, 2048 giving 2,097,152 bytes.
 */
#include "app/object/UiLogSetup.h"

#include <gtest/gtest.h>

namespace {

TEST(UiLogSetupTest, TheFileItsSizeInBytesAndTheDebugFlag) {
  const UiLogSettings settings = MakeUiLogSettings(u"C:\\ProgramData\\ZEMRO Software\\Zemro", 0, 2048);
  EXPECT_EQ(settings.path, u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\ZemroUI.log");
  EXPECT_EQ(settings.maxBytes, 2'097'152u);
  EXPECT_TRUE(settings.importantOnly);
  EXPECT_FALSE(MakeUiLogSettings(u"D", 1, 0).importantOnly);
  EXPECT_EQ(MakeUiLogSettings(u"D", 1, 0).maxBytes, 0u);
  // 4,194,304 times 1024 is 2^32, one more than 32 bits hold, so the product must be computed in
  // 64 bits.
  EXPECT_EQ(MakeUiLogSettings(u"D", 2, 4'194'304).maxBytes, 4'294'967'296u);
}

}  // namespace
