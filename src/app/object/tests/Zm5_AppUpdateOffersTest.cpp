/*
 * Checks how the application decides whether to show a partner's offer: a product name is matched,
 * the offer tool runs, and its exit code becomes the answer and the reason. SetUp has to name the
 * tool's folder before a product can be asked about. For an ordinary user the engine runs the
 * tool, which leaves a RunProcess call in the journal; for an administrator the application starts
 * it directly and the journal has no such call. The administrator flag outlives a single test, so
 * the fixture resets it before and after.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/object/OfferProductId.h"
#include "app/object/PartnerOffers.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/OfferToolTesting.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "fs/KnownFolders.h"
#include "machine/WindowsPath.h"
#include "suite/util/UtilControl.h"

namespace {

TEST(OfferProductIdTest, OnlyTheFourNamesAreOfferProducts) {
  const struct {
    const char16_t* name;
    bool known;
    int id;
    bool reactivation;
  } rows[] = {
      {u"chrome", true, 1, false},  {u"chrome-reactivate", true, 1, true}, {u"gtoolbar", true, 3, false},
      {u"dropbox", true, 6, false}, {u"Dropbox", false, 0, false},         {u"chrome ", false, 0, false},
      {u"", false, 0, false},       {u"skydrive", false, 0, false},
  };
  for (const auto& row : rows) {
    // The outputs start at values no failing row expects, which proves that an unknown name resets
    // them too: "chrome " with its trailing space must turn 99 and true into 0 and false.
    int id = 99;
    bool reactivation = true;
    EXPECT_EQ(GetOfferProductId(row.name, id, reactivation), row.known) << std::u16string(row.name).size();
    EXPECT_EQ(id, row.id);
    EXPECT_EQ(reactivation, row.reactivation);
  }
}

class Zm5_AppOffersTest : public apptest::Zm5_AppTest {
 protected:
  Zm5_AppOffersTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    suite::util::SetAdmin(false);
  }
  ~Zm5_AppOffersTest() override { suite::util::SetAdmin(false); }

  void MakeUserChromeFolder() const {
    WCHAR folder[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder), S_OK);
    std::filesystem::path host;
    // The folder is found through the local application data path and then mapped to the host, so
    // it lies where a lookup by the Windows path will find it.
    ASSERT_EQ(machine::MapWindowsPath(std::u16string(folder) + u"\\Google\\Chrome", host), 0u);
    std::filesystem::create_directories(host);
  }
  void SetToolExitCode(int32_t code) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://enginesim/State/RunProcessExitCode", code),
              0u);
  }
};

TEST_F(Zm5_AppOffersTest, WithoutAManagerNoOfferIsShown) {
  // The preset 7 must survive: before SetUp the question is refused without touching the reason.
  DWORD reason = 7;
  EXPECT_FALSE(app_->Offers().ShouldDisplayOfferForProduct(u"chrome", reason));
  EXPECT_EQ(reason, 7u);
}

TEST_F(Zm5_AppOffersTest, TheCheckRunsThroughTheEngineForAUserAndAnswersFromItsExitCode) {
  app_->Offers().SetUp(apptest::kSetupFolder);
  apptest::InstallOfferTool();
  const struct {
    const char16_t* name;
    int32_t exitCode;
    bool shown;
  } rows[] = {{u"chrome", 0, true}, {u"gtoolbar", 16, false}, {u"chrome-reactivate", 0, true}, {u"dropbox", 3, false}};
  // Here an exit code of 0 shows the offer and the others refuse it: gtoolbar with 16 gives false
  // and reason 16. Clearing the journal in each round ties the RunProcess call to the current row.
  for (const auto& row : rows) {
    SetToolExitCode(row.exitCode);
    ClearJournal();
    DWORD reason = 99;
    EXPECT_EQ(app_->Offers().ShouldDisplayOfferForProduct(row.name, reason), row.shown);
    EXPECT_EQ(reason, static_cast<DWORD>(row.exitCode));
    EXPECT_TRUE(Contains(Journal(), "RunProcess(4, -")) << Journal();
  }
  // Names are compared with case, so this one is refused although "dropbox" is known.
  DWORD reason = 0;
  EXPECT_FALSE(app_->Offers().ShouldDisplayOfferForProduct(u"Dropbox", reason));
}

TEST_F(Zm5_AppOffersTest, AUsersCommandHasTheEngineRunTheToolWithItsArgumentsAndAnswerItsExitCode) {
  app_->Offers().SetUp(apptest::kSetupFolder);
  DWORD reason = 0;
  EXPECT_FALSE(app_->Offers().ShouldDisplayOfferForProduct(u"gtoolbar", reason)) << "no tool installed";
  // The engine's failure to find the tool is passed on as the reason, the same 2 that the journal
  // shows.
  EXPECT_EQ(reason, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Contains(Journal(), "RunProcess(4, -checkGToolbar -fromCompleteDialog) -> 2")) << Journal();
  apptest::InstallOfferTool();
  // Two exit codes are set to tell them apart: 0 for tool runs in general and 16 for the toolbar
  // check. The journal's "-> 0" is the result of the engine's call, while the reason carries the
  // tool's 16; dropbox has no code of its own and gets the general 0.
  SetToolExitCode(0);
  ASSERT_EQ(
      apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://enginesim/State/OfferToolCheckGToolbarExitCode", 16),
      0u);
  ClearJournal();
  EXPECT_FALSE(app_->Offers().ShouldDisplayOfferForProduct(u"gtoolbar", reason));
  EXPECT_EQ(reason, 16u) << "the tool's own exit code";
  EXPECT_TRUE(Contains(Journal(), "RunProcess(4, -checkGToolbar -fromCompleteDialog) -> 0")) << Journal();
  EXPECT_TRUE(app_->Offers().ShouldDisplayOfferForProduct(u"dropbox", reason)) << "another word, the engine's default";
  EXPECT_EQ(reason, 0u);
}

TEST_F(Zm5_AppOffersTest, AnAdministratorsCommandStartsTheToolItselfWithTheSameArguments) {
  app_->Offers().SetUp(apptest::kSetupFolder);
  apptest::InstallOfferTool();
  suite::util::SetAdmin(true);
  ASSERT_EQ(
      apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://enginesim/State/OfferToolCheckDropboxExitCode", 5),
      0u);
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString(u"zemrocfg://enginesim/State/OfferToolCheckDropboxOffers",
                                                              u"OfferType=6;ProductChecked=1"),
            0u);
  // The engine hands the tool its script when it runs it once for a user.
  DWORD reason = 0;
  // The first run goes through the engine as a user, which gives the tool the exit code 5 and the
  // offers set above; the administrator's run below relies on that.
  suite::util::SetAdmin(false);
  EXPECT_FALSE(app_->Offers().ShouldDisplayOfferForProduct(u"dropbox", reason));
  EXPECT_EQ(reason, 5u);
  std::filesystem::path offers;
  ASSERT_EQ(machine::MapWindowsPath(std::u16string(apptest::kSetupFolder) + u"\\Offers.ini", offers), 0u);
  // Removing the file the first run wrote makes its return proof that the tool ran a second time.
  std::filesystem::remove(offers);
  suite::util::SetAdmin(true);
  ClearJournal();
  EXPECT_FALSE(app_->Offers().ShouldDisplayOfferForProduct(u"dropbox", reason));
  EXPECT_EQ(reason, 5u);
  // Without this check the file could also have come from a run through the engine.
  EXPECT_FALSE(Contains(Journal(), "RunProcess(")) << Journal();
  EXPECT_TRUE(std::filesystem::exists(offers)) << "the tool ran and wrote its state";
}

TEST_F(Zm5_AppOffersTest, AUserWithTheBrowsersFolderGetsNoOfferAndTheToolDoesNotRun) {
  app_->Offers().SetUp(apptest::kProgramFolder);
  EXPECT_TRUE(app_->Offers().ShouldShowChromeOffer()) << "no browser folder yet";
  MakeUserChromeFolder();
  // The first question may have been journalled, so the journal is emptied to show that the
  // existing folder alone settles the second one.
  ClearJournal();
  EXPECT_FALSE(app_->Offers().ShouldShowChromeOffer());
  EXPECT_FALSE(Contains(Journal(), "RunProcess(")) << Journal();
}

TEST_F(Zm5_AppOffersTest, AnAdministratorAsksTheToolAndReasonSixteenStillShowsTheOffer) {
  // The tool is looked for in the folder given here, which is why it is later copied to
  // HostProgramFolder().
  app_->Offers().SetUp(apptest::kProgramFolder);
  suite::util::SetAdmin(true);
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://zemro5/Common/ShowRecommendationFeatures", 0),
            0u);
  EXPECT_FALSE(app_->Offers().ShouldShowChromeOffer()) << "recommendations off";
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://zemro5/Common/ShowRecommendationFeatures", 1),
            0u);
  EXPECT_FALSE(app_->Offers().ShouldShowChromeOffer()) << "without the offer tool the check cannot run";
  std::filesystem::copy_file(ZM_OFFER_TOOL_STAND_IN, HostProgramFolder() / "kdwOfferTool.exe");
  const struct {
    const char* exitCode;
    bool shown;
  } rows[] = {{"0", true}, {"16", true}, {"5", false}};
  // Exit code 16 shows this offer, unlike in ShouldDisplayOfferForProduct, where the same code
  // refuses it; 5 refuses it in both.
  for (const auto& row : rows) {
    // The temporary stream closes at the end of this statement, so the exit code is on disk before
    // the tool starts.
    std::ofstream(HostProgramFolder() / "installer-stand-in.txt") << row.exitCode;
    ClearJournal();
    EXPECT_EQ(app_->Offers().ShouldShowChromeOffer(), row.shown) << row.exitCode;
    EXPECT_FALSE(Contains(Journal(), "RunProcess(")) << "run directly";
  }
}

}  // namespace
