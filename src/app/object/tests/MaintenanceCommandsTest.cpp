// The maintenance commands on the running application over the simulated engine: what they ask the user, what they
// ask of the engine (its journal), what they count and stamp, and which dialogs they run.

#include "app/object/MaintenanceCommands.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/TaskPool.h"
#include "app/base/runtime/UiStats.h"
#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/base/testing/ContextApp.h"
#include "app/object/AppCommands.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ForwardingCore.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "comctl/CommDlg.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "fs/Profile.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "machine/WindowsPath.h"
#include "mfc/DialogInitHook.h"
#include "notify/core/TrayCopyData.h"
#include "registry/Registry.h"
#include "settings/imex/ZmDlg_ImexSettings.h"
#include "suite/common/Base64.h"

namespace {

using htmlayout::dom::element;

// What the framework's file dialog adds to every caller's flags.
constexpr DWORD kFrameworkFlags = OFN_EXPLORER | OFN_ENABLESIZING;

// The application's own dispatch of a command text.
void RunOn(ZmAppContext& context, std::u16string_view text) {
  ZmHtm_Command command(text, nullptr);
  const std::u16string* word = command.GetVerb();
  // Assertions in this helper end the helper, so the test goes on with a failure noted; they also
  // keep a null pointer from being used below.
  ASSERT_NE(word, nullptr);
  const app::AppCommandRow* found = app::FindAppCommand(app::AppCommands(), *word);
  ASSERT_NE(found, nullptr);
  ASSERT_NE(found->Handler(), nullptr);
  found->Handler()(context, command);
}

struct RebootQuestion {
  bool force = false;
  int32_t callerFlags = 0;
  bool repeat = false;
  bool operator==(const RebootQuestion&) const = default;
};

// Takes the place of the application's reboot question: it notes the three arguments and reports
// true without restarting anything.
class RecordingContext final : public apptest::ContextApp {
 public:
  bool RebootIfAsked(bool force, int32_t callerFlags, bool repeat) override {
    questions.push_back({force, callerFlags, repeat});
    return true;
  }
  std::vector<RebootQuestion> questions;
};

// A recording application, with the HTML engine it loads, over the simulated engine's interfaces or over none.
class ContextTest : public apptest::SimulatedEngineTest {
 protected:
  ContextTest() {
    // The engine library is installed before LoadEngineInterfaces looks for it in the program
    // folder.
    Install(ZM_DATA_LIBRARY);
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(apptest::kProgramFolder, host), 0u);
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, host / "HTMLayout.dll");
    EXPECT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    // The list of recorded calls outlives a test, so it is emptied on both sides of each.
    suite::util::ResetUtil();
  }
  ~ContextTest() override { suite::util::ResetUtil(); }

  Zm5_EngineInterfaces engine_;
};

TEST_F(ContextTest, RestartingNowRestartsAtOnceElseTheReasonAndRepeatGoToTheRebootQuestion) {
  struct Row {
    const char16_t* command;
    bool atOnce;
    RebootQuestion question;
  };
  // Only now=1 restarts at once, whatever reason is given; now=2 is treated like no argument. The
  // reason is matched with its capitals: BcSandbox gives 4, while bcsandbox falls to 16 like no
  // reason at all. BcAll's 15 contains the bits 1, 2 and 4 of the other three. The repeat flag is
  // set by 1 alone, so 0 and yes both leave it false.
  const Row rows[] = {
      {u"app:restart_computer(now=1)", true, {}},
      {u"app:restart_computer:BcSetup:1(now=1)", true, {}},
      {u"app:restart_computer(now=2)", false, {true, 16, false}},
      {u"app:restart_computer", false, {true, 16, false}},
      {u"app:restart_computer:BcSandbox:1", false, {true, 4, true}},
      {u"app:restart_computer:bcsandbox", false, {true, 16, false}},
      {u"app:restart_computer:BcAll:0", false, {true, 15, false}},
      {u"app:restart_computer:BcSetup:yes", false, {true, 1, false}},
      {u"app:restart_computer:BcFirewall:1", false, {true, 2, true}},
      {u"app:restart_computer:Unspecified:1", false, {true, 16, true}},
  };
  for (const Row& row : rows) {
    suite::util::ResetUtil();
    RecordingContext context;
    RunOn(context, row.command);
    const std::string what = crt::Utf16ToUtf8(row.command);
    EXPECT_EQ(suite::util::RecordedUtilCalls(),
              row.atOnce ? std::vector<std::string>{"RebootSystem(2) -> 0"} : std::vector<std::string>{})
        << what;
    EXPECT_EQ(context.questions, row.atOnce ? std::vector<RebootQuestion>{} : std::vector<RebootQuestion>{row.question})
        << what;
  }
  suite::util::ResetUtil();
}

