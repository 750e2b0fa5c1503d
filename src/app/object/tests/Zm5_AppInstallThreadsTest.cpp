#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/Zm5_App.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "htmlui/commands/ParamMap.h"
#include "suite/util/UtilControl.h"

namespace {

class Zm5_AppInstallProductTest : public apptest::Zm5_AppTest {
 protected:
  Zm5_AppInstallProductTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    suite::util::SetAdmin(false);
    SetToolExitCode(0);
  }
  ~Zm5_AppInstallProductTest() override { suite::util::SetAdmin(false); }

  void SetToolExitCode(int32_t code) const {
    ASSERT_EQ(app_->Core()->SetPropertyInt(u"zemrocfg://enginesim/State/RunProcessExitCode", code), 0u);
  }
  static DWORD Install(const ParamMap& parameters) { return Zm5_App::InstallProductThread(new ParamMap(parameters)); }
  size_t Count(const std::string& text, const std::string& part) const {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }
  void WaitForTheInstallation() const {
    while (app_->ProductInstallationRunning()) {
      std::this_thread::yield();
    }
  }
};

TEST_F(Zm5_AppInstallProductTest, WithoutParametersTheThreadAnswers160AndIsFreeForTheNext) {
  EXPECT_EQ(Zm5_App::InstallProductThread(nullptr), 160u);
  EXPECT_FALSE(app_->ProductInstallationRunning());
}

TEST_F(Zm5_AppInstallProductTest, WithoutAManagerOrForAnotherNameNothingIsInstalled) {
  for (const char16_t* name : {u"chrome", u"Dropbox", u"skydrive", u""}) {
    ClearJournal();
    EXPECT_EQ(Install({{u"product", name}, {u"silentInstall", u"1"}}), 0u);
    EXPECT_FALSE(Contains(Journal(), "RunProcess(")) << Journal();
  }
  app_->SetUpOfferManager(apptest::kProgramFolder);
  ClearJournal();
  EXPECT_EQ(Install({{u"product", u"Dropbox"}, {u"silentInstall", u"1"}}), 0u);
  EXPECT_FALSE(Contains(Journal(), "RunProcess(")) << Journal();
}

TEST_F(Zm5_AppInstallProductTest, TheToolRunsThroughTheEngineForAUserWithTheBrandAndAnswersItsExitCode) {
  app_->SetUpOfferManager(apptest::kProgramFolder);
  const struct {
    ParamMap parameters;
    int32_t exitCode;
    std::vector<std::string> inJournal;
    std::vector<std::string> notInJournal;
  } rows[] = {
      {{{u"product", u"gtoolbar"}}, 5, {"/product:3 /install /brand:KWTP /brand2:KWTP"}, {"LaunchChrome(", "Dropbox"}},
      {{{u"product", u"gtoolbar"}, {u"brandCode", u"AB12cd"}}, 0, {"/brand:AB12cd /brand2:AB12cd"}, {}},
      // Anything but 1 to 16 letters or digits would go onto the tool's command line as it is.
      {{{u"product", u"gtoolbar"}, {u"brandCode", u"A /x"}}, 0, {"/brand:KWTP"}, {"/x"}},
      {{{u"product", u"gtoolbar"}, {u"brandCode", u"ABCDEFGHIJKLMNOPQ"}}, 0, {"/brand:KWTP"}, {}},
      {{{u"product", u"dropbox"}}, 7, {"/product:6 /install", "UpdateDropboxOffer(1)"}, {"LaunchChrome("}},
      {{{u"product", u"chrome"}, {u"makeDefaultBrowser", u"1"}},
       0,
       {"/product:1 /install", "/default:2", "LaunchChrome(1"},
       {}},
      {{{u"product", u"chrome"}, {u"makeDefaultBrowser", u"2"}}, 0, {"/product:1 /install"}, {"/default:2"}},
      {{{u"product", u"chrome-reactivate"}}, 3, {"/product:1 /reactivate", "LaunchChrome(1"}, {"/install"}},
  };
  for (const auto& row : rows) {
    SetToolExitCode(row.exitCode);
    ClearJournal();
    ParamMap parameters = row.parameters;
    parameters.Set(u"silentInstall", u"1");
    EXPECT_EQ(Install(parameters), static_cast<DWORD>(row.exitCode)) << Journal();
    const std::string journal = Journal();
    EXPECT_TRUE(Contains(journal, "RunProcess(4, \"")) << journal;
    for (const std::string& part : row.inJournal) {
      EXPECT_TRUE(Contains(journal, part)) << part << "\n" << journal;
    }
    for (const std::string& part : row.notInJournal) {
      EXPECT_FALSE(Contains(journal, part)) << part << "\n" << journal;
    }
  }
}

TEST_F(Zm5_AppInstallProductTest, TheBrandGivenToOneInstallationStaysOutOfTheOfferChecks) {
  app_->SetUpOfferManager(apptest::kProgramFolder);
  EXPECT_EQ(Install({{u"product", u"gtoolbar"}, {u"brandCode", u"PARTNER"}, {u"silentInstall", u"1"}}), 0u);
  ClearJournal();
  DWORD reason = 0;
  app_->ShouldDisplayOfferForProduct(u"gtoolbar", reason);
  EXPECT_FALSE(Contains(Journal(), "PARTNER")) << Journal();
}

TEST_F(Zm5_AppInstallProductTest, OneInstallationRunsAtATimeAndItsEndFreesTheNextStart) {
  app_->SetUpOfferManager(apptest::kProgramFolder);
  const ParamMap parameters{{u"product", u"dropbox"}, {u"silentInstall", u"1"}};
  ClearJournal();
  ASSERT_TRUE(app_->StartProductInstallation(parameters));
  WaitForTheInstallation();
  ASSERT_TRUE(app_->StartProductInstallation(parameters));
  WaitForTheInstallation();
  EXPECT_EQ(Count(Journal(), "UpdateDropboxOffer(1)"), 2u) << Journal();
}

}  // namespace
