/*
 * Runs the driver against a real tray object, a plain main window and a recording command sink,
 * and judges it mostly by the lines it reports. A script command travels from the driver through
 * the tray to the sink, where a test's action may change a window, the contents page or the engine
 * journal; the driver then notices the change and reports it before its pictures. Time is a manual
 * clock, so nothing moves until a test advances it and dispatches messages. A run without failures
 * ends with the tray's exit command, while a failed one ends through the endRun callback with a
 * status and a reason.
 */
#include "uidriver/UiDriver.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comctl/CommDlg.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"
#include "mfc/CWinThread.h"
#include "mfc/CWnd.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/PopupSink.h"
#include "notify/core/ZmToasterManager.h"
#include "notify/toasters/PlainPopupFactory.h"
#include "shell/Shell.h"
#include "win32/ProcessSettings.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace uidriver {
namespace {

// The tests count in ticks, so this has to stay equal to the period of the driver's timer: one
// advance must make it due once.
constexpr uint64_t kTick = 50;
constexpr uint64_t kShortestTimer = 10;
const std::filesystem::path kProgramFolder =
    std::filesystem::path("drive_c") / "Program Files" / "ZEMRO Software" / "Zemro";
const std::filesystem::path kJournal =
    std::filesystem::path("drive_c") / "ProgramData" / "ZEMRO Software" / "Zemro" / "enginesim" / "journal.txt";
// In the packed common module; the other is in none.
constexpr char16_t kExistingPage[] = u"page_status";
constexpr char16_t kMissingPage[] = u"page_not_made";
constexpr char16_t kDialogPage[] = u"IDR_HTM_DIALOG_TEST";
// Reported in place of picture lines when no visible window has changed, so it must match the
// driver's wording exactly.
const std::string kNothingChanged = "uidriver: every window looks as in its last picture: no picture written";

// Keeps the commands the tray hands on and acts on them as the test says, as the program would.
// The driver asks the tray for no popups.
class NoPopups final : public PopupSink {
 public:
  void ShowOrQueue(const ZmPopupParams&) override {}
};

// Stands in for the program behind the tray. RunTrayCommand is the one override with behaviour;
// the others return fixed neutral values, so that the tray can be created and used without an
// engine or resources.
class RecordingSink final : public TrayCommandSink {
 public:
  // The command is recorded first and its action then runs inside this call, so the effect is
  // already in place when the tray gets control back. A command without an action is still
  // recorded, which is how the tests get a command that does nothing.
  void RunTrayCommand(const std::u16string& command, WPARAM) override {
    commands.push_back(command);
    if (const auto action = actions.find(command); action != actions.end()) {
      action->second();
    }
  }
  void OpenMainWindow() override {}
  void SwitchToSandmoor(const std::u16string&, bool) override {}
  void StartBrowser() override {}
  bool ReloadTheme() override { return false; }
  IZemroCore* EngineCore() override { return nullptr; }
  HICON LoadTrayIcon(UINT) override { return nullptr; }
  std::u16string LoadTrayText(UINT) override { return {}; }
  std::u16string FormatTrayText(UINT, int32_t) override { return {}; }
  HMENU LoadTrayMenu() override { return nullptr; }
  IZemroFirewall* EngineFirewall() override { return nullptr; }
  bool IsFirewallInstalled() override { return false; }
  int32_t QueryUpdateStatus() override { return 2; }
  bool HasLastPopup() override { return false; }
  bool IsPresentationOrFullscreen() override { return false; }
  void ReloadVorarResources() override {}
  void RefreshLocalizedLogo() override {}
  void StartSequenceStep(int32_t, HWND) override {}
  void OnRemoteAssistanceEvent(LPARAM) override {}
  int32_t RemoteAssistanceSessionValue() override { return 0; }
  void SwitchBackFromSecureDesktop() override {}
  void ActivateMainWindow() override {}
  void ShowTrayTooltip(POINT) override {}
  void CloseTrayTooltip() override {}
  void StopAllProviders(DWORD, bool) override {}
  void SetSilentMode(bool, bool, bool) override {}
  bool RunTrayCommandOn(const std::u16string&, HWND) override { return false; }
  int ShowTrayMessageBox(const std::u16string&, UINT, HWND) override { return IDCANCEL; }
  std::u16string FormatTrayTextWith(UINT, const std::u16string&) override { return {}; }
  std::u16string FormatPoolTextWith(const char16_t*, const std::u16string&, const std::u16string&) override {
    return {};
  }
  std::u16string FormatTrayError(UINT, DWORD) override { return {}; }
  bool PassSettingsPassword(int32_t) override { return false; }
  void TrackUsageEvent(const std::u16string&, const std::u16string&, const std::u16string&) override {}
  void OpenSettingsPage(const std::u16string&) override {}
  void RunAuthorizationDialog() override {}
  void ShowLastPopupAgain() override {}
  void ImportSettingsFile(const std::u16string&) override {}
  IZemroLog* EngineLog() override { return nullptr; }
  void RegisterUiScanTask(const std::u16string&) override {}
  void ShowExplorerScanWindow(std::unique_ptr<CWnd>&) override {}