// Runs the uninstaller only once the test lets it, and tells on which thread it ran.
class HeldUninstaller final : public apptest::ForwardingCore {
 public:
  using ForwardingCore::ForwardingCore;
  DWORD RunUninstall() override {
    // Blocks until the test releases it, so a command that ran the uninstaller on the caller's
    // thread would hang here instead of passing.
    released.wait();
    running = true;
    // Set last, because the waiting test goes on as soon as the value is there.
    thread.set_value(std::this_thread::get_id());
    return ERROR_SUCCESS;
  }
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> running = false;
  std::promise<std::thread::id> thread;
};

TEST_F(ContextTest, UninstallingReturnsBeforeTheUninstallerRunsOnAWorker) {
  HeldUninstaller core(*engine_.core());
  // A promise gives out its future once, and it is taken before the command can start the worker.
  std::future<std::thread::id> ranOn = core.thread.get_future();
  RecordingContext context;
  // The core is declared before the context and so outlives it; the worker calls into it.
  context.core = &core;
  RunOn(context, u"app:uninstall");
  EXPECT_FALSE(core.running) << "the command did not wait for the uninstaller";
  core.release.set_value();
  // The get() call waits for the worker, so the test cannot finish with the uninstaller still
  // held.
  EXPECT_NE(ranOn.get(), std::this_thread::get_id());
}

TEST_F(ContextTest, UninstallingWithoutTheEnginePostsNothing) {
  RecordingContext context;
  RunOn(context, u"app:uninstall");
  // Without a core there is nothing to run, and no worker thread may be started for it.
  EXPECT_EQ(context.Tasks().WorkerCount(), 0u);
}

class MaintenanceTest : public shieldstest::ShieldsTest {
 protected:
  MaintenanceTest() {
    comctl::ClearFileDialogScript();
    ClearJournal();
  }
  ~MaintenanceTest() override {
    page_.reset();
    comctl::ClearFileDialogScript();
  }

  void Run(std::u16string_view text, HELEMENT source = nullptr, ZmHtm_Base* window = nullptr) {
    ZmHtm_Command command(text, source, window);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command));
  }
  ZmHtm_Dialog& Show(std::string_view body) {
    // The page before this one is destroyed here, so references and elements taken from it must
    // not be used after a second Show.
    page_ = std::make_unique<ZmHtm_Dialog>();
    page_->SetHtmlText("<html><body>" + std::string(body) + "</body></html>");
    EXPECT_TRUE(page_->CreatePage(u"IDR_HTM_DIALOG_MAINTENANCE_TEST", kTopmostDialogFlags));
    return *page_;
  }
  element Find(std::u16string_view id) const { return page_->GetElementW(id); }
  void Answer(const char16_t* verb) {
    // Boxes add up until this is called, so a test that loops calls it for each round.
    app_->boxes.clear();
    app_->boxVerb = verb;
  }
  std::vector<std::u16string> Strings(std::initializer_list<UINT> ids) const {
    std::vector<std::u16string> texts;
    for (const UINT id : ids) {
      texts.push_back(htmlui::LanguageString(id));
    }
    return texts;
  }
  int32_t EngineInt(const char16_t* url) const {
    // Stays -1 when the read fails, which keeps a failure apart from a stored 0.
    int32_t value = -1;
    apptest::Context(*app_).Core()->GetPropertyInt(url, &value);
    return value;
  }
  std::u16string EngineText(const char16_t* url) const {
    char16_t text[256] = {};
    apptest::Context(*app_).Core()->GetPropertyString(url, text, 256);
    return text;
  }

  std::unique_ptr<ZmHtm_Dialog> page_;
};

