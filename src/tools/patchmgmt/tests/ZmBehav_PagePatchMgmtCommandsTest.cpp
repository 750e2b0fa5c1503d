// The software updater page's verbs and product actions against the simulated software-health service and engine:
// what the service is told, the settings written, the shell's start of a product's own updater, and the lines of
// the click-stream journal.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PageWithServiceTest.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "shell/Shell.h"
#include "win32/WindowStyles.h"

namespace patchmgmt {
namespace {

using testing::kServiceJournal;
using testing::kUpdater;
using testing::ReadFile;
using ZmBehav_PagePatchMgmtCommandsTest = testing::PageWithServiceTest;

// The verb comes after the behaviour's name in the command. A command that ends at the name has no
// verb and is left for others, while a known verb counts as taken even when it has nothing to act
// on: `install` names no product here and no client is connected.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, OnlyTheBehavioursOwnVerbsAreTaken) {
  EXPECT_FALSE(Verb(u"Install")) << "verbs compare with their letter case";
  EXPECT_FALSE(Verb(u"reset"));
  ZmHtm_Command twoItems(u"behavior:ZmBehav_PagePatchMgmt");
  EXPECT_FALSE(page_.OnHtmCommand(twoItems));
  EXPECT_TRUE(Verb(u"install")) << "taken, though it has nothing to do";
}

// The product is named by its id, p12, but the click-stream line ends with its .SPMDBID, 12. The
// leading 6 sets this line apart from the 7 of `updateall` and the 2 and 8 that UpdateProduct
// writes.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, TheToastersInstallNeedsAClientAndAProductAndIsJournaled) {
  EXPECT_TRUE(Verb(u"install:p12"));
  Service("journal-count 0 SendProductMessage");
  EXPECT_EQ(Clickstream(), "") << "no client: nothing, no line";

  Connect();
  Product("p12", {{"STATUS", "READYTOINSTALL"}, {".SPMDBID", "12"}});
  // The bare verb names no product. The count of 1 after both verbs shows that it sent nothing.
  EXPECT_TRUE(Verb(u"install"));
  EXPECT_TRUE(Verb(u"install:p12"));
  Journaled("SendProductMessage(p12, Install) -> 0");
  Service("journal-count 1 SendProductMessage");
  EXPECT_EQ(Clickstream(), "6;1700000000;12\r\n");
}

// `update_product` looks a product up by its .SPMDBID, not by its id: 12 finds p12, while 99 and a
// missing number find nothing. The verb is taken in all three cases.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, AnUnknownDatabaseIdUpdatesNothing) {
  Connect();
  Product("p12", {{"STATUS", "READYTOINSTALL"}, {".SPMDBID", "12"}});
  EXPECT_TRUE(Verb(u"update_product:99"));
  EXPECT_TRUE(Verb(u"update_product"));
  Service("journal-count 0 SendProductMessage");
  EXPECT_TRUE(Verb(u"update_product:12"));
  Journaled("SendProductMessage(p12, Install) -> 0");
  EXPECT_EQ(Clickstream(), "") << "the page's own update is not a click";
}