  std::vector<std::u16string> commands;
  // Keyed by the full command text, arguments included: an entry for "load_page:page_status" does
  // not answer "load_page(page=page_status)".
  std::map<std::u16string, std::function<void()>> actions;
};

// What the driver passed to endRun. The fixture keeps it in an optional, so that a run which never
// called endRun can be told from one that ended with status 0.
struct RunEnd {
  int status = 0;
  std::string reason;
};

class UiDriverTest : public ::testing::Test {
 protected:
  // The shutdown flag and the settings recorders outlive a single test, so they are reset before
  // anything reads them. The current thread object is remembered and replaced by the fixture's
  // own, whose main window is the one created here. The window classes must be registered before
  // that window is created.
  UiDriverTest() {
    notify::SetShuttingDown(false);
    win32::ClearProcessSettingsRecorders();
    previousThread_ = AfxGetThread();
    AfxSetThread(&thread_);
    RegisterPlainClass(u"TestMainWindow");
    RegisterPlainClass(u"TestDialog");
    EXPECT_TRUE(mainWindow_.CreateEx(0, u"TestMainWindow", u"Main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    thread_.m_pMainWnd = &mainWindow_;
    LoadPackedCommonModule();
  }
  // The driver goes first, while the tray, the windows and the report stream it works with still
  // exist. After that the shared state is put back: the previous thread object, the common
  // resource module and the shutdown flag. Messages still queued are discarded last, so that none
  // reaches the next test.
  ~UiDriverTest() override {
    driver_.reset();
    if (dialog_ != nullptr) {
      DestroyWindow(dialog_);
    }
    mainWindow_.DestroyWindow();
    AfxSetThread(previousThread_);
    htmlui::ResourceModules().common.Free();
    notify::SetShuttingDown(false);
    win32::testing::DiscardPending();
  }

  // The result is not checked because the classes are not unregistered between tests: from the
  // second test in a process on, the name is already registered and the existing class serves as
  // well.
  static void RegisterPlainClass(LPCWSTR name) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
  }
  // The driver looks up pages and dialogs in the resource modules, so the tests need the real
  // packed module to tell existing names from missing ones. Load receives just a file name, which
  // is why the copy in the prefix's program folder has to be made first.
  void LoadPackedCommonModule() {
    const std::filesystem::path folder = prefix_.Root() / kProgramFolder;
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(ZM_PACKED_PROGRAM_FOLDER) / "CommonRes.dll",
                               folder / "CommonRes.dll");
    EXPECT_EQ(htmlui::ResourceModules().common.Load(u"CommonRes.dll"), ERROR_SUCCESS);
  }
  // As mkprefix --keep-journal leaves it for the simulated engine.
  void KeepJournal() {
    // An empty file is enough: its presence makes the driver report engine calls instead of saying
    // that the journal is not kept. Call this before starting the driver, and before Journal,
    // which does not create the folder.
    std::filesystem::create_directories((prefix_.Root() / kJournal).parent_path());
    std::ofstream(prefix_.Root() / kJournal);
  }
  // The stream is a temporary that closes at the end of the statement, so the line is in the file
  // before the driver next looks.
  void Journal(const std::string& call) { std::ofstream(prefix_.Root() / kJournal, std::ios::app) << call << "\n"; }
  // The fixture holds one dialog handle, which pageShownBy compares against and the destructor
  // destroys, so a test should open one dialog at most.
  void ShowDialog(LPCWSTR title = u"Dialog") {
    dialog_ = CreateWindowExW(0, u"TestDialog", title, WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(dialog_, SW_SHOW);
  }

  bool CreateTray() { return tray_.Create(nullptr, nullptr, u"", u"Welcome", u"Protected", true) != FALSE; }
  // The callbacks read the fixture's members each time they are called, so a test can change the
  // page, the toasters or the main window setting in the middle of a run. On a second call the new
  // driver is constructed before the assignment destroys the old one.
  void StartDriver(std::vector<std::u16string> script) {
    DrivenProgram program{tray_, [this] { return showsMainWindow_; }};
    program.contentsPage = [this] { return contents_; };
    // Only records the end. The process goes on, and the test can examine the status and reason
    // afterwards.
    program.endRun = [this](int status, const std::string& reason) { ended_ = RunEnd{status, reason}; };
    program.toasters = [this] { return toasters_; };
    // Only the test dialog shows a page of its own; an empty string means that the window has
    // none, as for the main window.
    program.pageShownBy = [this](HWND window) { return window == dialog_ ? kDialogPage : std::u16string(); };
    driver_ = std::make_unique<UiDriver>(std::move(program), std::move(script), Pictures(), report_);
  }
  // The tray and the visible main window are in place before the driver starts, so its first look
  // already finds the program ready. A failed assertion here leaves this helper, not the test that
  // called it.
  void StartShownAndDriven(std::vector<std::u16string> script) {
    ASSERT_TRUE(CreateTray());
    mainWindow_.ShowWindow(SW_SHOW);
    StartDriver(std::move(script));
  }
  // The program runs out of messages and idles for the shortest timer period: the driver looks at it then.
  void Idle() {
    win32::testing::DispatchPendingAndIdle();
    clock_.Advance(kShortestTimer);
    win32::testing::DispatchPendingAndIdle();
  }
  // The driver's timer comes due once; what it posts is handled before the next.
  void Tick() {
    clock_.Advance(kTick);
    win32::testing::DispatchPendingAndIdle();
  }
  void Ticks(int count) {
    for (int tick = 0; tick < count; ++tick) {
      Tick();
    }
  }
  std::vector<std::string> Report() const {
    std::istringstream text(report_.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
      lines.push_back(line);
    }
    return lines;
  }
  // The lines reported after `line`, up to the next command's; empty when `line` was not reported.
  std::vector<std::string> ReportAfter(const std::string& line) const {
    // Works from the first occurrence of the line, so a script that repeats a command would only
    // show the first run of it. Lines of driver steps begin with "uidriver: step " and do not end
    // the range, and after the last command it extends to the end of the report, exit line
    // included.
    const std::vector<std::string> report = Report();
    auto from = std::find(report.begin(), report.end(), line);
    if (from == report.end()) {
      return {};
    }
    auto to = std::find_if(from + 1, report.end(),
                           [](const std::string& next) { return next.rfind("uidriver: command ", 0) == 0; });
    return {from + 1, to};
  }
  bool Reported(const std::string& line) const {
    const std::vector<std::string> report = Report();
    return std::find(report.begin(), report.end(), line) != report.end();
  }
  // Counts files written, not rounds of pictures: the line saying that nothing changed has a
  // different beginning and is left out.
  size_t PicturesReported() const {
    const std::vector<std::string> report = Report();
    return std::count_if(report.begin(), report.end(),
                         [](const std::string& line) { return line.rfind("uidriver: picture ", 0) == 0; });
  }
  std::string Pictures() const { return (prefix_.Root() / "out").string(); }

  // The order of the members matters: the scoped clock refers to clock_, the tray to the sink and
  // the popups, and the driver writes to report_. Each must be declared after what it refers to,
  // as members are built in this order and destroyed in reverse.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  CWinThread* previousThread_ = nullptr;
  CWinThread thread_;
  CWnd mainWindow_;
  HWND dialog_ = nullptr;
  RecordingSink sink_;
  NoPopups popups_;
  CSystemTray tray_{sink_, popups_};
  bool showsMainWindow_ = true;
  // By default a complete home page. An empty optional stands for a main window without a contents
  // frame.
  std::optional<ContentsPage> contents_ = ContentsPage{u"page_home", true};
  std::optional<RunEnd> ended_;
  std::ostringstream report_;
  std::unique_ptr<UiDriver> driver_;
  // Not owned. It stays null unless a test points it at a manager of its own.
  ZmToasterManager* toasters_ = nullptr;
};

TEST_F(UiDriverTest, NothingHappensUntilTheMainWindowIsVisible) {
  ASSERT_TRUE(CreateTray());
  StartDriver({u"app:start_scan:quick"});
  Tick();
  Tick();
  EXPECT_TRUE(Report().empty());
  EXPECT_TRUE(sink_.commands.empty());

  // A single tick after the window appears is enough both to report the start and to post the
  // first command.
  mainWindow_.ShowWindow(SW_SHOW);
  Tick();
  const std::vector<std::string> report = Report();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report[0],
            "uidriver: main window visible: class \"TestMainWindow\", title \"Main\", contents \"page_home\" complete");
  EXPECT_EQ(sink_.commands, std::vector<std::u16string>{u"app:start_scan:quick"});
}

TEST_F(UiDriverTest, EachCommandGoesThroughTheTrayAndIsFollowedByPicturesThenTheTrayIsToldToExit) {
  StartShownAndDriven({u"app:start_scan:quick", u"app:statistics"});
  Ticks(5);

  EXPECT_EQ(sink_.commands, (std::vector<std::u16string>{u"app:start_scan:quick", u"app:statistics"}));
  EXPECT_TRUE(notify::IsShuttingDown());
  // A run without failures ends through the tray's exit command, which sets the shutdown flag;
  // endRun is not called.
  EXPECT_FALSE(ended_);
  const std::vector<std::string> report = Report();
  const std::string picture = "uidriver: picture " + Pictures() + "/";
  const std::string nothingSeen =
      "uidriver: nothing seen: no page loaded, no window opened or closed, no engine call, no file opened";
  // Four lines describe the start, each of the two commands adds three (posted, what was seen,
  // pictures) and the exit adds one: 4 + 2 * 3 + 1 = 11. The fixed indexes below depend on this
  // layout.
  ASSERT_EQ(report.size(), 11u);
  EXPECT_EQ(report[1], "uidriver: embedded browser not started");
  EXPECT_EQ(report[2].rfind("uidriver: tray icon ", 0), 0u);
  EXPECT_TRUE(report[2].ends_with(": shown, balloon \"Welcome\" \"Protected\"")) << report[2];
  EXPECT_EQ(report[3],
            "uidriver: engine journal not kept (mkprefix --keep-journal keeps it): engine calls are not shown");
  EXPECT_EQ(report[4], "uidriver: command \"app:start_scan:quick\" posted through the tray");
  EXPECT_EQ(report[5], nothingSeen);
  EXPECT_EQ(report[7], "uidriver: command \"app:statistics\" posted through the tray");
  EXPECT_EQ(report[8], nothingSeen);
  EXPECT_EQ(report[10], "uidriver: exit command given to the tray");
  ASSERT_EQ(report[6].rfind(picture, 0), 0u) << report[6];
  EXPECT_TRUE(std::filesystem::is_regular_file(report[6].substr(std::string("uidriver: picture ").size())));
  EXPECT_EQ(report[9], kNothingChanged) << "the main window's picture is not written again";
}

TEST_F(UiDriverTest, WithoutItsUserInterfaceTheProgramIsDrivenOnceItsTrayWindowExists) {
  // The main window exists in the fixture but stays hidden, so the existence of the tray window is
  // now the sign that the program is ready.
  showsMainWindow_ = false;
  StartDriver({});
  Tick();
  EXPECT_TRUE(Report().empty());

  ASSERT_TRUE(CreateTray());
  // Passing -1 for both sizes asks Windows to trim the working set. The first report line must
  // then say "yes", so the call has to come before the tick that writes it.
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
  Tick();

  const std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[0], "uidriver: started without its main window; working set trimmed: yes");
  EXPECT_EQ(report[4], "uidriver: no window is visible: no picture written");
  EXPECT_EQ(report[5], "uidriver: exit command given to the tray");
  EXPECT_TRUE(notify::IsShuttingDown());
}