TEST_F(MaintenanceTest, RepairingTheNetworkAsksFirstAndRemovesTheProvidersOnlyWhenTheContentsBoxIsTicked) {
  struct Row {
    const char* what;
    const char16_t* verb;
    const char* page;
    const char* reset;
  };
  // The box counts when it lies in the same content block as the source button. In the last row
  // del_lsp is ticked but outside the block, so the engine gets 0; in the unticked row a different
  // box is ticked to show that the id decides.
  const Row rows[] = {
      {"no", u"no", "<div class=content><input type=checkbox id=del_lsp><button id=source>r</button></div>", nullptr},
      {"ticked", u"yes", "<div class=content><input type=checkbox id=del_lsp><button id=source>r</button></div>",
       "ResetNetworkStack(1) -> 0"},
      {"not ticked", u"yes",
       "<div class=content><input type=checkbox id=other><input type=checkbox id=del_lsp>"
       "<div><button id=source>r</button></div></div>",
       "ResetNetworkStack(0) -> 0"},
      {"no box", u"yes", "<div class=content><button id=source>r</button></div>", "ResetNetworkStack(0) -> 0"},
      {"box outside the content", u"yes",
       "<input type=checkbox id=del_lsp><div class=content><button id=source>r</button></div>",
       "ResetNetworkStack(0) -> 0"},
  };
  for (const Row& row : rows) {
    Show(row.page);
    const bool ticked = std::string_view(row.what) != "not ticked";
    if (element box = Find(u"del_lsp"); box.is_valid()) {
      // The first argument holds the states to set, the second those to clear, so the box ends in
      // the wanted state either way.
      box.set_state(ticked ? UINT{STATE_CHECKED} : 0u, ticked ? 0u : UINT{STATE_CHECKED});
    }
    if (element other = Find(u"other"); other.is_valid()) {
      other.set_state(STATE_CHECKED);
    }
    ClearJournal();
    Answer(row.verb);
    Run(u"app:fix_network_stack", Find(u"source"));
    if (row.reset != nullptr) {
      EXPECT_TRUE(Journaled(row.reset)) << row.what << "\n" << Journal();
      // After a yes a second message follows the question: 269 then 245. After a no the question
      // stands alone.
      EXPECT_EQ(app_->boxes, Strings({269, 245})) << row.what;
    } else {
      EXPECT_FALSE(Journaled("ResetNetworkStack(")) << row.what;
      EXPECT_EQ(app_->boxes, Strings({269})) << row.what;
    }
  }
}

TEST_F(MaintenanceTest, ClearingTheScanHistoryDeletesEverySessionAfterTheUsersYes) {
  for (const bool yes : {false, true}) {
    ClearJournal();
    Answer(yes ? u"yes" : u"no");
    Run(u"app:clean_scan_history");
    EXPECT_EQ(app_->boxes, Strings({269}));
    EXPECT_EQ(Journaled("DeleteAllSessions(0) -> 0"), yes) << Journal();
  }
}

// Each stamp holds the time of the last offer as seconds in a 32-bit integer; the fixture resets
// both to 0.
constexpr const char16_t* kBootTimeScanStamp = u"zemrocfg://cleaning/Offers/BootTimeScan";
constexpr const char16_t* kRescueDiskStamp = u"zemrocfg://cleaning/Offers/RescueDisk";

class OfferTest : public MaintenanceTest {
 protected:
  OfferTest() {
    // A fixed time makes the stamps predictable: 13,300,000,000 seconds since 1601 less
    // 11,644,473,600 is 1,655,526,400 since 1970, which fits the 32-bit stamp.
    clock_.SetSystemFileTime(133000000000000000ull);
    EXPECT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(kBootTimeScanStamp, 0), 0u);
    EXPECT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(kRescueDiskStamp, 0), 0u);
    // Cleared after the writes above, so that they are not taken for calls of the command.
    ClearJournal();
    suite::util::ResetUtil();
  }
  ~OfferTest() override { suite::util::ResetUtil(); }

  static void SetOfferFlag(const std::u16string& name, int32_t value) {
    SetEngineValue(u"zemrocfg://enginesim/Offers/" + name, value);
  }
  // The command again, from the question's own message loop.
  void RepeatWhileAsking(const char16_t* text) {
    // The task is posted before the first command runs and is picked up by the message loop of the
    // box that command opens, so Run nests inside Run.
    PostGuiTask(apptest::Context(*app_).Tasks(), Tray(), [this, text] {
      for (ZmHtm_Base* window : app_->HtmlWindows()) {
        // Counts the message boxes open at that moment; 1 proves the repeat really came while the
        // question was up.
        boxesOpenWhenRepeated += dynamic_cast<ZmHtm_MessageBox*>(window) != nullptr ? 1 : 0;
      }
      Run(text);
      // Without this flag a task that never ran would look like a repeat that did nothing.
      repeated = true;
    });
  }

  bool repeated = false;
  size_t boxesOpenWhenRepeated = 0;
};