// A toggle asks for the password of area 406, writes the opposite of the stored value, broadcasts
// and sends a Rescan with an empty product id. Starting from 0, two toggles give 1 and then 0,
// with two broadcasts and two rescans.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, AutoUpdateTogglesBehindThePasswordAndTellsEveryPage) {
  Connect();
  EXPECT_EQ(engine_.Core().SetPropertyInt(settings_keys::kSoftwareHealthAutoUpdate, 0), 0u);
  EXPECT_TRUE(Verb(u"toggleautoupdate"));
  EXPECT_EQ(Setting(settings_keys::kSoftwareHealthAutoUpdate), 1);
  EXPECT_TRUE(Verb(u"toggleautoupdate"));
  EXPECT_EQ(Setting(settings_keys::kSoftwareHealthAutoUpdate), 0);
  EXPECT_EQ(host_.Broadcasts(), (std::vector<int>{31, 31}));
  EXPECT_EQ(host_.passwordAreas, (std::vector<UINT>{406, 406}));
  Service("journal-count 2 SendProductMessage(, Rescan) -> 0");

  // The engine's journal is emptied first, so a SetPropertyInt found in it could come only from
  // the refused toggle. The broadcasts and rescans are not reset and must stay at 2.
  host_.passwordPasses = false;
  engine_.ClearJournal();
  EXPECT_TRUE(Verb(u"toggleautoupdate"));
  EXPECT_EQ(Setting(settings_keys::kSoftwareHealthAutoUpdate), 0);
  EXPECT_EQ(engine_.Journal().find("SetPropertyInt"), std::string::npos);
  EXPECT_EQ(host_.Broadcasts().size(), 2u) << "refused: nothing";
  Service("journal-count 2 SendProductMessage(, Rescan) -> 0");

  // The gate still refuses here, so the setting can become 1 only if the verb does not ask. The
  // third recorded area is from the refused toggle above.
  EXPECT_TRUE(Verb(u"enableautoupdate"));
  EXPECT_EQ(Setting(settings_keys::kSoftwareHealthAutoUpdate), 1);
  EXPECT_EQ(host_.passwordAreas.size(), 3u) << "setting it needs no password";
  EXPECT_EQ(host_.Broadcasts().size(), 3u);
}

// Turning the download off sends Cancel and then Rescan, both with an empty product id. Turning it
// on again sends no further Cancel.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, AutoDownloadOffCancelsBeforeItRescans) {
  Connect();
  EXPECT_TRUE(Verb(u"disableautodownload"));
  EXPECT_EQ(Setting(settings_keys::kSoftwareHealthAutoDownload), 0);
  Journaled("SendProductMessage(, Rescan) -> 0");
  // A count cannot show the order of two messages, so the lines are taken from the service's
  // journal as they were written. The Rescan, the later of the two, is checked for first, so the
  // file is read once it is there.
  std::istringstream lines(ReadFile(kServiceJournal));
  std::string messages;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("SendProductMessage")) {
      messages += line + "\n";
    }
  }
  EXPECT_EQ(messages, "SendProductMessage(, Cancel) -> 0\nSendProductMessage(, Rescan) -> 0\n");
  EXPECT_TRUE(Verb(u"enableautodownload"));
  EXPECT_EQ(Setting(settings_keys::kSoftwareHealthAutoDownload), 1);
  Service("journal-count 1 SendProductMessage(, Cancel)");
}

// The setting has to follow the user's choice even when the state query fails. The fault is armed
// again before the second verb because it hits one call only.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, StartAndStopWriteEnabledWhateverTheServiceAnswers) {
  Service("fault-next SoftHealth_State 1726");
  EXPECT_TRUE(Verb(u"stop"));
  EXPECT_EQ(Setting(settings_keys::kSoftwareHealthEnabled), 0);
  Service("fault-next SoftHealth_State 1726");
  EXPECT_TRUE(Verb(u"start"));
  EXPECT_EQ(Setting(settings_keys::kSoftwareHealthEnabled), 1);
  // With the state query answering 4, `start` goes on to call the service's start as well.
  Service("state 4");
  EXPECT_TRUE(Verb(u"start"));
  Journaled("SoftHealth_Start() -> 0");
}

// No product is added, and the Install message with an empty product id is sent all the same. The
// line has nothing after its last semicolon because the click belongs to no single product.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, UpdateAllIsJournaledEvenWhenNothingInstalls) {
  EXPECT_TRUE(Verb(u"updateall"));
  EXPECT_EQ(Clickstream(), "") << "no client";
  Connect();
  EXPECT_TRUE(Verb(u"updateall"));
  Journaled("SendProductMessage(, Install) -> 0");
  EXPECT_EQ(Clickstream(), "7;1700000000;\r\n");
  Service("fault-next SendProductMessage 1726");
  EXPECT_TRUE(Verb(u"updateall")) << "a refused message is no failure of the command";
}

