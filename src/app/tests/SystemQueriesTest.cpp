/*
 * Checks a set of small queries about the machine, the user and the installation, each against
 * state staged through the registry, the settings, the simulated engine or a file in the temporary
 * prefix. Many cases cover the fallback taken when the engine is null, a read fails or nothing is
 * stored. Some of the staged state is global to the process, such as the program path and the
 * recorded message boxes, and is put back or cleared by the test that uses it.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LanguageModuleTest.h"
#include "app/base/conditions/ChromiumElements.h"
#include "app/base/conditions/GuestAccess.h"
#include "app/base/conditions/PupDetection.h"
#include "app/base/runtime/CustomLogo.h"
#include "app/base/runtime/ProtectedFolders.h"
#include "app/base/runtime/TutorialVersion.h"
#include "app/base/texts/LanguageAndIdentity.h"
#include "app/base/texts/MyDevicesUrl.h"
#include "app/base/texts/TextConversion.h"
#include "crt/ErrorCodes.h"
#include "modules/Modules.h"
#include "registry/Registry.h"
#include "suite/common/HardwareId.h"
#include "suite/settings/Settings.h"
#include "win32/Recorders.h"

namespace {

// view is added to the access mask to choose the 32-bit or 64-bit registry view; 0 takes the
// process's own.
void SetMachineValue(const char16_t* keyPath, const char16_t* name, const std::u16string& value, REGSAM view = 0) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class SystemQueriesTest : public apptest::LanguageModuleTest {
 protected:
  void SetLanguage(int32_t language) {
    ASSERT_EQ(core()->SetPropertyInt(u"zemrocfg://zemro5/Languages/Engine", language), ERROR_SUCCESS);
  }
};

TEST_F(SystemQueriesTest, TheUiLanguagesIsoCode) {
  EXPECT_EQ(GetUiLanguageIsoCode(nullptr), u"en");
  SetLanguage(1031);
  EXPECT_EQ(GetUiLanguageIsoCode(core()), u"de");
  // This locale gives its region's code, not the language code "zh".
  SetLanguage(1028);
  EXPECT_EQ(GetUiLanguageIsoCode(core()), u"tw");
  // The stored language is still 1028, so "en" instead of "tw" can come only from the failed read.
  InjectFailure("GetPropertyInt", ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetUiLanguageIsoCode(core()), u"en") << "a failed read";
  SetLanguage(0x7FFF);
  EXPECT_EQ(GetUiLanguageIsoCode(core()), u"en") << "a locale without a name";
}

TEST_F(SystemQueriesTest, TheMachinesIdentifiersAsText) {
  // No MachineGuid is stored yet, and the text is then empty.
  EXPECT_EQ(GetHardwareIdString(), u"");
  // The view is named because a 32-bit process would otherwise write to the redirected branch of
  // HKEY_LOCAL_MACHINE\Software.
  SetMachineValue(u"Software\\Microsoft\\Cryptography", u"MachineGuid", u"6f1c2a5e-0b7d-4c1e-9a2f-3d4e5f607182",
                  KEY_WOW64_64KEY);
  BYTE id[kHardwareIdSize] = {};
  ASSERT_EQ(GetHardwareId(0, id, kHardwareIdSize), ERROR_SUCCESS);
  std::u16string expected;
  BytesToHex(expected, id, kHardwareIdSize, false);
  EXPECT_EQ(GetHardwareIdString(), expected);
  // Two hex digits for each of 32 bytes.
  EXPECT_EQ(expected.size(), 64u);
  EXPECT_EQ(MakeMachineDigestText(u"abc"), u"0x0325B2BC5BC6ECFB") << "the digest covers the terminator";
}

TEST_F(SystemQueriesTest, ChromiumElementsAboveTheChoosableOnesOrListed) {
  // Earlier reads are dropped so that the empty list below proves 203 is decided by its number
  // alone, without reading the setting.
  suite::settings::ClearRecordedReads();
  EXPECT_TRUE(IsChromiumElement(203));
  EXPECT_TRUE(suite::settings::RecordedReads().empty());
  EXPECT_FALSE(IsChromiumElement(80));
  // 80 is part of "800" but no entry of its own: whole entries are compared, not substrings.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"ChromiumElements", u"8,800,81"), ERROR_SUCCESS);
  EXPECT_FALSE(IsChromiumElement(80));
  // A blank after the comma does not hide the entry.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"ChromiumElements", u"12, 80"), ERROR_SUCCESS);
  EXPECT_TRUE(IsChromiumElement(80));
  EXPECT_TRUE(IsChromiumElement(12));
}

class ProtectedFoldersTest : public SystemQueriesTest {
 protected:
  void SetUp() override {
    SystemQueriesTest::SetUp();
    SetMachineValue(u"Software\\ZEMRO Software\\Zemro", u"ProgramFolder", kProgramFolder);
    // Stored with a trailing backslash, unlike the program folder; the folder is reported without
    // it.
    SetMachineValue(u"Software\\ZEMRO Software\\Zemro", u"DataFolder", u"C:\\ProgramData\\ZEMRO Software\\Zemro\\");
  }
  static constexpr const char16_t* kProgramFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";
};

TEST_F(ProtectedFoldersTest, TheFoldersAListTouchesInItsOrder) {
  std::u16string folders = u"old";
  // A file inside the program folder is reported as that folder, and the old content of the output
  // is replaced.
  EXPECT_TRUE(
      NormalizeLongPath(u"C:\\Windows\\system32;C:\\Program Files\\ZEMRO Software\\Zemro\\kdwData.dll", folders));
  EXPECT_EQ(folders, u"C:\\Windows\\system32, C:\\Program Files\\ZEMRO Software\\Zemro");
  EXPECT_TRUE(
      NormalizeLongPath(u"\"c:\\programdata\\zemro software\\zemro\\log;x\";D:\\*;"
                        u"\\\\?\\C:\\Windows\\System32\\drivers\\*",
                        folders));
  EXPECT_EQ(folders, u"C:\\ProgramData\\ZEMRO Software\\Zemro, C:\\Windows\\System32\\drivers\\");
}

TEST_F(ProtectedFoldersTest, AFolderThatOnlyStartsLikeAProtectedOneIsNone) {
  std::u16string folders = u"old";
  // "ZemroOld" and "system" share leading characters with "Zemro" and "system32", but a match must
  // end at a folder boundary. The output is emptied even though the result is false.
  EXPECT_FALSE(NormalizeLongPath(u"C:\\Program Files\\ZEMRO Software\\ZemroOld\\a.txt;C:\\Windows\\system", folders));
  EXPECT_EQ(folders, u"");
  EXPECT_FALSE(NormalizeLongPath(u"", folders));
}

TEST_F(SystemQueriesTest, TheDevicesPageAddress) {
  // With nothing stored, the built-in address and "en-us" are used and the path part stays empty.
  EXPECT_EQ(BuildMyDevicesUrl(core(), false), u"https://my.zemro.com/devices/en-us/");
  SetLanguage(1031);
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"MyDevicesURL", u"https://devices.example"), ERROR_SUCCESS);
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"MyDevicesURLPath", u"list"), ERROR_SUCCESS);
  EXPECT_EQ(BuildMyDevicesUrl(core(), true), u"https://devices.example/de-de/list?login=simple");
  ASSERT_EQ(core()->SetPropertyString(u"zemrocfg://zemro5/Common/AccountUID", u"A17"), ERROR_SUCCESS);
  EXPECT_EQ(BuildMyDevicesUrl(core(), false), u"https://devices.example/de-de/list?auid=A17");
  EXPECT_EQ(BuildMyDevicesUrl(core(), true), u"https://devices.example/de-de/list?auid=A17?login=simple");
  // Without an engine the language falls back to "en-us" and the account is left out, while the
  // stored address and path still apply.
  EXPECT_EQ(BuildMyDevicesUrl(nullptr, false), u"https://devices.example/en-us/list");
}

TEST_F(SystemQueriesTest, ALimitedGuestIsToldWhyAndRefused) {
  CZemroUtil util;
  win32::ClearRecorders();
  EXPECT_TRUE(CheckGuestAccess(core(), util));
  suite::util::SetGuest(true);
  EXPECT_FALSE(CheckGuestAccess(core(), util));
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, htmlui::LanguageString(650));
  // Without this, two empty texts would pass the comparison above.
  EXPECT_FALSE(boxes[0].text.empty());
  EXPECT_EQ(boxes[0].type, 64u);
  // Still a guest, but administrator rights lift the limit; the count below stays at 1 because no
  // second box is shown.
  suite::util::SetAdmin(true);
  EXPECT_TRUE(CheckGuestAccess(core(), util));
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 1u);
  win32::ClearRecorders();
}

TEST_F(SystemQueriesTest, PupDetectionIsOffWhenOneShieldOrTaskHasItOff) {
  // The engine learns its scan tasks from this semicolon-separated list.
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks", u"{task-1};{task-2};{task-3}"),
            ERROR_SUCCESS);
  EXPECT_TRUE(GetPupDetectionState(*core())) << "nothing stored counts as on";
  ASSERT_EQ(core()->SetTaskPropertyInt(u"{task-2}", u"zemrocfg://zemro5/***TaskGUID***/ScanPUP", 0), ERROR_SUCCESS);
  EXPECT_FALSE(GetPupDetectionState(*core()));
  // Switching on reaches the task that was off, so the combined state is on again.
  EXPECT_EQ(SetPupDetectionState(*core(), true), ERROR_SUCCESS);
  EXPECT_TRUE(GetPupDetectionState(*core()));
  ASSERT_EQ(core()->SetProviderPropertyInt(u"WebShield", u"zemrocfg://***ProviderINI***/Common/ScanPUP", 0),
            ERROR_SUCCESS);
  EXPECT_FALSE(GetPupDetectionState(*core()));
  EXPECT_EQ(SetPupDetectionState(*core(), false), ERROR_SUCCESS);
  // Starts at 1 so that the 0 below must come from the read; it shows that switching off writes to
  // a task this test never set itself.
  int32_t value = 1;
  ASSERT_EQ(core()->GetTaskPropertyInt(u"{task-3}", u"zemrocfg://zemro5/***TaskGUID***/ScanPUP", &value),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 0);
}