TEST_F(OfferTest, TheBootTimeScanOfferCountsStampsAndOnYesSchedulesTheScanAndRestarts) {
  struct Row {
    const char* what;
    int32_t dontOffer;
    DWORD flagFailure;
    const char16_t* verb;
    bool asked;
    bool accepted;
  };
  // The flag 1 suppresses the offer, and a failed read counts as 0: the last row stores 1 but
  // injects error 5, so the question is still asked.
  const Row rows[] = {
      {"not to be offered", 1, 0, u"yes", false, false},
      {"no", 0, 0, u"no", true, false},
      {"yes", 0, 0, u"yes", true, true},
      {"the flag unread counts as 0", 1, 5, u"no", true, false},
  };
  for (const Row& row : rows) {
    // The rows share one application, so flag, areas, stamp, journal and recorded calls are put
    // back for each.
    SetOfferFlag(u"DontOfferBTS", row.dontOffer);
    SetEngineValue(u"zemrocfg://zemro5/Common/BootTimeScanAreas", 0);
    EXPECT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(kBootTimeScanStamp, 0), 0u);
    ClearJournal();
    suite::util::ResetUtil();
    // The counters keep running totals, so each row checks the difference.
    const uint32_t offered = PendingUiCount(UiCounter::kBootTimeScanOffered);
    const uint32_t accepted = PendingUiCount(UiCounter::kBootTimeScanAccepted);
    if (row.flagFailure != 0) {
      InjectFailure("GetOfferFlag", row.flagFailure);
    }
    Answer(row.verb);
    Run(u"app:offer_boottime_scan");
    EXPECT_TRUE(Journaled("GetOfferFlag(DontOfferBTS) -> " + std::to_string(row.flagFailure))) << row.what;
    EXPECT_EQ(app_->boxes, row.asked ? Strings({14431}) : std::vector<std::u16string>{}) << row.what;
    EXPECT_EQ(PendingUiCount(UiCounter::kBootTimeScanOffered) - offered, row.asked ? 1u : 0u) << row.what;
    EXPECT_EQ(PendingUiCount(UiCounter::kBootTimeScanAccepted) - accepted, row.accepted ? 1u : 0u) << row.what;
    // The stamp follows the question, not the answer: a no is stamped as well.
    EXPECT_EQ(EngineInt(kBootTimeScanStamp), row.asked ? static_cast<int32_t>(_time64(nullptr)) : 0) << row.what;
    // The areas were stored as the number 0 and are read back as text, so 0 here means untouched.
    EXPECT_EQ(EngineText(u"zemrocfg://zemro5/Common/BootTimeScanAreas"), row.accepted ? u"AllHarddisks" : u"0")
        << row.what;
    EXPECT_EQ(Journaled("ScheduleBootTimeScan(1) -> 0"), row.accepted) << row.what;
    EXPECT_EQ(suite::util::RecordedUtilCalls(),
              row.accepted ? std::vector<std::string>{"RebootSystem(2) -> 0"} : std::vector<std::string>{})
        << row.what;
  }
}

TEST_F(OfferTest, ASecondBootTimeScanOfferWhileTheQuestionIsOpenDoesNothing) {
  const uint32_t offered = PendingUiCount(UiCounter::kBootTimeScanOffered);
  Answer(u"no");
  RepeatWhileAsking(u"app:offer_boottime_scan");
  // Returns after the box is answered, by which time the posted repeat has run.
  Run(u"app:offer_boottime_scan");
  ASSERT_TRUE(repeated);
  EXPECT_EQ(boxesOpenWhenRepeated, 1u) << "repeated while the question was open";
  EXPECT_EQ(app_->boxes, Strings({14431}));
  EXPECT_EQ(PendingUiCount(UiCounter::kBootTimeScanOffered) - offered, 1u);
  // Whatever held back the repeat must end with the answer, or the offer could not be made again
  // in this process.
  Run(u"app:offer_boottime_scan");
  EXPECT_EQ(app_->boxes, Strings({14431, 14431})) << "asked again once the first was answered";
}

