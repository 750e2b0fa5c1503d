/*
 * Drives the product manager's progress and launch calls for products 1 (browser), 3 (toolbar) and
 * 6 (client) against values the tests write themselves. Progress for 1 and 3 comes from registry
 * percentages, and for 6 from a named shared-memory section. Launch programs come from registry
 * values and go to a RecordingRunner, whose recorded calls show the program, the arguments and
 * whether a wait was asked for. Each test first needs the products that the fixture's constructor
 * requests.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "OfferingTestSupport.h"
#include "tools/offering/Dropbox.h"
#include "tools/offering/ProductManager.h"
#include "win32/FileMapping.h"

namespace {

using offeringtest::RecordingRunner;

constexpr const char16_t* kBrowserState =
    u"Software\\Google\\Update\\ClientState\\{8A69D345-D564-463C-AFF1-A69D9E530F96}";
constexpr const char16_t* kToolbarState =
    u"Software\\Google\\Update\\ClientState\\{F69EABDD-A4BB-4555-BE7E-1EA5F59BBA24}";

class ProductProgressAndLaunchTest : public ::testing::Test {
 protected:
  // Requests the three products up front, because the helper and the tests dereference what
  // FindProduct returns without a null check.
  ProductProgressAndLaunchTest() {
    for (const int id : {1, 3, 6}) {
      manager_->GetProduct(id);
    }
  }

  std::optional<DWORD> Progress(int id) const {
    // A value outside 0 to 100, so that a failing GetProgress that still wrote a percentage would
    // be noticed.
    DWORD percent = 12345;
    if (!manager_->FindProduct(id)->GetProgress(percent)) {
      EXPECT_EQ(percent, 12345u) << "untouched";
      return std::nullopt;
    }
    return percent;
  }

  // Declared before manager_, so it is constructed first and destroyed last: the manager exists
  // only while the prefix does.
  machine::TemporaryPrefix prefix_;
  std::shared_ptr<kdw::offering::ProductManager> manager_ = kdw::offering::CreateProductManager();
};

TEST_F(ProductProgressAndLaunchTest, GoogleUpdatesPercentagesMakeTheBrowsersAndToolbarsProgress) {
  // The download fills the first 75 percent and the install the last 25. An install value of 40
  // gives 75 + 40 / 4 = 85 and hides the download's 10; a download of 60 alone gives 60 * 3 / 4 =
  // 45. A value above 100 counts as missing, so with 200 and 101 there is no progress at all.
  const struct {
    const char* name;
    int id;
    REGSAM view;
    std::optional<DWORD> install;
    std::optional<DWORD> download;
    std::optional<DWORD> progress;
  } rows[] = {
      {"installing", 1, KEY_WOW64_32KEY, 40, 10, 85},
      {"installing, 64-bit", 1, KEY_WOW64_64KEY, 0, std::nullopt, 75},
      {"install past 100 leaves the download", 1, KEY_WOW64_32KEY, 101, 60, 45},
      {"downloading", 3, 0, std::nullopt, 100, 75},
      {"toolbar, 64-bit", 3, KEY_WOW64_64KEY, 100, std::nullopt, 100},
      {"both past 100", 3, 0, 200, 101, std::nullopt},
      {"nothing", 1, KEY_WOW64_32KEY, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    const std::u16string key = std::u16string(row.id == 1 ? kBrowserState : kToolbarState) + u"\\CurrentState";
    // Clears both values in both registry views, since a percentage left by the previous row could
    // otherwise answer for this one.
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      for (const char16_t* name : {u"InstallProgressPercent", u"DownloadProgressPercent"}) {
        offeringtest::DeleteValue(HKEY_LOCAL_MACHINE, view, key, name);
      }
    }
    if (row.install) {
      offeringtest::SetDword(row.view, key, u"InstallProgressPercent", *row.install);
    }
    if (row.download) {
      offeringtest::SetDword(row.view, key, u"DownloadProgressPercent", *row.download);
    }
    EXPECT_EQ(Progress(row.id), row.progress) << row.name;
  }
}

TEST_F(ProductProgressAndLaunchTest, TheClientsProgressIsTheOfferToolsSharedPercentageCapped) {
  // Must run before the section is created, as the missing name is what makes the call fail.
  EXPECT_EQ(Progress(6), std::nullopt) << "no mapping";
  // The section holds one 32-bit percentage, and its name exists only while a handle or view keeps
  // it open, so both stay open through the loop.
  HANDLE section =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, kdw::offering::kOfferToolProgressMapping);
  ASSERT_NE(section, nullptr);
  auto* shared = static_cast<uint32_t*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 4));
  ASSERT_NE(shared, nullptr);
  for (const auto& [value, progress] : {std::pair<uint32_t, DWORD>{37, 37}, {100, 100}, {250, 100}}) {
    *shared = value;
    EXPECT_EQ(Progress(6), progress) << value;
  }
  UnmapViewOfFile(shared);
  CloseHandle(section);
}

TEST_F(ProductProgressAndLaunchTest, TheBrowserLaunchesTheFirstStoredLaunchCommandWithoutWaiting) {
  RecordingRunner runner;
  // With no command stored, Launch must fail without reaching the runner.
  EXPECT_FALSE(manager_->FindProduct(1)->Launch(u"--first-run", runner.Get())) << "none stored";
  EXPECT_TRUE(runner.calls.empty());
  const struct {
    HKEY root;
    REGSAM view;
    const char16_t* command;
  } places[] = {{HKEY_CURRENT_USER, KEY_WOW64_64KEY, u"hkcu64.exe"},
                {HKEY_CURRENT_USER, KEY_WOW64_32KEY, u"hkcu32.exe"},
                {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, u"hklm64.exe"},
                {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, u"\"C:\\Chrome Setup\\setup.exe\" --system-level"}};
  // Each place written in turn takes over, the last being the first looked at.
  for (const auto& place : places) {
    // Earlier values are not deleted, so each pass proves precedence: on the second, both
    // current-user values exist and the 32-bit one wins over the 64-bit one.
    offeringtest::SetString(place.root, place.view, kBrowserState, u"LastInstallerSuccessLaunchCmdLine", place.command);
    // The runner accumulates its calls, so without this the count of one would fail from the
    // second pass on.
    runner.calls.clear();
    EXPECT_TRUE(manager_->FindProduct(1)->Launch(u"--first-run", runner.Get()));
    ASSERT_EQ(runner.calls.size(), 1u);
    // The stored command arrives whole, with its quotes and its own switch; the caller's arguments
    // travel separately.
    EXPECT_EQ(runner.calls[0].program, place.command);
    EXPECT_EQ(runner.calls[0].arguments, u"--first-run");
    EXPECT_FALSE(runner.calls[0].waited);
  }
  // Makes the runner report failure although a command is stored, to show that Launch passes its
  // answer on.
  runner.ran = false;
  EXPECT_FALSE(manager_->FindProduct(1)->Launch(u"", runner.Get())) << "what the runner answers";
}

TEST_F(ProductProgressAndLaunchTest, TheToolbarOpensInternetExplorerAndTheClientItsInstalledProgram) {
  RecordingRunner runner;
  EXPECT_FALSE(manager_->FindProduct(3)->Launch(u"about:blank", runner.Get()));
  EXPECT_FALSE(manager_->FindProduct(6)->Launch(u"/home", runner.Get()));
  EXPECT_TRUE(runner.calls.empty());
  // The null value name addresses the key's default value, where App Paths keeps a program's full
  // path.
  offeringtest::SetString(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY,
                          u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE", nullptr,
                          u"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE");
  offeringtest::SetString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, u"Software\\Dropbox", u"InstallPath",
                          u"C:\\Users\\user\\AppData\\Roaming\\Dropbox\\bin");
  EXPECT_TRUE(manager_->FindProduct(3)->Launch(u"about:blank", runner.Get()));
  EXPECT_TRUE(manager_->FindProduct(6)->Launch(u"/home", runner.Get()));
  ASSERT_EQ(runner.calls.size(), 2u);
  EXPECT_EQ(runner.calls[0].program, u"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE");
  EXPECT_EQ(runner.calls[0].arguments, u"about:blank");
  // The stored InstallPath is only a folder; the launch adds "\Dropbox.exe" to it.
  EXPECT_EQ(runner.calls[1].program, u"C:\\Users\\user\\AppData\\Roaming\\Dropbox\\bin\\Dropbox.exe");
  EXPECT_EQ(runner.calls[1].arguments, u"/home");
  EXPECT_FALSE(runner.calls[0].waited || runner.calls[1].waited);
}

}  // namespace
