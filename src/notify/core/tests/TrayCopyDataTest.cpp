// The tray window's WM_COPYDATA requests, sent as the suite's other processes and the program's second start
// send them, with the simulated engine installed in a temporary prefix.

#include "notify/core/TrayCopyData.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingTraySink.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibrary.h"
#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CopyDataText.h"
#include "notify/core/TrayWindowMessages.h"
#include "shell/MachineObjects.h"
#include "suite/common/ProcessTrust.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowProcesses.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

using notifytest::ProgramFolder;
using notifytest::RecordingTraySink;

// Names the same folder as ProgramFolder(): MakeFile writes through the one and answers a path
// built on the other.
constexpr const char16_t* kProgramFolderPath = u"C:\\Program Files\\ZEMRO Software\\Zemro";
// A process of no suite: its program file is not in the program folder.
constexpr DWORD kForeignProcess = 1;

// The data of a request: the text's units and, unless left off, its zero unit.
struct Request {
  explicit Request(ULONG_PTR tag, std::u16string text = u"", bool terminated = true) : units(text.begin(), text.end()) {
    // Without the zero unit the byte count covers the text alone, which is how the tests make a
    // request whose text has to be refused.
    if (terminated) {
      units.push_back(u'\0');
    }
    data.dwData = tag;
    // A count of bytes, not units: "ab" with its zero is 3 units and gives 6.
    data.cbData = static_cast<DWORD>(units.size() * sizeof(char16_t));
    // Points into this object's own vector, so a copied Request would still point at the source's
    // units. The case tables build theirs in place.
    data.lpData = units.data();
  }
  std::vector<char16_t> units;
  COPYDATASTRUCT data;
};

TEST(CopyDataTextTest, OnlyATextEndingInItsZeroUnitWithinItsByteCountIsTaken) {
  struct Case {
    const char* name;
    std::u16string units;
    DWORD bytes;
    bool nullData;
    std::optional<std::u16string> text;
  };
  const Case cases[] = {
      {"a text and its zero", std::u16string(u"ab\0", 3), 6, false, u"ab"},
      {"the odd last byte is not counted", std::u16string(u"ab\0x", 4), 7, false, u"ab"},
      {"only the zero unit", std::u16string(u"\0", 1), 2, false, std::nullopt},
      {"no zero where the count ends", std::u16string(u"abc", 3), 6, false, std::nullopt},
      {"a zero beyond the count", std::u16string(u"ab\0", 3), 4, false, std::nullopt},
      {"the text ends at its first zero", std::u16string(u"a\0b\0", 4), 8, false, u"a"},
      {"no data", std::u16string(u"ab\0", 3), 6, true, std::nullopt},
  };
  for (const Case& c : cases) {
    // The structure takes a pointer to writable data, and the case is const, so each round works
    // on its own copy.
    std::u16string units = c.units;
    COPYDATASTRUCT data{0x10203050, c.bytes, c.nullData ? nullptr : units.data()};
    // Whole units are counted and the last one must be zero: 7 bytes make 3 units and end on the
    // zero, while 4 bytes make 2 units and end on "b", which is refused. A text that turns out
    // empty is refused as well.
    EXPECT_EQ(notify::CopyDataText(data), c.text) << c.name;
  }
}