TEST_F(OfferTest, TheRescueDiskOfferIsShownOnceAtATimeAndStampedUnlessTheEngineForbidsIt) {
  // With the flag at 1 there is no box and the stamp keeps its 0; the second half clears the flag
  // and expects one box and a stamp.
  SetOfferFlag(u"DontOfferRD", 1);
  Answer(u"ok");
  Run(u"app:offer_rescuedisk");
  EXPECT_TRUE(app_->boxes.empty());
  EXPECT_EQ(EngineInt(kRescueDiskStamp), 0);

  SetOfferFlag(u"DontOfferRD", 0);
  RepeatWhileAsking(u"app:offer_rescuedisk");
  Run(u"app:offer_rescuedisk");
  ASSERT_TRUE(repeated);
  EXPECT_EQ(boxesOpenWhenRepeated, 1u) << "repeated while the message was open";
  EXPECT_EQ(app_->boxes, Strings({14432}));
  EXPECT_EQ(EngineInt(kRescueDiskStamp), static_cast<int32_t>(_time64(nullptr)));
}

// Each settings dialog that opens: its direction's package path; cancelled at once.
class ImexRecorder {
 public:
  // The hook runs as a dialog is initialised and captures this, so the recorder must stay where it
  // was built. Ending the dialog there keeps a modal import or export from waiting for a user;
  // dialogs of other types are left alone.
  ImexRecorder()
      : hook_(htmlui::kHtmlDialogTemplate, [this](CDialog& dialog) {
          if (auto* imex = dynamic_cast<ZmDlg_ImexSettings*>(&dialog)) {
            packages.push_back(imex->packagePath);
            dialog.EndDialog(IDCANCEL);
          }
        }) {}

  std::vector<std::u16string> packages;

 private:
  // Declared after the list, so the hook is gone before the list it writes to.
  mfc::testing::DialogInitHook hook_;
};

// A settings export another process hands the tray, as opening the file in the shell does, is imported from its
// path without asking for a file.
TEST_F(MaintenanceTest, ASettingsFileHandedToTheTrayIsImportedFromItsPath) {
  ImexRecorder imex;
  const std::u16string path = u"C:\\Users\\user\\Documents\\saved.zemroconfig";
  std::filesystem::path host;
  ASSERT_EQ(machine::MapWindowsPath(path, host), 0u);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host) << "settings";
  std::u16string text = path;
  text.push_back(u'\0');
  // The size is in bytes and includes the terminator: 41 characters and the null make 84 bytes.
  COPYDATASTRUCT data{notify::kCopyDataOpenSuiteFile, static_cast<DWORD>(text.size() * sizeof(char16_t)), text.data()};
  // SendMessageW returns after the tray has handled the data, so the buffer is still valid for it
  // and the dialog has already been recorded.
  SendMessageW(Tray(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  EXPECT_EQ(imex.packages, std::vector<std::u16string>{path});
  EXPECT_TRUE(comctl::RecordedFileDialogs().empty());
}

TEST_F(MaintenanceTest, ImportingAsksForTheFileThenClosesTheIssuingWindowWhateverTheImportDid) {
  for (const bool chosen : {false, true}) {
    ImexRecorder imex;
    ZmHtm_Dialog& page = Show("<button id=import>i</button>");
    // Kept as a handle, because the window may be gone when it is checked.
    const HWND window = page.GetSafeHwnd();
    comctl::ClearFileDialogScript();
    // With no scripted choice the file dialog counts as cancelled.
    if (chosen) {
      comctl::ScriptFileDialogChoice({{u"C:\\Users\\user\\Documents\\saved.zemroconfig"}, 0});
    }
    Run(u"app:import_settings", Find(u"import"), &page);
    const auto requests = comctl::RecordedFileDialogs();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].save);
    // The framework's own flags are masked out, which leaves those the command passed.
    EXPECT_EQ(requests[0].flags & ~kFrameworkFlags, 0x0200100Cu);
    EXPECT_EQ(requests[0].defaultExtension, u"zemroconfig");
    EXPECT_TRUE(requests[0].initialFile.empty());
    ASSERT_EQ(requests[0].filter.size(), 2u);
    EXPECT_EQ(requests[0].filter[0].second, u"*.zemroconfig");
    EXPECT_EQ(requests[0].filter[1].second, u"*.*");
    EXPECT_EQ(imex.packages, chosen ? std::vector<std::u16string>{u"C:\\Users\\user\\Documents\\saved.zemroconfig"}
                                    : std::vector<std::u16string>{});
    // Closing may wait in the message queue, so it is given its turn before the window is looked
    // at.
    win32::testing::DispatchPending();
    EXPECT_EQ(!IsWindow(window) || !IsWindowVisible(window), chosen) << "a cancelled choice changes nothing";
  }
}

