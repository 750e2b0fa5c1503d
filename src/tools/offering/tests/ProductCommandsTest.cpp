/*
 * Checks the command lines that the products hand to the runner and the fields they keep from its
 * answer. The fixture's manager makes all three products up front with the brand codes ZMW7 and
 * ZMW8. A RecordingRunner takes the place of the offer tool, so no process is started; the
 * missing-tool test uses LaunchProcess instead. Registry values are written inside the fixture's
 * temporary prefix.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "OfferingTestSupport.h"
#include "crt/ErrorCodes.h"
#include "tools/offering/Dropbox.h"
#include "tools/offering/LaunchProcess.h"
#include "tools/offering/ProductManager.h"
#include "win32/OsFacts.h"

namespace {

using kdw::offering::Product;
using offeringtest::kToolFolder;
using offeringtest::RecordingRunner;

constexpr const char16_t* kClientState =
    u"Software\\Google\\Update\\ClientState\\{8A69D345-D564-463C-AFF1-A69D9E530F96}";

class ProductCommandsTest : public ::testing::Test {
 public:
  ProductCommandsTest() {
    // The answer is ignored because no tool file exists here: SetToolFolder stores the path all
    // the same, and the tests only compare it with the recorded program.
    manager_->SetToolFolder(kToolFolder);
    for (const int id : {1, 3, 6}) {
      manager_->GetProduct(id);
      manager_->FindProduct(id)->SetBrandCodes(u"ZMW7", u"ZMW8");
    }
  }

  Product& Of(int id) const { return *manager_->FindProduct(id); }
  // Download and InstallDownloaded are not part of Product's interface. The cast to a reference
  // throws std::bad_cast if product 6 is of another type.
  kdw::offering::Dropbox& CloudStorage() const { return dynamic_cast<kdw::offering::Dropbox&>(Of(6)); }
  static std::u16string Tool() { return std::u16string(kToolFolder) + u"\\kdwOfferTool.exe"; }

 protected:
  // Declared before the manager, so it is set up first and torn down last, and the manager never
  // exists without it.
  machine::TemporaryPrefix prefix_;
  std::shared_ptr<kdw::offering::ProductManager> manager_ = kdw::offering::CreateProductManager();
};

TEST_F(ProductCommandsTest, EachOperationRunsTheToolWithItsCommandWordsAndWaits) {
  // Both products get the result that stands for the default browser; the rows show that only the
  // browser's install turns it into -default.
  Of(1).SetOfferResult(kdw::offering::kMakeDefaultBrowser);
  Of(3).SetOfferResult(kdw::offering::kMakeDefaultBrowser);
  const struct {
    const char* name;
    bool (*operation)(ProductCommandsTest&, const kdw::offering::Runner&);
    const char16_t* arguments;
  } rows[] = {
      {"browser check", [](auto& t, const auto& run) { return t.Of(1).Check(nullptr, run); },
       u"-checkChrome -fromCompleteDialog"},
      {"toolbar check", [](auto& t, const auto& run) { return t.Of(3).Check(nullptr, run); },
       u"-checkGToolbar -fromCompleteDialog"},
      {"client check", [](auto& t, const auto& run) { return t.Of(6).Check(nullptr, run); },
       u"-checkDropbox -fromCompleteDialog"},
      {"browser reactivation check", [](auto& t, const auto& run) { return t.Of(1).CheckReactivation(nullptr, run); },
       u"-checkChromeReactivation -fromCompleteDialog -bc=ZMW8"},
      {"browser install as default", [](auto& t, const auto& run) { return t.Of(1).Install(nullptr, run); },
       u"-installChrome -bc=ZMW7 -bc=ZMW8 -default"},
      {"toolbar install never default", [](auto& t, const auto& run) { return t.Of(3).Install(nullptr, run); },
       u"-installGToolbar -bc=ZMW7 -bc=ZMW8"},
      {"client install downloads", [](auto& t, const auto& run) { return t.Of(6).Install(nullptr, run); },
       u"-downloadDropbox -bc=ZMW7 -bc=ZMW8"},
      {"client download", [](auto& t, const auto& run) { return t.CloudStorage().Download(nullptr, run); },
       u"-downloadDropbox -bc=ZMW7 -bc=ZMW8"},
      {"client install of the download",
       [](auto& t, const auto& run) { return t.CloudStorage().InstallDownloaded(nullptr, run); },
       u"-installDropbox -bc=ZMW7 -bc=ZMW8"},
  };
  for (const auto& row : rows) {
    RecordingRunner runner;
    EXPECT_TRUE(row.operation(*this, runner.Get())) << row.name;
    ASSERT_EQ(runner.calls.size(), 1u) << row.name;
    EXPECT_EQ(runner.calls[0].program, Tool()) << row.name;
    EXPECT_EQ(runner.calls[0].arguments, row.arguments) << row.name;
    // The runner is asked to wait although the rows pass null for the exit code, because the
    // command supplies a location of its own.
    EXPECT_TRUE(runner.calls[0].waited) << row.name;
  }
}

TEST_F(ProductCommandsTest, TheBrowserInstallsAsDefaultOnlyWithOfferResultTwoAndChecksWithItsWindowsBrand) {
  // -1 is the value of a new product; 1 and 3 are the neighbours of 2, the one result that adds
  // -default.
  for (const int result : {-1, 1, 3}) {
    Of(1).SetOfferResult(result);
    RecordingRunner runner;
    Of(1).Install(nullptr, runner.Get());
    EXPECT_EQ(runner.calls.at(0).arguments, u"-installChrome -bc=ZMW7 -bc=ZMW8") << result;
  }
  win32::OsFacts windows7;
  windows7.majorVersion = 6;
  windows7.minorVersion = 1;
  // The Windows 8 flag is read once, in the manager's constructor, so the version must be replaced
  // before a new manager is made. The fixture's manager would keep the flag it started with.
  const win32::ScopedOsFacts system(windows7);
  auto manager = kdw::offering::CreateProductManager();
  manager->GetProduct(1);
  manager->FindProduct(1)->SetBrandCodes(u"ZMW7", u"ZMW8");
  RecordingRunner runner;
  manager->FindProduct(1)->CheckReactivation(nullptr, runner.Get());
  EXPECT_EQ(runner.calls.at(0).arguments, u"-checkChromeReactivation -fromCompleteDialog -bc=ZMW7");
}

TEST_F(ProductCommandsTest, ProductsWithoutAReactivationAnswerFalseAndRunNothing) {
  for (const int id : {3, 6}) {
    RecordingRunner runner;
    // A marker value: a product that has no such command must leave the caller's location
    // untouched.
    DWORD exitCode = 77;
    EXPECT_FALSE(Of(id).CheckReactivation(&exitCode, runner.Get())) << id;
    EXPECT_FALSE(Of(id).SetReactivation(&exitCode, runner.Get())) << id;
    EXPECT_TRUE(runner.calls.empty()) << id;
    EXPECT_EQ(exitCode, 77u) << id;
  }
}

TEST_F(ProductCommandsTest, AnOperationHoldsOnlyOnExitCodeZeroAndItsFieldsFollowTheRun) {
  // A command holds only when the tool ran and answered 0. The last row shows that the code is
  // recorded even when the run itself failed.
  const struct {
    const char* name;
    bool ran;
    DWORD answer;
    bool holds;
  } rows[] = {{"allowed", true, 0, true}, {"refused", true, 16, false}, {"not run", false, 2, false}};
  // The same products serve all rows, so each row also shows that the fields of the row before are
  // overwritten.
  for (const auto& row : rows) {
    RecordingRunner runner;
    runner.ran = row.ran;
    runner.answer = row.answer;
    DWORD exitCode = 99;
    EXPECT_EQ(Of(3).Check(&exitCode, runner.Get()), row.holds) << row.name;
    EXPECT_EQ(exitCode, row.answer) << row.name;
    EXPECT_EQ(Of(3).CheckDone(), row.ran) << row.name;
    EXPECT_EQ(Of(3).OfferReasons(), static_cast<int>(row.answer)) << row.name;
    EXPECT_EQ(CloudStorage().InstallDownloaded(nullptr, runner.Get()), row.holds) << row.name;
    EXPECT_EQ(Of(6).InstallTried(), row.ran) << row.name;
    EXPECT_EQ(Of(6).InstallResult(), static_cast<int>(row.answer)) << row.name;
  }
}

TEST_F(ProductCommandsTest, AMissingToolFailsWithTheSystemsErrorAsExitCode) {
  DWORD exitCode = 0;
  // With the real runner, CreateProcessW fails and LaunchProcess stores the system's error and
  // answers false. The install therefore counts as not tried, while its result still holds the
  // code.
  EXPECT_FALSE(Of(1).Install(&exitCode, kdw::offering::LaunchProcess));
  EXPECT_EQ(exitCode, ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(Of(1).InstallTried());
  EXPECT_EQ(Of(1).InstallResult(), static_cast<int>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProductCommandsTest, TheReactivationTellsTheToolWhetherTheInstalledBrowserIsTheSuitesOwn) {
  // Each row gives the brand in the two registry views, null for no value, and the code the tool
  // must be told: ZMCA when the brand that is read is ZMDA or ZMEV, ZMCB in the other rows.
  const struct {
    const char* name;
    const char16_t* brand32;
    const char16_t* brand64;
    const char16_t* told;
  } rows[] = {
      {"a suite brand in the 32-bit view", u"ZMDA", u"GGLS", u"ZMCA"},
      {"the 32-bit view decides when it reads", u"GGLS", u"ZMDA", u"ZMCB"},
      {"only the 64-bit view", nullptr, u"ZMEV", u"ZMCA"},
      {"compared with case", u"zmda", nullptr, u"ZMCB"},
      {"no brand at all", nullptr, nullptr, u"ZMCB"},
  };
  for (const auto& row : rows) {
    // The values of the row before must go from both views; otherwise a null column would still
    // find an old brand.
    for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      offeringtest::DeleteValue(HKEY_LOCAL_MACHINE, view, kClientState, u"brand");
    }
    if (row.brand32 != nullptr) {
      offeringtest::SetString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, kClientState, u"brand", row.brand32);
    }
    if (row.brand64 != nullptr) {
      offeringtest::SetString(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, kClientState, u"brand", row.brand64);
    }
    RecordingRunner runner;
    // If the command were recorded like an install or a check, this answer would leave
    // InstallTried true or OfferReasons at 5.
    runner.answer = 5;
    DWORD exitCode = 0;
    EXPECT_FALSE(Of(1).SetReactivation(&exitCode, runner.Get())) << row.name;
    EXPECT_EQ(exitCode, 5u) << row.name;
    EXPECT_EQ(runner.calls.at(0).arguments, u"-setReactivation -fromCompleteDialog -bc=" + std::u16string(row.told))
        << row.name;
    EXPECT_EQ(Of(1).BrandCodeWindows7(), row.told) << row.name;
    EXPECT_EQ(Of(1).BrandCodeWindows8(), row.told) << row.name;
    EXPECT_FALSE(Of(1).InstallTried()) << row.name << ": the exit code goes to the caller only";
    EXPECT_EQ(Of(1).OfferReasons(), -1) << row.name;
  }
}

TEST_F(ProductCommandsTest, ACloneChangesApartFromItsOriginal) {
  std::unique_ptr<Product> clone = Of(1).Clone();
  clone->SetBrandCodes(u"ZMX", u"ZMY");
  clone->SetOfferResult(kdw::offering::kMakeDefaultBrowser);
  RecordingRunner runner;
  // Install records its run in the clone's fields, so the original is checked for an untouched
  // InstallTried besides its brand code and offer result.
  clone->Install(nullptr, runner.Get());
  EXPECT_EQ(runner.calls.at(0).program, Tool()) << "the same manager's tool";
  EXPECT_EQ(Of(1).BrandCodeWindows8(), u"ZMW8");
  EXPECT_EQ(Of(1).OfferResult(), -1);
  EXPECT_FALSE(Of(1).InstallTried());
}

}  // namespace