// Runs a real tray window against a sink that records, as lines of text, what the tray asks of the
// program. Requests go in through Send; the results are read from its answer, from the sink's
// calls and from the simulated engine's journal.
class TrayCopyDataTest : public ::testing::Test {
 protected:
  TrayCopyDataTest() {
    // The flag lives outside the fixture, so a value left by an earlier test would carry over.
    notify::SetShuttingDown(false);
    // Needs the engine file that the engine_ member has put in the program folder, and must come
    // before the log and firewall are fetched from it.
    library_.Load(std::u16string(kProgramFolderPath) + u"\\" + engine::kDataLibraryFileName);
    library_.GetLog(&log_);
    library_.GetFirewall(&firewall_);
    sink_.core = &engine_.Core();
    sink_.log = log_;
    sink_.firewall = firewall_;
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(tray_.Create(nullptr, nullptr, u"", u"", u"", false));
    sender_ = CreateWindowExW(0, kTrayWindowClass, u"sender", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    foreignSender_ =
        CreateWindowExW(0, kTrayWindowClass, u"foreign", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // From here on the second window counts as one of another process, although this test made it.
    foreign_.emplace(foreignSender_, kForeignProcess);
  }
  ~TrayCopyDataTest() override {
    // One test switches this process-wide setting off; later tests expect it on.
    suite::common::SetSelfDefenseEnabled(true);
    // Ends the window's borrowed process before the window itself is destroyed.
    foreign_.reset();
    DestroyWindow(foreignSender_);
    DestroyWindow(sender_);
    // Messages still queued would otherwise reach the next test's pump.
    win32::testing::DiscardPending();
  }

  // Clears both records first, so expectations after a call see that request alone. The call
  // returns after the tray has handled the message, so the request need not live longer.
  LRESULT Send(const Request& request, HWND sender) {
    sink_.calls.clear();
    engine_.ClearJournal();
    return SendMessageW(tray_.GetSafeHwnd(), WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                        reinterpret_cast<LPARAM>(&request.data));
  }
  // A file in the prefix; answers its Windows path.
  static std::u16string MakeFile(const char* name) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is used.
    std::ofstream(ProgramFolder() / name) << "package";
    return std::u16string(kProgramFolderPath) + u"\\" + std::u16string(name, name + std::strlen(name));
  }
  bool JournalHas(const std::string& line) const { return engine_.Journal().find(line) != std::string::npos; }

  // Order matters: the prefix is made first and removed last, the engine is installed into it
  // before the library is loaded, and the tray comes after the sink it is built from.
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects machine_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  engine::DataLibrary library_;
  IZemroLog* log_ = nullptr;
  IZemroFirewall* firewall_ = nullptr;
  RecordingTraySink sink_;
  CSystemTray tray_{sink_, sink_};
  HWND sender_ = nullptr;
  HWND foreignSender_ = nullptr;
  std::optional<win32::ScopedWindowProcess> foreign_;
};

TEST_F(TrayCopyDataTest, ASuiteFileIsOpenedByItsExtensionOnlyFromAValidText) {
  // The capitals in the extension show that it is matched without regard to case, while the
  // question to the user keeps the name as written.
  const std::u16string theme = MakeFile("Dark.ZemroTheme");
  const std::u16string sounds = MakeFile("calm.zemrosounds");
  const std::u16string config = MakeFile("mine.zemroconfig");
  const std::u16string other = MakeFile("notes.txt");
  // No file is made under this name, hence the error 2 (file not found) in the expected message.
  const std::u16string missing = std::u16string(kProgramFolderPath) + u"\\gone.zemrotheme";
  struct Case {
    const char* name;
    Request request;
    // What the sink answers to a message box, such as the question whether to install.
    int answer;
    std::vector<std::u16string> calls;
    // A piece of the expected journal line, or null when the journal must hold no installation.
    const char* installed;
  };
  const Case cases[] = {
      {"only a zero unit", Request(notify::kCopyDataOpenSuiteFile), IDYES, {}, nullptr},
      {"no zero unit", Request(notify::kCopyDataOpenSuiteFile, theme, false), IDYES, {}, nullptr},
      {"a missing file",
       Request(notify::kCopyDataOpenSuiteFile, missing),
       IDYES,
       {u"message [text 415 with error 2] 16 owned"},
       nullptr},
      {"a theme asks, installs and reloads",
       Request(notify::kCopyDataOpenSuiteFile, theme),
       IDYES,
       {u"message [text 4058 with Dark.ZemroTheme] 4132 owned", u"message [text 4059] 64 owned", u"theme"},
       "InstallTheme(C:\\Program Files\\ZEMRO Software\\Zemro\\Dark.ZemroTheme) -> 0"},
      {"a theme the user refuses",
       Request(notify::kCopyDataOpenSuiteFile, theme),
       IDNO,
       {u"message [text 4058 with Dark.ZemroTheme] 4132 owned"},
       nullptr},
      {"a sound pack plays when installed",
       Request(notify::kCopyDataOpenSuiteFile, sounds),
       IDYES,
       {u"message [text 4060 with calm.zemrosounds] 4132 owned", u"message [text 4061] 64 owned"},
       "PlaySound(140) -> 0"},
      {"a settings file is imported",
       Request(notify::kCopyDataOpenSuiteFile, config),
       IDYES,
       {u"import " + config},
       nullptr},
      {"another extension does nothing", Request(notify::kCopyDataOpenSuiteFile, other), IDYES, {}, nullptr},
  };
  for (const Case& c : cases) {
    sink_.messageAnswer = c.answer;
    // The answer is 0 in every case, even for a refused or missing file, so the sender learns
    // nothing about the outcome.
    EXPECT_EQ(Send(c.request, sender_), 0) << c.name;
    EXPECT_EQ(sink_.calls, c.calls) << c.name;
    if (c.installed != nullptr) {
      EXPECT_TRUE(JournalHas(c.installed)) << c.name << "\n" << engine_.Journal();
    } else {
      EXPECT_FALSE(JournalHas("Install")) << c.name << "\n" << engine_.Journal();
    }
  }
}

TEST_F(TrayCopyDataTest, OnlyTheSuitesOwnProcessesInstallWithoutAsking) {
  const std::u16string theme = MakeFile("blue.zemrotheme");
  const Request unasked(notify::kCopyDataOpenSuiteFileUnasked, theme);
  // Had the tray asked, this answer would have stopped the installation, so the theme reload below
  // proves that no question was put.
  sink_.messageAnswer = IDNO;
  Send(unasked, sender_);
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"message [text 4059] 64 owned", u"theme"}));
  // The same request from the other process falls back to asking, and the refusal then keeps the
  // engine untouched.
  Send(unasked, foreignSender_);
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"message [text 4058 with blue.zemrotheme] 4132 owned"}));
  EXPECT_FALSE(JournalHas("InstallTheme"));
  Send(unasked, nullptr);
  EXPECT_EQ(sink_.calls.size(), 1u) << "a request without a sender asks too";
}