TEST_F(MaintenanceTest, ExportingRunsTheSettingsDialogWhichChoosesTheFile) {
  ImexRecorder imex;
  Run(u"app:export_settings");
  EXPECT_EQ(imex.packages, std::vector<std::u16string>{u""});
  EXPECT_TRUE(comctl::RecordedFileDialogs().empty());
}

class CertificateExportTest : public MaintenanceTest {
 protected:
  CertificateExportTest() { std::filesystem::create_directories(Host(kDocuments)); }

  static std::filesystem::path Host(const std::u16string& path) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }
  static void SeedCertificate(const std::string& bytes) {
    // The simulated engine hands out this file as its certificate, so removing it leaves the
    // engine with none.
    const std::filesystem::path file = Host(kEngineFolder + std::u16string(u"\\MailShield.der"));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::optional<std::string> ReadFile(const std::u16string& path) {
    std::ifstream file(Host(path), std::ios::binary);
    // A missing file gives no value, an empty one an empty string; the failure test relies on the
    // difference.
    if (!file) {
      return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // Saves into `path` with the filter pair `filter` (1 DER, 2 PEM).
  void Export(const std::u16string& path, DWORD filter) {
    // The choice has to be scripted before the command, which opens the dialog and returns when
    // the export is over.
    comctl::ScriptFileDialogChoice({{path}, filter});
    Run(u"app:export_certificate");
  }

  static constexpr const char16_t* kDocuments = u"C:\\Users\\user\\Documents";
  static constexpr const char16_t* kEngineFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim";
};

// Repeatable bytes that expose text-mode handling: among the first 100, index 83 gives 10 and
// index 90 gives 13, a line feed and a carriage return, and index 4 gives 159, above the ASCII
// range.
std::string Bytes(size_t count) {
  std::string bytes;
  for (size_t index = 0; index < count; ++index) {
    bytes.push_back(static_cast<char>((index * 37 + 11) % 256));
  }
  return bytes;
}

TEST_F(CertificateExportTest, TheSaveDialogOffersDerAndPemAndCancelDoesNothing) {
  SeedCertificate(Bytes(100));
  Answer(u"ok");
  Run(u"app:export_certificate");
  const auto requests = comctl::RecordedFileDialogs();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].defaultExtension, u"der");
  EXPECT_EQ(requests[0].initialFile, u"MailShield.der");
  EXPECT_EQ(requests[0].flags & ~kFrameworkFlags,
            OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_DONTADDTORECENT);
  ASSERT_EQ(requests[0].filter.size(), 2u);
  EXPECT_EQ(requests[0].filter[0].first, htmlui::LanguageString(61323) + u" (*.der)");
  EXPECT_EQ(requests[0].filter[0].second, u"*.der");
  EXPECT_EQ(requests[0].filter[1].first, htmlui::LanguageString(61324) + u" (*.crt;*.pem)");
  EXPECT_EQ(requests[0].filter[1].second, u"*.crt;*.pem");
  EXPECT_TRUE(app_->boxes.empty()) << "cancelled";
  // A cancelled dialog must end the command before the engine is asked for the certificate.
  EXPECT_FALSE(Journaled("GetMailShieldCertificate(")) << Journal();
}

TEST_F(CertificateExportTest, DerIsTheEnginesBytesAndPemTheirBase64InLinesOf48Bytes) {
  const std::string certificate = Bytes(100);
  SeedCertificate(certificate);
  Answer(u"ok");
  Export(std::u16string(kDocuments) + u"\\mail.der", 1);
  EXPECT_EQ(ReadFile(std::u16string(kDocuments) + u"\\mail.der"), certificate);
  // The number is the buffer size the command offers, well above the 100 bytes needed.
  EXPECT_TRUE(Journaled("GetMailShieldCertificate(5120) -> 0")) << Journal();

  Export(std::u16string(kDocuments) + u"\\mail.pem", 2);
  const auto* bytes = reinterpret_cast<const unsigned char*>(certificate.data());
  // The 100 bytes are split as 48, 48 and 4. Since 48 divides by 3, the first two lines carry no
  // padding; each line is encoded by itself.
  const std::string expected = "-----BEGIN CERTIFICATE-----\r\n" + base64Encode(bytes, bytes + 48) + "\r\n" +
                               base64Encode(bytes + 48, bytes + 96) + "\r\n" + base64Encode(bytes + 96, bytes + 100) +
                               "\r\n-----END CERTIFICATE-----\r\n";
  EXPECT_EQ(ReadFile(std::u16string(kDocuments) + u"\\mail.pem"), expected);
  EXPECT_EQ(app_->boxes, Strings({61325, 61325}));
}

