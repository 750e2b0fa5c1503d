// What the browser code asks of the running application through its UIApp face, over the simulated engine.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "crt/Utf.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "shell/Shell.h"

namespace {

constexpr const char16_t* kDontUseChrome = u"zemrocfg://zemro5/Common/DontUseChrome";
constexpr const char16_t* kRoamingFolder = u"C:\\Users\\user\\AppData\\Roaming";

// The list of recorded shell calls is reached through free functions and not through the
// application object, so it is emptied before and after each test to keep one test's calls out of
// the next.
class Zm5_AppBrowserServicesTest : public shieldstest::ShieldsTest {
 protected:
  Zm5_AppBrowserServicesTest() { shell::ClearRecordedShellExecutes(); }
  ~Zm5_AppBrowserServicesTest() override { shell::ClearRecordedShellExecutes(); }

  // Calls go through the UIApp reference, so the tests see the application as the browser code
  // does.
  UIApp& Services() const { return *app_; }
  static std::vector<std::u16string> ShellOpened() {
    std::vector<std::u16string> opened;
    for (const shell::ShellExecuteCall& call : shell::RecordedShellExecutes()) {
      opened.push_back(call.file);
    }
    return opened;
  }
  // As the engine keeps a text value: in a block of 250 characters, the rest zero.
  void StoreUiValue(const char16_t* name, const std::u16string& text) const {
    // For "zemro-partner" the first 13 characters are overwritten and 237 zeros remain. A text of
    // 250 characters fills the block and leaves no terminating zero, which the "LongValue" row
    // relies on.
    std::u16string block(250, u'\0');
    block.replace(0, std::min(text.size(), block.size()), text.substr(0, block.size()));
    ASSERT_EQ(
        apptest::Services(*app_).SaveUiValue(name, block.data(), static_cast<DWORD>(block.size() * sizeof(char16_t))),
        0);
  }
};

TEST_F(Zm5_AppBrowserServicesTest, AddressesGoToTheUsersBrowserCutTo2048Characters) {
  const std::u16string start = u"https://www.zemro.com/?q=";
  // The start has 25 characters, so 2975 letters follow. The character after the cut at 2048 is
  // therefore an 'a', and searching for the cut text plus "a" reveals an address that was passed
  // on too long.
  const std::u16string address = start + std::u16string(3000 - start.size(), u'a');
  const std::u16string cut = address.substr(0, 2048);
  const struct {
    const char* name;
    int32_t dontUseChrome;  // -1: not set
    bool launcherAsked;
    std::vector<std::u16string> opened;
  } rows[] = {
      {"the engine's browser launcher", -1, true, {}},
      {"DontUseChrome", 1, false, {cut}},
  };
  // The row without the setting has to come first, because the value stored by the second row is
  // not taken back.
  for (const auto& row : rows) {
    if (row.dontUseChrome >= 0) {
      SetEngineValue(kDontUseChrome, row.dontUseChrome);
    }
    // Without this, the launcher call of the first row would still be found in the second, which
    // expects none.
    ClearJournal();
    shell::ClearRecordedShellExecutes();
    Services().OpenUrl(address);
    EXPECT_EQ(Journaled("LaunchChrome(1, " + crt::Utf16ToUtf8(cut) + ") -> "), row.launcherAsked) << row.name;
    EXPECT_FALSE(Journaled(crt::Utf16ToUtf8(cut) + "a")) << row.name;
    EXPECT_EQ(ShellOpened(), row.opened) << row.name;
  }
}

TEST_F(Zm5_AppBrowserServicesTest, UiValuesAreReadAsTextOnlyWhenTheyHoldOne) {
  StoreUiValue(u"EmptyValue", u"");
  StoreUiValue(u"Partner", u"zemro-partner");
  const std::u16string longText(250, u'x');
  StoreUiValue(u"LongValue", longText);
  // A false answer must leave the out string alone. The unterminated block yields 249 characters,
  // one fewer than it holds.
  const struct {
    const char* name;
    const char16_t* valueName;
    bool withOut;
    bool answer;
    std::u16string out;
  } rows[] = {
      {"no name", nullptr, true, false, u"untouched"},
      {"never stored", u"Missing", true, false, u"untouched"},
      {"empty", u"EmptyValue", true, false, u"untouched"},
      {"stored", u"Partner", true, true, u"zemro-partner"},
      {"stored, no out", u"Partner", false, true, u"untouched"},
      {"filling the block without an end", u"LongValue", true, true, longText.substr(0, 249)},
  };
  for (const auto& row : rows) {
    std::u16string out = u"untouched";
    // With a null out pointer the call still tells whether there is a text.
    EXPECT_EQ(Services().GetUiValueText(row.valueName, row.withOut ? &out : nullptr), row.answer) << row.name;
    EXPECT_EQ(out, row.out) << row.name;
  }
}

TEST_F(Zm5_AppBrowserServicesTest, TheProgramFolderIsTheOneTheSuitesInstallationRecords) {
  EXPECT_EQ(Services().GetProgramFolder(), u"C:\\Program Files\\ZEMRO Software\\Zemro");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string moved = u"D:\\Suite\\Zemro";
  // The size is in bytes and includes the terminating zero: 14 characters plus one, times two,
  // gives 30.
  ASSERT_EQ(RegSetValueExW(key, u"ProgramFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(moved.c_str()),
                           static_cast<DWORD>((moved.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  EXPECT_EQ(Services().GetProgramFolder(), moved);
  // Removing the value brings back the default folder, which the last check confirms.
  ASSERT_EQ(RegDeleteValueW(key, u"ProgramFolder"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Services().GetProgramFolder(), u"C:\\Program Files\\ZEMRO Software\\Zemro") << "the program's own";
}

TEST_F(Zm5_AppBrowserServicesTest, TheDataFolderIsTheProgramsOwnInTheUsersApplicationDataFolder) {
  EXPECT_EQ(Services().GetAppDataFolder(), std::u16string(kRoamingFolder) + u"\\ZEMRO Software\\Zemro");
}

TEST_F(Zm5_AppBrowserServicesTest, WithoutTheUsersApplicationDataFolderThereIsNoDataFolder) {
  std::filesystem::path roaming;
  ASSERT_EQ(machine::MapWindowsPath(kRoamingFolder, roaming), 0u);
  std::filesystem::remove_all(roaming);
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the folder is asked for.
  std::ofstream(roaming) << "a file where the folder goes";
  EXPECT_EQ(Services().GetAppDataFolder(), u"");
  // Clears the file away so that it does not block the folder's path afterwards.
  std::filesystem::remove(roaming);
}

// Values that do not fit a WORD must not be cut down to one: 70000 would become 4464 and -5 would
// become 65531. Both give 1033, as does 0.
TEST_F(Zm5_AppBrowserServicesTest, TheLanguageIsTheEnginesUiLanguageOrEnglish) {
  const struct {
    int32_t stored;
    WORD language;
  } rows[] = {{1031, 1031}, {1033, 1033}, {0, 1033}, {-5, 1033}, {70000, 1033}};
  for (const auto& row : rows) {
    SetEngineValue(u"zemrocfg://zemro5/Languages/Engine", row.stored);
    EXPECT_EQ(Services().GetUILanguage(), row.language) << row.stored;
  }
}

}  // namespace