TEST_F(TrayCopyDataTest, ACommandRunsOnlyForATrustedSenderWithSelfDefenceOff) {
  struct Case {
    const char* name;
    bool selfDefence;
    std::u16string command;
    bool foreign;
    LRESULT answer;
  };
  // Every condition must hold at once: self-defence off, a sender of the suite, a text that is not
  // empty, and a command that neither starts a program nor names a foreign window. Each refused
  // case breaks one of them.
  const Case cases[] = {
      {"self-defence on", true, u"load_page:page_scan", false, 0},
      {"a trusted sender", false, u"load_page:page_scan", false, 1},
      {"another process", false, u"load_page:page_scan", true, 0},
      {"a program started", false, u"shell_exec:calc.exe", false, 0},
      {"a foreign window", false, u"{load_page:page_home}{child_window:x}", false, 0},
      {"an empty text", false, u"", false, 0},
  };
  for (const Case& c : cases) {
    suite::common::SetSelfDefenseEnabled(c.selfDefence);
    EXPECT_EQ(Send(Request(notify::kCopyDataRunCommand, c.command), c.foreign ? foreignSender_ : sender_), c.answer)
        << c.name;
    const std::vector<std::u16string> ran = {u"command " + c.command + u" on window"};
    EXPECT_EQ(sink_.calls, c.answer != 0 ? ran : std::vector<std::u16string>{}) << c.name;
  }
  // All checks pass this time, so the 0 comes from the command's own result.
  sink_.commandRuns = false;
  EXPECT_EQ(Send(Request(notify::kCopyDataRunCommand, u"load_page:page_scan"), sender_), 0)
      << "a command that did not run";
}

TEST_F(TrayCopyDataTest, TheShredderListIsKeptForATrustedSenderAndNotShredded) {
  const Request paths(notify::kCopyDataShredFiles, u"C:\\a.txt|C:\\b.txt");
  // The other process changes nothing: no page is opened and the engine's stored list is not
  // written.
  EXPECT_EQ(Send(paths, foreignSender_), 0);
  EXPECT_TRUE(sink_.calls.empty());
  EXPECT_FALSE(JournalHas("Shredder"));
  EXPECT_EQ(Send(paths, sender_), 0);
  // The list is stored in the engine as it came, separators included, and the program is asked
  // just to open the shredder page.
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"command {load_page:page_shredder} 0"}));
  EXPECT_TRUE(JournalHas("SetPropertyString(zemrocfg://zemro5/Shredder/PathsList, C:\\a.txt|C:\\b.txt) -> 0"))
      << engine_.Journal();
}

