#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/object/Zm5_App.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

class Zm5_AppUpdateTest : public apptest::Zm5_AppTest {
 protected:
  Zm5_AppUpdateTest() { EXPECT_TRUE(app_->ConnectEngine()); }

  void Run(const std::u16string& text) {
    ZmHtm_Command command(text);
    EXPECT_TRUE(app_->runCommand(command));
  }
  void SetState(const std::u16string& key, const std::u16string& value) const {
    ASSERT_EQ(app_->Core()->SetPropertyString((u"zemrocfg://enginesim/State/" + key).c_str(), value.c_str()), 0u);
  }
  bool Journaled(const std::string& part) const { return Contains(Journal(), part); }
  // A worker task has run once its call is in the journal.
  void WaitForJournal(const std::string& part) const {
    while (!Journaled(part)) {
      std::this_thread::yield();
    }
  }
};

struct UpdateRow {
  const char* what;
  const char16_t* programSession;
  const char* injected;
  bool started;
};

TEST_F(Zm5_AppUpdateTest, TheProgramUpdateStartsOnlyWhenItIsNotRunningAndItsIdReads) {
  const UpdateRow rows[] = {
      {"no update runs", u"0;0;0;0;0;", nullptr, true},
      {"the program update runs", u"1;1;3;0;0;Downloading", nullptr, false},
      {"the id does not read", u"0;0;0;0;0;", "GetProgramUpdateId", false},
  };
  for (const UpdateRow& row : rows) {
    SCOPED_TRACE(row.what);
    SetState(u"ProgramUpdateSession", row.programSession);
    ClearJournal();
    if (row.injected != nullptr) {
      // The first read is the update query's own.
      InjectFailure(row.injected, 5);
      InjectFailure(row.injected, 5);
    }
    Run(u"app:update_program");
    EXPECT_EQ(Journaled("StartUpdate("), row.started) << Journal();
  }
}

TEST_F(Zm5_AppUpdateTest, TheProgramUpdateKeepsTheQuerysAnswer) {
  SetState(u"DefinitionsUpdateSession", u"1;1;2;0;0;Downloading");
  Run(u"app:update_program");
  EXPECT_EQ(app_->UpdateStatus()->LastReportedKind(), UpdateStatusQuery::kDefinitions);
  EXPECT_TRUE(Journaled("StartUpdate({5e1f0c2a-0002-4000-8000-000000000002}, 0)")) << "the definitions do not stop it";
}

TEST_F(Zm5_AppUpdateTest, WithoutAnOfferIdTheUpdateStartsAtOnceWithoutADialog) {
  ClearJournal();
  Run(u"app:update_program_or_show_intersititial");
  EXPECT_TRUE(Journaled("GetProgramUpdateOfferId() -> "));
  EXPECT_TRUE(Journaled("StartUpdate("));
  EXPECT_EQ(QueuedPopups(), 0u);
}

TEST_F(Zm5_AppUpdateTest, AnInterstitialThatWasNotShownLetsTheUpdateStart) {
  ASSERT_EQ(app_->Core()->SetPropertyInt(u"zemrocfg://enginesim/State/ProgramUpdateOfferId", 77), 0u);
  ClearJournal();
  // Before the tray gives the popup manager its host, a request only waits in the queue.
  Run(u"app:update_program_or_show_intersititial");
  EXPECT_EQ(QueuedPopups(), 1u);
  EXPECT_TRUE(Journaled("StartUpdate("));
}

TEST_F(Zm5_AppUpdateTest, ALanguageIdThatIsNoPositiveNumberInstallsNothing) {
  for (const char16_t* text : {u"app:install_language", u"app:install_language:0", u"app:install_language:abc",
                               u"app:install_language:12x", u"app:install_language:70000"}) {
    ClearJournal();
    Run(text);
    EXPECT_FALSE(Journaled("Languages/Engine")) << std::u16string(text).size();
  }
}

TEST_F(Zm5_AppUpdateTest, TheDropboxOfferIsUpdatedOnAWorker) {
  ClearJournal();
  Run(u"app:install_dropbox");
  WaitForJournal("UpdateDropboxOffer(1)");
}

TEST_F(Zm5_AppUpdateTest, AnInstallerFromAnAddressNeedsTheAddressAndASilentOneRunsOnAWorker) {
  ClearJournal();
  Run(u"app:install_from_url(hash=00,silent=1)");
  EXPECT_FALSE(Journaled("DownloadFile("));
  Run(u"app:install_from_url(url=https://example.com/setup.exe,silent=1)");
  WaitForJournal("DownloadFile(https://example.com/setup.exe");
}

}  // namespace
