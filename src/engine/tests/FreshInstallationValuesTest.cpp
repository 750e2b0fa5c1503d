// What a fresh installation gives the program's pages to show: the language it is installed in, a stored home
// layout (empty, so that the home page decides every tile from the start), and a machine whose user may update
// programs as a Windows user with UAC may.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "registry/Registry.h"

namespace {

class FreshInstallationValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Load());
    core_ = engine_.Core();
    ASSERT_NE(core_, nullptr);
  }

  enginetest::LoadedEngine engine_;
  IZemroCore* core_ = nullptr;
};

TEST_F(FreshInstallationValuesTest, TheLanguageOfTheInstallationIsListedAsInstalled) {
  BYTE* records = nullptr;
  DWORD count = 0;
  DWORD size = 0;
  ASSERT_TRUE(core_->GetLanguageList(&records, &count, &size, 1));
  ASSERT_GE(count, 1u);
  bool englishInstalled = false;
  for (DWORD index = 0; index < count; ++index) {
    const BYTE* record = records + index * kLanguageRecordSize;
    uint16_t id = 0;
    std::memcpy(&id, record + kLanguageIdOffset, sizeof id);
    englishInstalled = englishInstalled || (id == 1033 && record[kLanguageFlagOffset] != 0);
  }
  EXPECT_TRUE(englishInstalled);
}

TEST_F(FreshInstallationValuesTest, TheHomeLayoutIsStoredEmpty) {
  std::u16string layout(4000, u'#');
  ASSERT_EQ(core_->GetPropertyString(settings_keys::kHomePageTiles, layout.data(), 4000), 0u);
  EXPECT_EQ(layout[0], u'\0');
}

TEST_F(FreshInstallationValuesTest, TheUserMayUpdateProgramsAsUnderUac) {
  int32_t adminOnly = 1;
  ASSERT_EQ(core_->GetPropertyInt(settings_keys::kSystemUpdatesForAdminOnly, &adminOnly), 0u);
  EXPECT_EQ(adminOnly, 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD enabled = 0;
  DWORD bytes = sizeof enabled;
  EXPECT_EQ(RegQueryValueExW(key, u"EnableLUA", nullptr, nullptr, reinterpret_cast<BYTE*>(&enabled), &bytes),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(enabled, 1u);
}

}  // namespace