TEST_F(TrayCopyDataTest, AMessageAnswersWhetherTheUserPressedOk) {
  sink_.messageAnswer = IDOK;
  // A message is shown for another process too, unlike a command or a shredder list.
  EXPECT_EQ(Send(Request(notify::kCopyDataShowMessage, u"disk full"), foreignSender_), 1);
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"message [text 61377 with disk full] 48"}));
  sink_.messageAnswer = IDCANCEL;
  EXPECT_EQ(Send(Request(notify::kCopyDataShowMessage, u"disk full"), foreignSender_), 0);
  // Without its zero unit the text is dropped: no box is shown and the answer is 0, the same as
  // for a cancelled one.
  EXPECT_EQ(Send(Request(notify::kCopyDataShowMessage, u"disk full", false), foreignSender_), 0);
  EXPECT_TRUE(sink_.calls.empty());
}

TEST_F(TrayCopyDataTest, TheOtherTagsReachTheirOperations) {
  EXPECT_EQ(Send(Request(notify::kCopyDataSandmoor, u"https://bank.example"), sender_), 0);
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"sandmoor [https://bank.example] list"}));
  // An invalid text does not stop this request; it goes on with an empty address.
  EXPECT_EQ(Send(Request(notify::kCopyDataSandmoor, u"x", false), sender_), 0);
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"sandmoor [] list"}));
  // An unknown tag answers 0 and reaches no operation.
  EXPECT_EQ(Send(Request(0x10203099, u"x"), sender_), 0);
  EXPECT_TRUE(sink_.calls.empty());
}

TEST_F(TrayCopyDataTest, AnExplorerScanIsCountedAndReusesOneWindowUntilItCloses) {
  const Request scan(notify::kCopyDataExplorerScan, u"C:\\Users\\me\\Documents");
  EXPECT_EQ(Send(scan, sender_), 0);
  EXPECT_EQ(sink_.calls,
            (std::vector<std::u16string>{u"ui task {5C4E7A10-0000-4000-8000-000000000001}", u"explorer window made"}));
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find("ConvertScanAreas(C:\\Users\\me\\Documents, 2) -> 0"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ConvertScanAreas((null), 1) -> 0"), std::string::npos) << "the converted text is freed";
  EXPECT_NE(journal.find("StartScanOnAreas("), std::string::npos) << journal;
  EXPECT_NE(journal.find("AddToCounter(Scans, 1) -> 0"), std::string::npos) << journal;
  // A second scan gets a task of its own but is shown in the window already open.
  Send(scan, sender_);
  EXPECT_EQ(sink_.calls,
            (std::vector<std::u16string>{u"ui task {5C4E7A10-0000-4000-8000-000000000002}", u"explorer window again"}));
  PostMessageW(tray_.GetSafeHwnd(), WM_ZM_EXPLORER_SCAN_CLOSED, 0, 0);
  // The closing notice was posted, so it takes effect when the queue is served; without this the
  // next scan would still count on the old window.
  win32::testing::DispatchPending();
  Send(scan, sender_);
  EXPECT_EQ(sink_.calls.back(), u"explorer window made") << "a closed window is made anew";
}

TEST_F(TrayCopyDataTest, AnExplorerScanWithoutPathsOrRefusedByTheEngineShowsNothing) {
  Send(Request(notify::kCopyDataExplorerScan, u""), sender_);
  EXPECT_TRUE(sink_.calls.empty()) << "an empty path list";
  Send(Request(notify::kCopyDataExplorerScan, u"C:\\x", false), sender_);
  EXPECT_TRUE(sink_.calls.empty()) << "no zero unit";
  EXPECT_FALSE(JournalHas("StartScanOnAreas"));
  // Loading a module that is already loaded answers the same module and adds a reference, so the
  // failure injected through it strikes the engine the tray uses. FreeLibrary below gives that
  // reference back.
  const HMODULE control =
      LoadLibraryW((std::u16string(kProgramFolderPath) + u"\\" + engine::kDataLibraryFileName).c_str());
  ASSERT_NE(control, nullptr);
  reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control, enginesim::kInjectFailureExport))(
      "StartScanOnAreas", ERROR_ACCESS_DENIED);
  Send(Request(notify::kCopyDataExplorerScan, u"C:\\x"), sender_);
  FreeLibrary(control);
  EXPECT_TRUE(sink_.calls.empty()) << "a scan the engine did not start";
  // The scan counter is raised after a successful start, so a refused scan leaves it alone.
  EXPECT_FALSE(JournalHas("AddToCounter"));
}

}  // namespace