// Each command is shown what it did, however the program answered it.
TEST_F(UiDriverTest, EachCommandIsReportedWithWhatItDid) {
  struct Case {
    std::u16string command;
    std::function<void()> action;
    std::string effect;
  };
  // The order matters: the closing case hides the dialog that the case before it opened. Hiding is
  // enough to be reported as closed, although the window itself lives on until the fixture
  // destroys it.
  const std::vector<Case> cases = {
      {u"app:show_report",
       [] {
         // The class name flag makes lpClass count, which is where the "as .txt" in the expected
         // line comes from.
         SHELLEXECUTEINFOW open{.cbSize = sizeof(SHELLEXECUTEINFOW),
                                .fMask = SEE_MASK_CLASSNAME,
                                .lpVerb = u"open",
                                .lpFile = u"C:\\r\\scan.txt",
                                .nShow = SW_SHOW,
                                .lpClass = u".txt"};
         ShellExecuteExW(&open);
       },
       "shell open: C:\\r\\scan.txt as .txt"},
      {u"app:auto_update_on", [this] { Journal("SetPropertyString(zemrocfg://zemro5/Common/VPSUpdate, Auto) -> 0"); },
       "engine call: SetPropertyString(zemrocfg://zemro5/Common/VPSUpdate, Auto) -> 0"},
      {u"app:show_dialog:x", [this] { ShowDialog(); }, "window opened: class \"TestDialog\", title \"Dialog\""},
      {u"app:close_dialog", [this] { ShowWindow(dialog_, SW_HIDE); },
       "window closed: class \"TestDialog\", title \"Dialog\""},
      {u"app:start_service", [] {},
       "nothing seen: no page loaded, no window opened or closed, no engine call, no file opened"},
  };
  std::vector<std::u16string> script;
  for (const Case& test : cases) {
    sink_.actions[test.command] = test.action;
    script.push_back(test.command);
  }
  KeepJournal();
  // This call is in the journal before the driver starts, so it belongs to no command and must not
  // appear as the effect of the first one.
  Journal("RegisterUiSession(WinSta0, Default, 1, ) -> 0");
  StartShownAndDriven(script);
  // Two ticks for each command and two spare: the five cases get 12.
  Ticks(2 * static_cast<int>(cases.size()) + 2);

  EXPECT_TRUE(Reported("uidriver: engine journal kept in " + (prefix_.Root() / kJournal).string() +
                       ": each command's calls are shown"));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.effect);
    const std::vector<std::string> after =
        ReportAfter("uidriver: command \"" + crt::Utf16ToUtf8(test.command) + "\" posted through the tray");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], "uidriver: " + test.effect);
    ASSERT_GE(after.size(), 2u);
    // Both outcomes are valid here. Opening the dialog brings a new picture, while after closing
    // it only the unchanged main window is left. A second effect line in this place would fail the
    // check.
    EXPECT_TRUE(after[1].rfind("uidriver: picture ", 0) == 0 || after[1] == kNothingChanged)
        << "one effect, then the pictures: " << after[1];
  }
  EXPECT_TRUE(notify::IsShuttingDown());
}