// No client is connected, so the toaster needs no service. It is counted without a wait, so it
// must have been requested by the time the verb returns.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, ToasterOneShowsTheUpdateToasterAtOnce) {
  EXPECT_TRUE(Verb(u"toaster1"));
  ASSERT_EQ(host_.Toasters().size(), 1u);
  EXPECT_EQ(host_.Toasters()[0].ownerId, 919658543);
}

struct UpdateCase {
  const char* what;
  std::string status;
  std::string userFix;
  std::string userFixArguments;
  // What the shell was asked to open, "file|parameters", or empty for nothing.
  std::u16string opened;
  // True when the service must get exactly one Install message for the product; otherwise it must
  // get none.
  bool installs;
  // What the update adds to the click-stream journal. A user fix is written with its command even
  // when that command is not started; an up-to-date or downloading product adds nothing.
  std::string journal;
  // A part of the UI log's new lines; empty when none may come.
  std::string logged;
};

// UPDATEAVALIABLE hands the product's USERFIX to the shell, while READYTOINSTALL and
// WAITFORAUTOINSTALL send an Install message to the service. The rows of the first kind also set
// which commands are started: an existing program or an https address is, but a relative path, a
// missing file, an ftp address or a folder is logged as not started.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, AProductIsUpdatedByItsStatus) {
  InstallUpdater();
  const std::string updater = crt::Utf16ToUtf8(kUpdater);
  const UpdateCase cases[] = {
      {"its own updater with arguments", "UPDATEAVALIABLE", updater, "/quiet /product 7",
       std::u16string(kUpdater) + u"|/quiet /product 7", false, "2;1700000000;7;" + updater + "\r\n", ""},
      {"its own updater without arguments", "UPDATEAVALIABLE", updater, "", std::u16string(kUpdater) + u"|", false,
       "2;1700000000;7;" + updater + "\r\n", ""},
      {"a web address", "UPDATEAVALIABLE", "https://updates.example/viewer", "", u"https://updates.example/viewer|",
       false, "2;1700000000;7;https://updates.example/viewer\r\n", ""},
      {"a relative path", "UPDATEAVALIABLE", "update.exe", "", u"", false, "2;1700000000;7;update.exe\r\n",
       "Update command update.exe not started"},
      {"a missing program", "UPDATEAVALIABLE", "C:\\missing\\update.exe", "", u"", false,
       "2;1700000000;7;C:\\missing\\update.exe\r\n", "Update command C:\\missing\\update.exe not started"},
      {"another scheme", "UPDATEAVALIABLE", "ftp://updates.example/viewer", "", u"", false,
       "2;1700000000;7;ftp://updates.example/viewer\r\n", "not started"},
      {"a folder", "UPDATEAVALIABLE", "C:\\Program Files", "", u"", false, "2;1700000000;7;C:\\Program Files\r\n",
       "not started"},
      {"ready to install", "READYTOINSTALL", "", "", u"", true, "8;1700000000;7\r\n", ""},
      {"waiting for the automatic install", "WAITFORAUTOINSTALL", "", "", u"", true, "8;1700000000;7\r\n", ""},
      {"up to date", "UPTODATE", "", "", u"", false, "", ""},
      {"downloading", "DOWNLOADING", "", "", u"", false, "", ""},
  };
  Connect();
  int product = 0;
  for (const UpdateCase& row : cases) {
    // A fresh id for each row, p1 to p11, keeps the messages of earlier rows out of the count
    // below.
    const std::string id = "p" + std::to_string(++product);
    Product(
        id,
        {{".SPMDBID", "7"}, {"STATUS", row.status}, {"USERFIX", row.userFix}, {"USERFIXARGS", row.userFixArguments}});
    shell::ClearRecordedShellExecutes();
    // The journal and the log grow through all rows, so their state before the update is kept and
    // only what follows it is compared.
    const std::string journalBefore = Clickstream();
    const size_t logBefore = UiLog().size();
    page_.UpdateProduct(id, true);
    const std::vector<shell::ShellExecuteCall> calls = shell::RecordedShellExecutes();
    std::u16string opened;
    // All calls are joined, so a second start would show up as a mismatch with the one expected.
    for (const shell::ShellExecuteCall& call : calls) {
      opened += call.file + u"|" + call.parameters;
    }
    EXPECT_EQ(opened, row.opened) << row.what;
    if (calls.size() == 1) {
      EXPECT_EQ(calls[0].verb, u"open") << row.what;
      EXPECT_EQ(calls[0].show, SW_SHOW) << row.what;
      EXPECT_EQ(calls[0].owner, host_.mainWindow) << row.what;
    }
    if (row.installs) {
      Journaled("SendProductMessage(" + id + ", Install) -> 0");
    }
    // The comma ends the id, so that p1 does not also match p10 and p11.
    Service("journal-count " + std::to_string(row.installs ? 1 : 0) + " SendProductMessage(" + id + ",");
    EXPECT_EQ(Clickstream().substr(journalBefore.size()), row.journal) << row.what;
    const std::string logged = UiLog().substr(logBefore);
    if (row.logged.empty()) {
      EXPECT_EQ(logged, "") << row.what;
    } else {
      EXPECT_NE(logged.find(row.logged), std::string::npos) << row.what << ": " << logged;
    }
  }
  // A command that could not be started is logged, without a message box.
  EXPECT_TRUE(host_.Messages().empty());
}