TEST_F(CertificateExportTest, AFailureLeavesNoFileAndShowsTheErrorsText) {
  struct Row {
    const char* what;
    bool seeded;
    const char16_t* path;
    DWORD error;
    bool engineAsked;
  };
  // In the first row the engine fails after being asked, and no file may stay behind. In the
  // second the missing folder ends the export before the engine is asked.
  const Row rows[] = {
      {"the engine has none", false, u"C:\\Users\\user\\Documents\\mail.der", ERROR_FILE_NOT_FOUND, true},
      {"no such folder", true, u"C:\\Users\\user\\Nowhere\\mail.der", ERROR_PATH_NOT_FOUND, false},
  };
  for (const Row& row : rows) {
    // Removing a file that is not there is no error, so the first round gets past this too.
    std::filesystem::remove(Host(kEngineFolder + std::u16string(u"\\MailShield.der")));
    if (row.seeded) {
      SeedCertificate(Bytes(10));
    }
    ClearJournal();
    Answer(u"ok");
    Export(row.path, 1);
    EXPECT_FALSE(ReadFile(row.path).has_value()) << row.what;
    EXPECT_EQ(Journaled("GetMailShieldCertificate("), row.engineAsked) << row.what;
    // The box's text element shows the line break as white space.
    ASSERT_EQ(app_->boxes.size(), 1u) << row.what;
    // The text starts with the general message and ends with the error's own; what joins them is
    // not compared.
    EXPECT_TRUE(app_->boxes[0].starts_with(htmlui::LanguageString(61326))) << row.what;
    EXPECT_TRUE(app_->boxes[0].ends_with(htmlui::ErrorTextOf(row.error))) << row.what;
  }
}

TEST_F(CertificateExportTest, TheEngineCopiesTheCertificateOnlyIntoABufferLargeEnough) {
  SeedCertificate(Bytes(100));
  // One byte short of the certificate; the 0xEE fill would show even a partial copy.
  std::vector<BYTE> buffer(99, 0xEE);
  DWORD length = 99;
  EXPECT_EQ(apptest::Context(*app_).Core()->GetMailShieldCertificate(buffer.data(), &length),
            DWORD{ERROR_INSUFFICIENT_BUFFER});
  // The failed call turns the length into the size needed, and the second call passes that 100 on
  // as its capacity.
  EXPECT_EQ(length, 100u) << "the size it needs";
  EXPECT_EQ(buffer, std::vector<BYTE>(99, 0xEE));
  buffer.resize(100);
  EXPECT_EQ(apptest::Context(*app_).Core()->GetMailShieldCertificate(buffer.data(), &length), 0u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), Bytes(100));
}