// A run's pictures show what changed, each named so that a reader finds the window it shows.
TEST_F(UiDriverTest, APictureIsNamedByTitleOrElsePageAndOneLikeItsWindowsLastIsNotWrittenAgain) {
  // The empty title makes the picture's name fall back to the page that pageShownBy gives for the
  // dialog.
  sink_.actions[u"app:open"] = [this] { ShowDialog(u""); };
  // Grows the dialog from 100 by 50 to 120 by 60 without moving it, so its next picture has to
  // differ from the last one.
  sink_.actions[u"app:grow"] = [this] {
    SetWindowPos(dialog_, nullptr, 0, 0, 120, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  StartShownAndDriven({u"app:open", u"app:nothing", u"app:grow"});
  Ticks(8);

  std::vector<std::string> names;
  for (const std::string& line : Report()) {
    if (line.rfind("uidriver: picture ", 0) == 0) {
      names.push_back(std::filesystem::path(line.substr(std::string("uidriver: picture ").size())).filename().string());
    }
  }
  // Two pictures follow the opening, one for each visible window, and one follows the growth; the
  // command in between adds none. The indexing below needs all three.
  ASSERT_EQ(names.size(), 3u) << report_.str();
  // The first two are numbered in z-order, which is not the subject here.
  std::vector<std::string> first = {names[0].substr(5), names[1].substr(5)};
  // The five characters cut off above are the number and its dash, as in "0001-". Sorting then
  // makes the comparison independent of which window was pictured first.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"TestDialog-IDR_HTM_DIALOG_TEST.png", "TestMainWindow-Main.png"}));
  EXPECT_EQ(names[2], "0003-TestDialog-IDR_HTM_DIALOG_TEST.png") << "the dialog changed, the main window did not";
  EXPECT_EQ(ReportAfter("uidriver: command \"app:nothing\" posted through the tray").back(), kNothingChanged);
}

// A page in no resource module would only be waited for until the run's time-out.
TEST_F(UiDriverTest, APageThatDoesNotExistFailsAtOnceNamingItAndTheLaterCommandsStillRun) {
  const std::u16string missing = u"load_page:" + std::u16string(kMissingPage);
  const std::u16string existing = u"load_page:" + std::u16string(kExistingPage);
  sink_.actions[existing] = [this] { contents_ = ContentsPage{kExistingPage, true}; };
  StartShownAndDriven({missing, existing});
  // One short idle is enough for the refusal, as nothing is waited for. The existing page's
  // command has not been posted at this point, so the sink is still empty.
  Idle();

  EXPECT_TRUE(sink_.commands.empty());
  // The resource name is derived from the page name by putting it in upper case behind "IDR_HTM_":
  // page_not_made becomes IDR_HTM_PAGE_NOT_MADE.
  EXPECT_TRUE(Reported(
      "uidriver: command \"load_page:page_not_made\" not posted: page \"page_not_made\" does not exist (no resource "
      "IDR_HTM_PAGE_NOT_MADE in the resource modules)"));

  Ticks(3);
  EXPECT_EQ(sink_.commands, std::vector<std::u16string>{existing});
  EXPECT_TRUE(Reported("uidriver: page \"page_status\" loaded"));
  // The command that was not posted gets no pictures; the only one belongs to the page that
  // loaded.
  EXPECT_EQ(PicturesReported(), 1u);
  ASSERT_TRUE(ended_);
  EXPECT_EQ(ended_->status, kFailedCommandStatus);
  EXPECT_EQ(ended_->reason, "the run failed: page \"page_not_made\" does not exist");
  EXPECT_TRUE(Reported("uidriver: the run failed: page \"page_not_made\" does not exist; it ends with status 4"));
  // A failed run ends through endRun with its status and does not also give the tray the exit
  // command.
  EXPECT_FALSE(notify::IsShuttingDown());
}

// A dialog the command names must be in a resource module: otherwise nothing opens and the steps that follow
// would wait a minute for it.
TEST_F(UiDriverTest, ADialogResourceThatDoesNotExistFailsAtOnceNamingItAndOneThatExistsIsPosted) {
  // The driver has to find the dialog's name in both notations: after the last colon, and as the
  // dialog argument between parentheses.
  const std::u16string missing = u"frame:settings:IDR_HTM_DIALOG_NOT_MADE";
  const std::u16string named = u"frame:settings(dialog=IDR_HTM_DIALOG_GONE,provider_id=1)";
  const std::u16string existing = u"frame:settings:IDR_HTM_DIALOG_SETTINGS";
  StartShownAndDriven({missing, named, existing});
  Ticks(8);
  EXPECT_TRUE(
      Reported("uidriver: command \"frame:settings:IDR_HTM_DIALOG_NOT_MADE\" not posted: dialog resource "
               "\"IDR_HTM_DIALOG_NOT_MADE\" does not exist (in none of the resource modules)"));
  EXPECT_TRUE(
      Reported("uidriver: command \"frame:settings(dialog=IDR_HTM_DIALOG_GONE,provider_id=1)\" not posted: "
               "dialog resource \"IDR_HTM_DIALOG_GONE\" does not exist (in none of the resource modules)"));
  EXPECT_EQ(sink_.commands, std::vector<std::u16string>{existing});
  ASSERT_TRUE(ended_);
  EXPECT_EQ(ended_->status, kFailedCommandStatus);
  // Failures are collected while the script goes on, then joined with semicolons in script order,
  // so the reason names both dialogs.
  EXPECT_EQ(ended_->reason,
            "the run failed: dialog resource \"IDR_HTM_DIALOG_NOT_MADE\" does not exist; dialog resource "
            "\"IDR_HTM_DIALOG_GONE\" does not exist");
}

// The command before such a step opens the dialog before the step runs; with none open it never comes.
TEST_F(UiDriverTest, AClickOrDialogStepWithNoModalDialogOpenFailsAtOnceNamingWhatIsMissing) {
  // The first failing step does not stop the second, so both are reported and both appear in the
  // final reason.
  StartShownAndDriven({u"driver:dialog:ok", u"driver:click:ok"});
  Ticks(3);
  EXPECT_TRUE(Reported("uidriver: step \"driver:dialog:ok\" not run: no modal dialog is open"));
  EXPECT_TRUE(Reported("uidriver: step \"driver:click:ok\" not run: no modal dialog is open"));
  ASSERT_TRUE(ended_);
  EXPECT_EQ(ended_->status, kFailedCommandStatus);
  EXPECT_EQ(ended_->reason,
            "the run failed: step \"driver:dialog:ok\" found no modal dialog open; step \"driver:click:ok\" found no "
            "modal dialog open");
}

// The positional form and the named one.
class LoadPageFormTest : public UiDriverTest, public ::testing::WithParamInterface<std::u16string> {};

TEST_P(LoadPageFormTest, TheDriverWaitsUntilThePageIsCompleteBeforeItsPicture) {
  const std::u16string command = GetParam();
  // The main window already names the new page but has not finished loading it. The name alone
  // must not count as loaded.
  sink_.actions[command] = [this] { contents_ = ContentsPage{kExistingPage, false}; };
  StartShownAndDriven({command});
  Ticks(4);
  EXPECT_EQ(sink_.commands, std::vector<std::u16string>{command});
  EXPECT_FALSE(Reported("uidriver: page \"page_status\" loaded"));
  EXPECT_EQ(PicturesReported(), 0u) << "no picture of a page still loading";

  // Once the page is complete, one tick brings both the "loaded" line and the picture; the exit
  // comes with the tick after that.
  contents_->complete = true;
  Tick();
  const std::vector<std::string> after =
      ReportAfter("uidriver: command \"" + crt::Utf16ToUtf8(command) + "\" posted through the tray");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], "uidriver: page \"page_status\" loaded");
  EXPECT_EQ(PicturesReported(), 1u);
  Tick();
  EXPECT_TRUE(notify::IsShuttingDown());
  EXPECT_FALSE(ended_);
}