TEST_F(SystemQueriesTest, TheCustomLogoIsAFileBesideTheProgram) {
  // The program path is shared by the whole process, so it is saved here and restored at the end.
  const std::u16string previousProgram = modules::ProgramPath();
  modules::SetProgramPath(std::u16string(apptest::kProgramFolder) + u"\\zemroui.exe");
  EXPECT_FALSE(CustomLogoExists());
  std::filesystem::path logo;
  ASSERT_EQ(machine::MapWindowsPath(std::u16string(apptest::kProgramFolder) + u"\\CustomLogo", logo), 0u);
  // The content does not matter, only that the file exists. The temporary stream closes at the end
  // of the statement, before the next check.
  std::ofstream(logo) << "png";
  EXPECT_TRUE(CustomLogoExists());
  modules::SetProgramPath(previousProgram);
}

TEST_F(SystemQueriesTest, TheTutorialIsShownOncePerProgramVersion) {
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/VersionWord", 0x11020304), ERROR_SUCCESS);
  // The key is the version word in decimal: 0x11020304 is 285344516.
  EXPECT_EQ(GetTutorialVersionKey(*core()), u"285344516");
  EXPECT_FALSE(IsTutorialShownForThisVersion(*core()));
  // One below the current version: a tutorial shown for an earlier version does not count.
  ASSERT_EQ(core()->SetPropertyString(u"zemrocfg://zemro5/tutorial/PageLastShownVersion", u"285344515"), ERROR_SUCCESS);
  EXPECT_FALSE(IsTutorialShownForThisVersion(*core()));
  ASSERT_EQ(core()->SetPropertyString(u"zemrocfg://zemro5/tutorial/PageLastShownVersion", u"285344516"), ERROR_SUCCESS);
  EXPECT_TRUE(IsTutorialShownForThisVersion(*core()));
}

}  // namespace