// The wizard needs both FLAGS.SHOWWIZARD and the status READYTOINSTALL; `plain` has the flag but
// waits for the automatic install. The single journal line, for 5, also shows that UpdateProduct
// writes none when its second argument is false.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, AProductThatAsksForItsWizardOpensTheDialogAndInstallsAtOnce) {
  LoadCommonModule();
  Connect();
  Product("wizard", {{"STATUS", "READYTOINSTALL"}, {"FLAGS.SHOWWIZARD", "true"}, {".SPMDBID", "5"}});
  Product("plain", {{"STATUS", "WAITFORAUTOINSTALL"}, {"FLAGS.SHOWWIZARD", "true"}, {".SPMDBID", "6"}});
  page_.UpdateProduct("plain", false);
  EXPECT_FALSE(page_.IsUpdateDialogOpen()) << "only a product ready to install shows its wizard";
  page_.UpdateProduct("wizard", true);
  EXPECT_TRUE(page_.IsUpdateDialogOpen());
  Journaled("SendProductMessage(wizard, Install) -> 0");
  EXPECT_EQ(Clickstream(), "8;1700000000;5\r\n");
}

// A failed Install message and a failed property query end in the same error box, text 61257. The
// fault is armed right before the call it is meant for, as the next matching call takes it.
TEST_F(ZmBehav_PagePatchMgmtCommandsTest, AFailingServiceCallTellsTheUserTheUpdateFailed) {
  page_.UpdateProduct("p", true);
  EXPECT_TRUE(host_.Messages().empty()) << "without a client nothing happens";
  Connect();
  Product("p", {{"STATUS", "READYTOINSTALL"}});
  // The page reads the changed product on the service's notification; that reading must not take the faults.
  host_.WaitForBroadcasts(1);
  Service("fault-next SendProductMessage 1726");
  page_.UpdateProduct("p", true);
  EXPECT_EQ(host_.Messages(), std::vector<int>{61257});
  EXPECT_EQ(host_.messageTypes, std::vector<UINT>{MB_ICONERROR});
  Service("fault-next QueryProductProperty 1726");
  page_.UpdateProduct("p", true);
  EXPECT_EQ(host_.Messages(), (std::vector<int>{61257, 61257}));
}

}  // namespace
}  // namespace patchmgmt