INSTANTIATE_TEST_SUITE_P(PositionalAndNamed, LoadPageFormTest,
                         ::testing::Values(u"load_page:page_status", u"load_page(page=page_status)"));

// The shown main window, and then what a posted command loads at once, are seen (and pictured) as soon as the
// thread runs out of messages, with no timer to wait for.
TEST_F(UiDriverTest, TheStartAndAPageLoadedAtOnceAreSeenAsSoonAsTheThreadIdles) {
  const std::u16string command = u"load_page:page_status";
  sink_.actions[command] = [this] { contents_ = ContentsPage{kExistingPage, true}; };
  StartShownAndDriven({command});
  // The clock is not advanced anywhere in this test, so whatever the driver does here comes from
  // the thread going idle and not from its timer.
  win32::testing::DispatchPendingAndIdle();
  EXPECT_TRUE(Reported(
      "uidriver: main window visible: class \"TestMainWindow\", title \"Main\", contents \"page_home\" complete"));
  ASSERT_EQ(sink_.commands, std::vector<std::u16string>{command}) << "the start is seen once the thread idles";
  EXPECT_EQ(PicturesReported(), 0u);

  // The page changed while the command was being handled, but the driver only looks at it in the
  // next idle round, so a second dispatch is needed.
  win32::testing::DispatchPendingAndIdle();
  EXPECT_TRUE(Reported("uidriver: page \"page_status\" loaded"));
  EXPECT_EQ(PicturesReported(), 1u);
}

