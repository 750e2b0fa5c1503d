/*
 * Checks the readers that fetch single settings from the engine and fall back to a fixed value
 * when the read fails or there is no core. The fixture installs the simulated library and loads
 * the interfaces before each of its tests.
 */
#include "app/base/runtime/AppSettingsReaders.h"

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/UiLanguageSetting.h"
#include "suite/settings/Settings.h"

namespace {

class AppSettingsReadersTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
  }

  Zm5_EngineInterfaces engine_;
};

TEST_F(AppSettingsReadersTest, UiLanguageIsTheStoredOneOr1033) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Languages/Engine", 1031), 0u);
  EXPECT_EQ(GetUILanguage(engine_.core()), 1031u);
  InjectFailure("GetPropertyInt", ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetUILanguage(engine_.core()), 1033u);
  EXPECT_EQ(GetUILanguage(nullptr), 1033u);
}

TEST_F(AppSettingsReadersTest, TrayIconSettingsReadEachValueOrZero) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/UserInterface/AnimateIcon", 1), 0u);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/ZMVX/ShowTaskbarIcon", 1), 0u);
  // Starting at 7 shows that both fields are really written, as neither 0 nor 1 could be left
  // over.
  TrayIconSettings settings{7, 7};
  GetTrayIconSettings(engine_.core(), settings);
  EXPECT_EQ(settings.animateIcon, 1);
  EXPECT_EQ(settings.showTaskbarIcon, 1);

  // The injected failure hits one read, the first, so animateIcon falls to 0 while showTaskbarIcon
  // is still read as 1.
  InjectFailure("GetPropertyInt", ERROR_FILE_NOT_FOUND);
  GetTrayIconSettings(engine_.core(), settings);
  EXPECT_EQ(settings.animateIcon, 0);
  EXPECT_EQ(settings.showTaskbarIcon, 1);

  settings = {7, 7};
  GetTrayIconSettings(nullptr, settings);
  EXPECT_EQ(settings.animateIcon, 0);
  EXPECT_EQ(settings.showTaskbarIcon, 0);
}

TEST(UIntToWStringTest, WritesTheUnsignedDecimal) {
  std::u16string text = u"old";
  UIntToWString(text, 0);
  EXPECT_EQ(text, u"0");
  // The largest 32-bit value; taken as signed it would come out as -1.
  UIntToWString(text, 4294967295u);
  EXPECT_EQ(text, u"4294967295");
}

}  // namespace