TEST(PemCertificate, EveryLineHoldsAtMost48BytesAndEndsInCrLf) {
  struct Row {
    size_t bytes;
    std::vector<size_t> lineLengths;
  };
  // Base64 makes 4 characters of every 3 bytes or part of them: 47 and 48 bytes both give 16
  // groups and 64 characters, 49 gives a second line of 4, and no bytes give no line at all.
  const Row rows[] = {{0, {}}, {1, {4}}, {47, {64}}, {48, {64}}, {49, {64, 4}}, {100, {64, 64, 8}}};
  for (const Row& row : rows) {
    const std::string bytes = Bytes(row.bytes);
    const std::string pem = app::PemCertificate(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
    std::vector<std::string> lines;
    for (size_t start = 0; start < pem.size();) {
      const size_t end = pem.find("\r\n", start);
      // A line without CR LF fails here, so the end line must have one too.
      ASSERT_NE(end, std::string::npos) << row.bytes;
      lines.push_back(pem.substr(start, end - start));
      start = end + 2;
    }
    ASSERT_EQ(lines.size(), row.lineLengths.size() + 2) << row.bytes;
    EXPECT_EQ(lines.front(), "-----BEGIN CERTIFICATE-----");
    EXPECT_EQ(lines.back(), "-----END CERTIFICATE-----");
    for (size_t index = 0; index < row.lineLengths.size(); ++index) {
      EXPECT_EQ(lines[index + 1].size(), row.lineLengths[index]) << row.bytes << " line " << index;
    }
  }
}

class WriteIniTest : public MaintenanceTest {
 protected:
  WriteIniTest() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string folder = kDataFolder;
    // REG_SZ data is sized in bytes with its terminator: 35 characters plus the null are 72 bytes.
    EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    std::filesystem::create_directories(Host(kDataFolder));
  }

  static std::filesystem::path Host(const std::u16string& path) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
    return host;
  }
  static void Install() {
    // The setup.ini below the program folder is what counts as an installation; the test that
    // leaves it out gets no file.
    const std::filesystem::path setup = Host(std::u16string(apptest::kProgramFolder) + u"\\setup\\setup.ini");
    std::filesystem::create_directories(setup.parent_path());
    std::ofstream(setup) << "[Common]\r\nEdition=1\r\n";
  }
  static std::u16string Value(const char16_t* file, const char16_t* section, const char16_t* key) {
    WCHAR value[64] = {};
    // The default tells a missing key from one with an empty value, which comes back as an empty
    // string.
    GetPrivateProfileStringW(section, key, u"<none>", value, 64, (std::u16string(kDataFolder) + u"\\" + file).c_str());
    return value;
  }
  static bool Exists(const char16_t* file) {
    return std::filesystem::exists(Host(std::u16string(kDataFolder) + u"\\" + file));
  }

  static constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
};

TEST_F(WriteIniTest, OnlyTheTwoFilesOfTheDataFolderAndPlainNamesAreWritten) {
  Install();
  struct Row {
    const char16_t* command;
    const char16_t* file;
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  };
  // The first three rows are written, and the third shows that an empty value is allowed while a
  // missing one is not. The file word is matched with its capitals, so Stats is refused. An empty
  // section name and names with a bracket or semicolon are refused too, as are line breaks in a
  // value, which could otherwise start a new section.
  const Row rows[] = {
      {u"app:write_ini(file=stats,section=Ui,key=Runs,value=1)", u"Stats.ini", u"Ui", u"Runs", u"1"},
      {u"app:write_ini(file=offers,section=Browser.x-1,key=Brand_Code,value=a b)", u"Offers.ini", u"Browser.x-1",
       u"Brand_Code", u"a b"},
      {u"app:write_ini(file=stats,section=Ui,key=Empty,value=)", u"Stats.ini", u"Ui", u"Empty", u""},
      {u"app:write_ini(file=Stats,section=Ui,key=Capital,value=1)", u"Stats.ini", u"Ui", u"Capital", nullptr},
      {u"app:write_ini(file=stats,section=Ui,key=NoValue)", u"Stats.ini", u"Ui", u"NoValue", nullptr},
      {u"app:write_ini(section=Ui,key=NoFile,value=1)", u"Stats.ini", u"Ui", u"NoFile", nullptr},
      {u"app:write_ini(file=stats,section=U]i,key=Bracket,value=1)", u"Stats.ini", u"U]i", u"Bracket", nullptr},
      {u"app:write_ini(file=stats,section=Ui,key=A;b,value=1)", u"Stats.ini", u"Ui", u"A;b", nullptr},
      {u"app:write_ini(file=stats,section=,key=NoSection,value=1)", u"Stats.ini", u"", u"NoSection", nullptr},
      {u"app:write_ini(file=stats,section=Ui,key=Line,value=1\n[Other])", u"Stats.ini", u"Ui", u"Line", nullptr},
      {u"app:write_ini(file=stats,section=Ui,key=Return,value=1\r)", u"Stats.ini", u"Ui", u"Return", nullptr},
  };
  for (const Row& row : rows) {
    Run(row.command);
    EXPECT_EQ(Value(row.file, row.section, row.key), row.value != nullptr ? row.value : u"<none>")
        << crt::Utf16ToUtf8(row.command);
  }
  // Read as raw text, because a stray section would not show up when asking for the refused key.
  std::ifstream stats(Host(std::u16string(kDataFolder) + u"\\Stats.ini"), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(stats), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text.find("Other"), std::string::npos) << "no section of a value's second line: " << text;
}

TEST_F(WriteIniTest, WithoutTheInstallationNothingIsWritten) {
  Run(u"app:write_ini(file=stats,section=Ui,key=Runs,value=1)");
  EXPECT_FALSE(Exists(u"Stats.ini"));
}

}  // namespace