TEST_F(UiDriverTest, APageTheMainWindowDoesNotTakeFailsWithoutWaiting) {
  struct Case {
    std::optional<ContentsPage> contents;
    std::string why;
  };
  // The command has no action in this test, so the contents stay as each case sets them: a
  // different page that is already complete, or no frame at all. Neither gives the driver a reason
  // to keep waiting.
  const Case cases[] = {
      {ContentsPage{u"page_home", true}, "the main window stays on \"page_home\""},
      {std::nullopt, "the main window has no contents frame"},
  };
  ASSERT_TRUE(CreateTray());
  mainWindow_.ShowWindow(SW_SHOW);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.why);
    // Both cases share one fixture, so the report and the recorded end of the previous run are
    // cleared before a new driver starts. The tray and the visible window are reused, which is why
    // StartDriver is called directly.
    report_.str({});
    ended_.reset();
    contents_ = test.contents;
    StartDriver({u"load_page(page=page_status)"});
    Ticks(3);
    EXPECT_TRUE(Reported("uidriver: page \"page_status\" was not loaded: " + test.why));
    ASSERT_TRUE(ended_);
    EXPECT_EQ(ended_->status, kFailedCommandStatus);
    EXPECT_EQ(ended_->reason, "the run failed: page \"page_status\" was not loaded");
  }
}

