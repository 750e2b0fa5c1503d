/*
 * Exercises the text areas that hold the anti-spam lists and the list of sites, moving text
 * between page elements, the shield's provider and a UTF-8 file. Load and Save go through the
 * application's adapter factory, while the tests of a held file drive an adapter directly on a
 * second thread. Those tests share a manual clock with the save, so its retries are measured
 * without real delay. The journal and the file's bytes show what was written.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "fs/Files.h"
#include "htmlui/elements/BoundValues.h"
#include "htmlui/elements/ValueText.h"
#include "settings/adapters/ZmCfg_Webrep_SandmoorList.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"
#include "win32/KernelObject.h"
#include "win32/Recorders.h"

namespace {

using adaptertest::AdapterTest;

class ListAdaptersTest : public AdapterTest {
 protected:
  ListAdaptersTest() {
    // The anti-spam shield is installed.
    EXPECT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/Providers/AntiSpamShield", 1), 0u);
    Show(
        "<textarea id=white RW=\"white_list\"></textarea><textarea id=black RW=\"black_list\"></textarea>"
        "<textarea id=sites RW=\"webrep_sandmoor\"></textarea>");
  }

  DWORD Load(std::u16string_view id) {
    return htmlui::LoadBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(id), u"");
  }
  DWORD Save(std::u16string_view id) {
    return htmlui::SaveBoundValue(apptest::Services(*app_).GetValueAdapterFactory(), Find(id), u"");
  }
  // What a page confirmed saves: only the values whose setting could be read.
  DWORD Confirm(std::u16string_view id) { return htmlui::IsBoundValueSaved(Find(id)) ? Save(id) : 0; }
  void Type(std::u16string_view id, std::u16string_view text) { Find(id).set_value(json::value(text)); }
  std::u16string Shown(std::u16string_view id) const { return htmlui::ValueText(Find(id).get_value().raw()); }
  bool Has(const std::string& line) const { return Journal().find(line) != std::string::npos; }

  static std::u16string ListFileName() { return std::u16string(fsGetZemroDataPath()) + u"\\webrep\\sandmoor.list"; }
  static std::filesystem::path HostListFile() {
    std::filesystem::path host;
    // The adapter works with the Windows path and the standard library with the host path; mapping
    // one to the other makes both reach the same file.
    EXPECT_EQ(machine::MapWindowsPath(ListFileName(), host), 0u);
    return host;
  }
  static std::string ListFileBytes() {
    std::ifstream file(HostListFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  static void WriteListFile(const std::string& bytes) {
    std::filesystem::create_directories(HostListFile().parent_path());
    std::ofstream(HostListFile(), std::ios::binary) << bytes;
  }
  // Opened as another process would hold it: nobody else may write.
  static HANDLE HoldListFile() {
    // FILE_SHARE_READ without FILE_SHARE_WRITE makes an open for writing fail with
    // ERROR_SHARING_VIOLATION, which is 32, until the handle is closed.
    return CreateFileW(ListFileName().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // The clock the process waits on now.
  static crt::ManualClock& Clock() { return dynamic_cast<crt::ManualClock&>(crt::CurrentClock()); }
  // Saves the text on a thread of its own, away from the page, which belongs to this thread.
  std::future<DWORD> SaveAside(std::u16string_view text) {
    // The value is set before the thread starts, so the two threads do not work on the adapter at
    // once. The caller must then move the clock, or a save waiting on a held file does not end.
    sites_.Init(u"webrep_sandmoor", &json::value(text).raw(), nullptr, nullptr);
    return std::async(std::launch::async, [this] { return sites_.Save(); });
  }
  // Lets the clock run one step whenever the save waits, until it ends; the time that passed.
  uint64_t AdvanceWhileWaiting(const std::future<DWORD>& save) {
    crt::ManualClock& clock = Clock();
    const uint64_t start = clock.TickCount();
    // A wait of zero merely polls the future. The clock moves when a waiter is present, so time
    // the save spends working is not counted; otherwise this thread yields to let the save go on.
    while (save.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      if (clock.WaiterCount() > 0) {
        clock.Advance(100);
      } else {
        std::this_thread::yield();
      }
    }
    return clock.TickCount() - start;
  }

  ZmCfg_Webrep_SandmoorList sites_{nullptr};
};

TEST_F(ListAdaptersTest, AntiSpamListsTravelAsOneSemicolonTextOfTheirOwnKind) {
  struct Case {
    std::u16string id;
    std::string stored;
  };
  const Case cases[] = {
      {u"white", "Provider(AntiSpamShield)::SetList(2, 5, a@x.com;b@y.org;c@z.net) -> 0"},
      {u"black", "Provider(AntiSpamShield)::SetList(1, 5, a@x.com;b@y.org;c@z.net) -> 0"},
  };
  for (const Case& c : cases) {
    Type(c.id, u"a@x.com\nb@y.org\nc@z.net");
    EXPECT_EQ(Save(c.id), 0u);
    EXPECT_TRUE(Has(c.stored)) << Journal();
    // Emptying the field first proves that the text shown afterwards comes from the shield's list.
    Type(c.id, u"");
    EXPECT_EQ(Load(c.id), 0u);
    EXPECT_EQ(Shown(c.id), u"a@x.com\nb@y.org\nc@z.net");
  }
}

TEST_F(ListAdaptersTest, AnEntryHoldingASemicolonComesBackAsTwoAndAnEmptyListIsStored) {
  // Entries are joined with semicolons and not escaped, so one line holding a semicolon cannot be
  // told from two entries on the way back.
  Type(u"white", u"a@x.com;b@y.org");
  ASSERT_EQ(Save(u"white"), 0u);
  EXPECT_EQ(Load(u"white"), 0u);
  EXPECT_EQ(Shown(u"white"), u"a@x.com\nb@y.org");

  Type(u"white", u"");
  EXPECT_EQ(Save(u"white"), 0u);
  EXPECT_TRUE(Has("Provider(AntiSpamShield)::SetList(2, 5, ) -> 0")) << Journal();
}

TEST_F(ListAdaptersTest, TheShieldIsCalledUnderTheWaitCursor) {
  win32::ClearRecorders();
  Type(u"black", u"a@x.com");
  ASSERT_EQ(Save(u"black"), 0u);
  EXPECT_EQ(win32::RecordedCursors(),
            (std::vector<HCURSOR>{LoadCursorW(nullptr, IDC_WAIT), LoadCursorW(nullptr, IDC_ARROW)}));
}

TEST_F(ListAdaptersTest, WithoutTheShieldBothWaysAnswerSixKeepTheTextAndAConfirmedPageWritesNothing) {
  Type(u"white", u"kept@x.com");
  InjectFailure("GetProvider", ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Load(u"white"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Shown(u"white"), u"kept@x.com");
  // An injected failure is used up by one call, so the save needs its own.
  InjectFailure("GetProvider", ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Save(u"white"), ERROR_INVALID_HANDLE);
  // No failure is left by now, so a save would reach SetList; the failed load is what makes
  // Confirm skip it.
  EXPECT_EQ(Confirm(u"white"), 0u);
  EXPECT_FALSE(Has("SetList")) << Journal();
}

TEST_F(ListAdaptersTest, AMissingSiteFileLoadsEmptyAndSavingCreatesFolderAndFileInUtf8WithCrLf) {
  ASSERT_FALSE(std::filesystem::exists(HostListFile().parent_path()));
  // The old text must give way to an empty one: a missing file counts as an empty list, not as an
  // error.
  Type(u"sites", u"stale");
  EXPECT_EQ(Load(u"sites"), 0u);
  EXPECT_EQ(Shown(u"sites"), u"");

  Type(u"sites", u"bank.example\nm\u00fcnchen.example");
  EXPECT_EQ(Save(u"sites"), 0u);
  EXPECT_EQ(ListFileBytes(), "bank.example\r\nm\xC3\xBCnchen.example");
  Type(u"sites", u"");
  EXPECT_EQ(Load(u"sites"), 0u);
  EXPECT_EQ(Shown(u"sites"), u"bank.example\nm\u00fcnchen.example");
}

TEST_F(ListAdaptersTest, ASiteFileByteThatIsNotUtf8IsOneCharacter) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  WriteListFile(
      "a\xFF"
      "b\r\nc");
  EXPECT_EQ(Load(u"sites"), 0u);
  EXPECT_EQ(Shown(u"sites"), u"a\uFFFDb\nc");
}

TEST_F(ListAdaptersTest, AHeldSiteFileIsTriedEveryHundredMillisecondsAndGivenUpWith32) {
  WriteListFile("old");
  const HANDLE held = HoldListFile();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::future<DWORD> save = SaveAside(u"new");
  // Nineteen steps of 100 ms make 1900, the least time the save may spend before it gives up.
  EXPECT_GE(AdvanceWhileWaiting(save), 1900u);
  EXPECT_EQ(save.get(), ERROR_SHARING_VIOLATION);
  CloseHandle(held);
  EXPECT_EQ(ListFileBytes(), "old");
}

TEST_F(ListAdaptersTest, ASiteFileLetGoWhileWaitingIsWritten) {
  WriteListFile("old");
  const HANDLE held = HoldListFile();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::future<DWORD> save = SaveAside(u"new");
  // Once a waiter is there, the first attempt has already met the held file; closing the handle
  // earlier could let that attempt succeed without a retry. The clock moves after the close, so
  // the next attempt finds the file free.
  Clock().WaitForWaiters(1);
  CloseHandle(held);
  Clock().Advance(100);
  EXPECT_EQ(save.get(), 0u);
  EXPECT_EQ(ListFileBytes(), "new");
}

TEST_F(ListAdaptersTest, OtherSiteFileErrorsEndAtOnce) {
  // A plain file takes the name of the list's folder, so the folder cannot be created and the
  // error is not a sharing violation.
  std::filesystem::create_directories(HostListFile().parent_path().parent_path());
  std::ofstream(HostListFile().parent_path()) << "a file where the folder belongs";
  const uint64_t start = Clock().TickCount();
  Type(u"sites", u"new");
  EXPECT_NE(Save(u"sites"), 0u);
  // Nobody advances the clock here, so the save has to return without waiting for a retry.
  EXPECT_EQ(Clock().TickCount(), start);
}

}  // namespace