TEST_F(UiDriverTest, ToasterStepsShowToastersAndThePicturesWaitUntilTheyStandStill) {
  ZmToasterManager toasters{GetPlainPopupFactory()};
  toasters_ = &toasters;
  StartShownAndDriven({u"driver:toaster(type=3,text=one)", u"driver:toaster(type=3,text=two)",
                       u"driver:toaster(type=5,text=three,life=0)"});
  Ticks(3);
  EXPECT_TRUE(Reported("uidriver: step \"driver:toaster(type=3,text=one)\" handed to the toaster manager"));
  EXPECT_EQ(PicturesReported(), 0u) << "no picture while the toaster slides in";
  // Enough ticks for the toasters to come to rest and for the remaining steps to run.
  Ticks(60);
  const std::vector<std::string> report = Report();
  std::vector<std::string> toasterLines;
  for (const std::string& line : report) {
    if (line.rfind("uidriver: toaster ", 0) == 0) {
      toasterLines.push_back(line);
    }
  }
  // Each step reports every toaster standing at that time. The first step gives one line; the
  // second also gives one, because its request of the same type became a page of the existing
  // toaster; the third adds a toaster of another type and gives two.
  ASSERT_EQ(toasterLines.size(), 1u + 1u + 2u) << report_.str();
  EXPECT_EQ(toasterLines[1].rfind("uidriver: toaster 1 of 1: type 3, shown, (", 0), 0u);
  EXPECT_NE(toasterLines[1].find("page 2 / 2"), std::string::npos) << "the second request is the toaster's second page";
  EXPECT_NE(toasterLines[3].find("toaster 2 of 2: type 5, shown"), std::string::npos);
  EXPECT_GE(PicturesReported(), 3u);
  toasters.CloseAll();
}

TEST_F(UiDriverTest, AFileStepHasTheNextFileDialogAnswerWithItsPath) {
  // The answers prepared for file dialogs are shared state outside the fixture, so they are
  // cleared before the run and again at the end to keep tests apart.
  comctl::ClearFileDialogScript();
  StartShownAndDriven({u"driver:file:C:\\Users\\user\\Documents\\rescue.iso"});
  Ticks(3);
  EXPECT_TRUE(Reported("uidriver: the next file dialog picks \"C:\\Users\\user\\Documents\\rescue.iso\""));
  EXPECT_FALSE(ended_.has_value()) << "the run goes on";

  std::array<WCHAR, MAX_PATH> file{};
  OPENFILENAMEW request;
  request.lpstrFile = file.data();
  request.nMaxFile = static_cast<DWORD>(file.size());
  // The test opens the dialog itself, in the program's place. The first call receives the prepared
  // path and uses it up, so the second finds no answer and returns false.
  ASSERT_TRUE(GetSaveFileNameW(&request));
  EXPECT_EQ(std::u16string(file.data()), u"C:\\Users\\user\\Documents\\rescue.iso");
  EXPECT_FALSE(GetSaveFileNameW(&request)) << "one dialog only";
  comctl::ClearFileDialogScript();
}

// The element comes on the engine's time, so unlike a dialog step's missing dialog its absence is no failure yet.
TEST_F(UiDriverTest, AnAwaitStepHoldsTheRunWhileNoShownPageHoldsTheElement) {
  StartShownAndDriven({u"driver:await:#rescue_disc[stage=\"preparing_image\"]", u"app:statistics"});
  // No window here shows a page with that element, so the run must stay where it is: no later
  // command, no failure and no exit.
  Ticks(5);
  EXPECT_TRUE(sink_.commands.empty()) << "the next command waits";
  EXPECT_FALSE(ended_.has_value());
  EXPECT_FALSE(notify::IsShuttingDown());
}

TEST_F(UiDriverTest, AMalformedDriverStepFailsTheRun) {
  StartShownAndDriven({u"driver:toaster(type=x)"});
  Ticks(3);
  // The step is recognised by its "driver:" prefix even though its argument is invalid. It
  // therefore fails with the parser's message and is not passed on to the tray as a command.
  EXPECT_TRUE(Reported("uidriver: step \"driver:toaster(type=x)\" not run: the toaster step's type is not a number"));
  ASSERT_TRUE(ended_.has_value());
  EXPECT_EQ(ended_->status, kFailedCommandStatus);
  EXPECT_TRUE(sink_.commands.empty()) << "a driver step is never a page command";
}

}  // namespace
}  // namespace uidriver
