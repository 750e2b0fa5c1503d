// The smart-scan page, the program's own from the common module, in an HTML window over the simulated engine, with
// stages that do what each test says: which stages a run gets and their weights, the running view on the manual
// clock, the reports, the way through the result pages, the guarded stop and pause, and the clean-up service's
// notifications.

#include "scan/ui/ZmBehav_SmartScan.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/runtime/ProductState.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"
#include "pages/testing/GateAnsweringApp.h"
#include "pages/testing/PageTest.h"
#include "scan/RunningScanRefresh.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/ui/SmartScanPageHost.h"
#include "scan/ui/SmartScanStageSelection.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/testing/MessagePump.h"

namespace {

namespace fs = std::filesystem;

// The path is written the Windows way in both uses: MapWindowsPath turns it into the host file
// that the fixture fills, and the module loader is given the Windows form itself.
constexpr char16_t kCommonModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\CommonRes.dll";

// A stage whose answers the test sets and whose calls it reads.
class FakeStage final : public SmartScanComponent {
 public:
  // Keeps the bare pointers to name and page without copying the text, so callers must pass
  // strings that outlive the stage; the host below passes literals.
  FakeStage(const char16_t* name, UINT title, const char16_t* page) : name_(name), title_(title), page_(page) {}

  int32_t Init() override { return Record("Init", initAnswer); }
  int32_t Start() override { return Record("Start", startAnswer); }
  int32_t Stop() override { return Record("Stop", 0); }
  int32_t Pause() override { return Record("Pause", 0); }
  int32_t Resume() override { return Record("Resume", 0); }
  // Hands out whatever the test last put into reported and leaves no entry in calls. The page may
  // therefore poll as often as it likes while the tests still compare calls with an exact list.
  int32_t GetStatus(SmartScanStatus& status) override {
    status = reported;
    return 0;
  }
  std::u16string GetResultPage() override { return page_; }
  UINT GetTitleId() override { return title_; }
  int32_t GetResolveState() override { return resolveState; }
  int32_t IsClean() override { return clean; }
  std::u16string GetResolveText() override { return u"<b>resolved</b>"; }
  std::u16string GetScanText() override { return u"<b>scanned</b>"; }
  const char16_t* GetName() override { return name_; }
  void Resolve(const char16_t*) override { Record("Resolve", 0); }
  void Skip() override { Record("Skip", 0); }

  // The page's treatment of a nonzero answer depends on the kind of stage: the clean-up and the
  // updates drop out of the run, while the browsers stay in it.
  int32_t initAnswer = 0;
  // Any nonzero answer used here, such as 1 or 21, means that the stage did not start and the run
  // goes on without waiting for it. When no stage starts, the run is at its scan report straight
  // after opening, which several tests use as a shortcut.
  int32_t startAnswer = 0;
  SmartScanStatus reported;
  // Becomes the status word of the stage's row in the scan report: 1 gives ok, 0 gives error and 3
  // gives working.
  int32_t clean = 1;
  // Read for the report after resolving, where 1 makes the stage's row ok. A stage left at 0 keeps
  // that report's verdict at has_issues.
  int32_t resolveState = 1;
  std::vector<std::string> calls;

 private:
  // The call is noted before the answer is returned, so a refused Init or Start shows up in calls
  // just like an accepted one.
  int32_t Record(const char* call, int32_t answer) {
    calls.emplace_back(call);
    return answer;
  }

  const char16_t* name_;
  UINT title_;
  const char16_t* page_;
};

// Plays the three roles the page needs from its surroundings in one object, so a test reads
// stages, refresh count and tracked events from a single place.
class RecordingHost final : public SmartScanPageHost, public RunningScanRefresh, public UsageTracker {
 public:
  // All five stages exist before any page is opened. A test can thus set a stage's answers first
  // and find the same object in the run afterwards.
  RecordingHost() {
    stages[SmartScanStageKind::kViruses] =
        std::make_shared<FakeStage>(u"ScanViruses", 61365, u"res:smart_scan_result_malware");
    stages[SmartScanStageKind::kUpdates] =
        std::make_shared<FakeStage>(u"ScanForUpdates", 61350, u"res:smart_scan_result_updates");
    stages[SmartScanStageKind::kBrowsers] =
        std::make_shared<FakeStage>(u"ScanBrowsers", 61351, u"res:smart_scan_result_browsers");
    stages[SmartScanStageKind::kHomeDevices] =
        std::make_shared<FakeStage>(u"ScanHomeDevice", 61353, u"res:smart_scan_result_home_device");
    stages[SmartScanStageKind::kCleanup] =
        std::make_shared<FakeStage>(u"ScanDust", 61352, u"res:smart_scan_result_dust");
  }
  // Gives out shared ownership of the prepared stage and not a new one, so what the test changes
  // later is what the page sees on its next poll.
  SmartScanSharedState::Stage MakeStage(SmartScanStageKind kind) override { return stages.at(kind); }
  // The host is its own running-scan tracker, counting the refreshes.
  RunningScanRefresh& ScanTracker() override { return *this; }
  std::u16string Refresh() override {
    ++trackerRefreshes;
    return {};
  }
  // The host is its own tracker too, keeping each event as a line.
  UsageTracker& Tracker() override { return *this; }
  int TrackEvent(int32_t kind, LPCWSTR category, LPCWSTR action, LPCWSTR label) override {
    // The four parts are joined with bars, and an empty label leaves the last bar at the end: kind
    // 0, page, smart_scan_results and no label become "0|page|smart_scan_results|".
    events.push_back(crt::Utf8ToUtf16(std::to_string(kind)) + u"|" + category + u"|" + action + u"|" + label);
    return 0;
  }

  std::map<SmartScanStageKind, std::shared_ptr<FakeStage>> stages;
  int trackerRefreshes = 0;
  std::vector<std::u16string> events;
};

class ZmBehav_SmartScanTest : public pagetest::PageTest<pagetest::GateAnsweringApp> {
 protected:
  // Puts the packed module in place and loads it before the behaviour is linked, because the page
  // that Open attaches is addressed by a res: name.
  ZmBehav_SmartScanTest() {
    fs::path module;
    EXPECT_EQ(machine::MapWindowsPath(kCommonModule, module), 0u);
    fs::create_directories(module.parent_path());
    // An earlier test may have left its copy at the same place, and without the overwrite option
    // copy_file would throw on it.
    fs::copy_file(ZM_COMMON_MODULE, module, fs::copy_options::overwrite_existing);
    EXPECT_EQ(htmlui::ResourceModules().common.Load(kCommonModule), 0u);
    UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
    app_.engineCore = app_.core;
    auto behavior = std::make_unique<ZmBehav_SmartScan>(app_, host_);
    // The bare pointer has to be taken before the move, since the unique_ptr is empty afterwards
    // and the application owns the behaviour from then on.
    page_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    // The current run is reached through a global and not through the page, so it is cleared
    // before and after each test to keep a run from carrying over.
    ReplaceCurrentSmartScan(nullptr);
    suite::util::ResetUtil();
  }
  // Members of this class, host_ among them, are destroyed before those of the base fixture.
  // Destroying the window here takes the page down while its host and the loaded module still
  // exist.
  ~ZmBehav_SmartScanTest() override {
    DestroyWindow(window_.GetHwnd());
    ReplaceCurrentSmartScan(nullptr);
    htmlui::ResourceModules().common.Free();
    suite::util::ResetUtil();
  }

  // A failed ASSERT leaves only this helper and not the calling test, so the test runs on with the
  // setting unchanged and is still marked as failed.
  void SetInt(const std::u16string& url, int32_t value) const {
    ASSERT_EQ(engine_.Core().SetPropertyInt(url.c_str(), value), 0u) << crt::Utf16ToUtf8(url);
  }
  // The value 0 is what marks a component as present in the simulated engine. A component that no
  // test has set counts as missing, as the row TheCleanUpComponentMissing relies on.
  void Install(const char16_t* component) const {
    SetInt(std::u16string(u"zemrocfg://enginesim/Components/") + component, 0);
  }
  // The viruses stage alone, or with the home devices and the clean-up service.
  void SelectViruses() const { SetInt(u"zemrocfg://zemro5/SmartScan/VirusesEnabled", 1); }
  // The component is enough here: the stage's own switches are left unset and do not keep it out
  // of the run.
  void SelectHomeDevices() const { Install(u"zis_cmp_hds"); }
  // The clean-up needs all three: its component, the service's own setting and the smart scan's
  // switch. With the service at 1 the selection would also look at DustRanger/ComponentEnabled;
  // the 2 used here spares the helper that switch.
  void SelectCleanup() const {
    Install(u"zis_cmp_dustranger");
    SetInt(u"zemrocfg://zemro5/DustRanger/Enabled", 2);
    SetInt(u"zemrocfg://zemro5/SmartScan/DustRangerEnabled", 1);
  }
  FakeStage& Stage(SmartScanStageKind kind) { return *host_.stages.at(kind); }
  FakeStage& Viruses() { return Stage(SmartScanStageKind::kViruses); }
  FakeStage& HomeDevices() { return Stage(SmartScanStageKind::kHomeDevices); }
  FakeStage& Cleanup() { return Stage(SmartScanStageKind::kCleanup); }
  // Takes effect when the page next asks for the status, which is at Open or at the next Tick. The
  // states used are 1 for running, 2 and 3 for paused and 5 for done. The text is not touched, so
  // one set earlier stays until the test clears it.
  static void Report(FakeStage& stage, int32_t state, int32_t percent = 0, int32_t hold = 0) {
    stage.reported.state = state;
    stage.reported.percent = percent;
    stage.reported.hold = hold;
  }

  void Open() {
    // Attaching the page also starts the run, so the settings, components and stage answers that
    // shape the run must be in place before this call.
    ASSERT_EQ(window_.AttachHtml(u"res:page_smart_scan", nullptr, true, owner_), 0u);
    MoveWindow(owner_, 0, 0, 760, 560, TRUE);
    MoveWindow(window_.GetHwnd(), 0, 0, 760, 560, TRUE);
  }
  HELEMENT Root() const { return Find("#page_smart_scan"); }
  // A missing attribute reads as "<absent>" and one that is present without a value as an empty
  // string, so the tests can tell the two apart.
  std::u16string Root(const char* name) const { return Attribute("#page_smart_scan", name); }
  // Returns the run only once Open has created it. The fixture sets the current run to null, and
  // callers dereference the result without checking.
  std::shared_ptr<SmartScanSharedState> Run() const { return CurrentSmartScan().load(); }
  // Zero means that the page is not ticking. Otherwise the tests see 500 while a scan or a
  // cleaning is followed and 5000 on the report after resolving.
  UINT TickPeriod() const { return ZmBehav_SmartScan::TickPeriod(Root()); }
  // One expiry of the page's tick, as the window's timer and the posted event bring it.
  void Tick() {
    // The period is read anew for each tick because the page changes it with its state. A period
    // of zero is a failure here, since advancing the clock by nothing would let later checks pass
    // or fail for the wrong reason.
    const UINT period = TickPeriod();
    ASSERT_NE(period, 0u) << "the page does not tick";
    clock_.Advance(period);
    win32::testing::DispatchPending();
  }
  // Sends the word as a behaviour command, the way the result pages are steered. The test of the
  // guarded stop and pause calls OnCommand instead. True means that the page took the command,
  // even if nothing changed.
  bool PageCommand(const char16_t* word) {
    ZmHtm_Command command(std::u16string(u"behavior:ZmBehav_SmartScan:") + word);
    return page_->OnHtmCommand(command);
  }
  std::vector<htmlayout::dom::element> Markers() const { return Find("#major_progress").find_all(".step"); }
  // Selects by the status attribute, so a table row without one is not counted as a stage's row.
  std::vector<htmlayout::dom::element> ReportRows() const { return Find("#issues_table").find_all("tr[status]"); }

  RecordingHost host_;
  // Not owned: the application holds the behaviour that this points to.
  ZmBehav_SmartScan* page_ = nullptr;
};

struct SelectionRow {
  const char* what;
  std::vector<const char16_t*> components;
  // Changes to the settings that select all five stages; every setting not named is 1.
  std::map<std::u16string, int32_t> changes;
  // The last number is the percentage of the overall progress that the viruses stage is worth. It
  // is 100 when that stage runs alone and 0 when it is not selected.
  SmartScanSelection selection;
};

// Must stay above the rows, which copy it while they are being built; objects at namespace scope
// in one source file are initialised in the order they are written.
const std::vector<const char16_t*> kEveryComponent = {u"zis_cmp_bpc", u"zis_cmp_swhealth", u"zis_cmp_hds",
                                                      u"zis_cmp_dustranger"};

// Each row is read against AllFive, where every switch is 1. WithoutTheCleanUp turns one switch to
// 0, which removes one stage and raises the viruses' share from 29 to 44. The pair with
// DustRanger/ComponentEnabled at 0 shows that this switch decides when the service is set to 1 and
// is ignored when it is set to 3.
const SelectionRow kSelectionRows[] = {
    {"AllFive", kEveryComponent, {}, {true, true, true, true, true, 29}},
    {"WithoutTheCleanUp", kEveryComponent, {{u"SmartScan/DustRangerEnabled", 0}}, {true, true, true, true, false, 44}},
    {"VirusesAlone", {}, {}, {true, false, false, false, false, 100}},
    {"UpdatesAndBrowsersOnly",
     {u"zis_cmp_bpc", u"zis_cmp_swhealth"},
     {{u"SmartScan/VirusesEnabled", 0}},
     {false, true, true, false, false, 0}},
    {"TheCleanUpComponentMissing", {u"zis_cmp_hds"}, {}, {true, false, false, true, false, 50}},
    {"TheServiceEnabledWithOneFollowsItsComponentSwitch",
     kEveryComponent,
     {{u"DustRanger/ComponentEnabled", 0}},
     {true, true, true, true, false, 44}},
    {"AnotherServiceValueCountsOnce",
     kEveryComponent,
     {{u"DustRanger/Enabled", 3}, {u"DustRanger/ComponentEnabled", 0}},
     {true, true, true, true, true, 29}},
    {"TheServiceSwitchedOff", kEveryComponent, {{u"DustRanger/Enabled", 0}}, {true, true, true, true, false, 44}},
    {"TheSmartScansSwitches",
     kEveryComponent,
     {{u"SmartScan/BCL", 0}, {u"SmartScan/UpdatesEnabled", 0}, {u"SmartScan/HnsEnabled", 0}},
     {true, false, false, false, true, 50}},
    {"TheProductsSwitches",
     kEveryComponent,
     {{u"BrowserCleanup/Enabled", 0}, {u"SoftwareHealth/Enabled", 0}, {u"Hns/Enabled", 0}},
     {true, false, false, false, true, 50}},
};

class SmartScanSelectionTest : public ZmBehav_SmartScanTest, public ::testing::WithParamInterface<SelectionRow> {};

// Asks the selection directly and opens no page, so neither the stages' answers nor the host play
// a part in the result.
TEST_P(SmartScanSelectionTest, TheSettingsAndComponentsChooseTheStagesAndTheirShare) {
  const SelectionRow& row = GetParam();
  for (const char16_t* component : row.components) {
    Install(component);
  }
  // This list must hold every key that a row changes. A change under a key that is not listed
  // would never be written, and the row would quietly test the default.
  for (const char16_t* key :
       {u"SmartScan/VirusesEnabled", u"SmartScan/DustRangerEnabled", u"DustRanger/Enabled",
        u"DustRanger/ComponentEnabled", u"SmartScan/BCL", u"SmartScan/UpdatesEnabled", u"SmartScan/HnsEnabled",
        u"BrowserCleanup/Enabled", u"SoftwareHealth/Enabled", u"Hns/Enabled"}) {
    const auto found = row.changes.find(key);
    SetInt(std::u16string(u"zemrocfg://zemro5/") + key, found != row.changes.end() ? found->second : 1);
  }
  ProductState product;
  const SmartScanSelection selection = SelectSmartScanStages(engine_.Core(), product);
  EXPECT_EQ(selection.viruses, row.selection.viruses);
  EXPECT_EQ(selection.updates, row.selection.updates);
  EXPECT_EQ(selection.browsers, row.selection.browsers);
  EXPECT_EQ(selection.homeDevices, row.selection.homeDevices);
  EXPECT_EQ(selection.cleanup, row.selection.cleanup);
  EXPECT_EQ(selection.sharedWeight, row.selection.sharedWeight);
}

// The row's what becomes part of the test's name, so it must be unique among the rows and made of
// letters and digits without spaces.
INSTANTIATE_TEST_SUITE_P(Rows, SmartScanSelectionTest, ::testing::ValuesIn(kSelectionRows),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ZmBehav_SmartScanTest, TheRunHasTheSelectedStagesInOrderAndOneThatCannotTakePartKeepsItsShare) {
  for (const char16_t* component : {u"zis_cmp_bpc", u"zis_cmp_swhealth", u"zis_cmp_hds"}) {
    Install(component);
  }
  SelectViruses();
  SelectCleanup();
  // Set before Open because preparation happens while the run is built. Of the five selected
  // stages two refuse and leave, and the browsers' 7 is overlooked, which leaves three names in
  // the selected order.
  Cleanup().initAnswer = 5;
  Stage(SmartScanStageKind::kUpdates).initAnswer = 1168;
  Stage(SmartScanStageKind::kBrowsers).initAnswer = 7;
  Open();
  std::vector<std::u16string> names;
  for (const SmartScanSharedState::Stage& stage : Run()->CopyStages()) {
    names.emplace_back(stage->GetName());
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"ScanViruses", u"ScanBrowsers", u"ScanHomeDevice"}))
      << "the browsers take part whatever their preparation answers";
  EXPECT_TRUE(Viruses().calls.empty() || Viruses().calls.front() == "Start") << "the viruses need no preparation";
  // The viruses are worth 29 whether or not the clean-up takes part: half their scan is 14 %, not 22 %.
  EXPECT_EQ(Run()->UpdateOverall(50), 14);
}

// The two stages refuse with different numbers to show that the particular value does not matter.
// Both still get a row, and no tick is left running because nothing remains to be followed.
TEST_F(ZmBehav_SmartScanTest, WhenNoStageStartsTheScanReportComesAtOnce) {
  SelectViruses();
  SelectHomeDevices();
  Viruses().startAnswer = 1;
  HomeDevices().startAnswer = 21;
  Open();
  EXPECT_EQ(Root("status"), u"report");
  EXPECT_EQ(Run()->runState, kSmartScanScanReport);
  EXPECT_EQ(ReportRows().size(), 2u);
  EXPECT_EQ(TickPeriod(), 0u);
  EXPECT_EQ(host_.trackerRefreshes, 2) << "once when the stages ended, once after the start";
}

TEST_F(ZmBehav_SmartScanTest, TheRunningViewShowsTheStagesProgressAndState) {
  SelectViruses();
  SelectHomeDevices();
  // Viruses and home devices together give the viruses a share of 50, so 40 percent of this stage
  // shows as 20 percent of the whole run.
  Report(Viruses(), 1, 40);
  Viruses().reported.text = u"C:\\Windows\\notepad.exe";
  Open();
  ASSERT_EQ(Markers().size(), 2u);
  // The marker is passed as soon as its stage is reached, not when it is finished; the second one
  // follows only after the run has moved on.
  EXPECT_EQ(pagetest::AttributeOf(Markers()[0], "passed"), u"1");
  EXPECT_EQ(pagetest::AttributeOf(Markers()[1], "passed"), u"<absent>");
  EXPECT_EQ(Root("status"), u"running");
  EXPECT_EQ(Text("#percent"), u"20%");
  EXPECT_EQ(Attribute("#progress", "percent"), u"20");
  EXPECT_EQ(Find("#hidden_progress").get_value().get(0), 20);
  EXPECT_EQ(Text("#scan_step_desc"), u"No threats were found.") << "the stage's title string";
  EXPECT_EQ(Text("#scan_status_desc"), u"C:\\Windows\\notepad.exe");
  EXPECT_EQ(TickPeriod(), 500u);

  struct Row {
    int32_t state;
    const char16_t* status;
    const char16_t* paused;
  };
  // The order matters. State 2 sets the paused attribute, state 3 must take it away while the page
  // still reads paused, and state 1 must then bring back the running view.
  for (const Row row : {Row{2, u"paused", u""}, Row{3, u"paused", u"<absent>"}, Row{1, u"running", u"<absent>"}}) {
    SCOPED_TRACE(row.state);
    Report(Viruses(), row.state, 40);
    Tick();
    EXPECT_EQ(Root("status"), row.status);
    EXPECT_EQ(Root("paused"), row.paused);
  }
  // With no text from the stage the page falls back to its own wording, so the line is not left
  // blank.
  Viruses().reported.text.clear();
  Tick();
  EXPECT_EQ(Text("#scan_status_desc"), u"Scanning");

  // Done and without a hold: one tick is enough both to leave this stage and to start the next.
  Report(Viruses(), 5, 100);
  Tick();
  EXPECT_EQ(Run()->currentStage, 1);
  EXPECT_EQ(pagetest::AttributeOf(Markers()[1], "passed"), u"1");
  // The Init dates from Open and only the Start is new, so later stages are prepared at the
  // beginning but started when their turn comes.
  EXPECT_EQ(HomeDevices().calls, std::vector<std::string>({"Init", "Start"}));
}

TEST_F(ZmBehav_SmartScanTest, AStageThatHoldsKeepsThePageOnIt) {
  SelectViruses();
  SelectHomeDevices();
  // The last argument is the hold. With it a stage in state 5 is shown as done but not left, and
  // the second tick below checks that a later poll does not move on either.
  Report(Viruses(), 5, 100, 1);
  Open();
  Tick();
  Tick();
  EXPECT_EQ(Run()->currentStage, 0);
  EXPECT_EQ(Root("status"), u"report") << "shown as done, still on the stage";
  // The missing Start proves that the next stage was not begun behind the report view.
  EXPECT_EQ(HomeDevices().calls, std::vector<std::string>({"Init"}));
}

TEST_F(ZmBehav_SmartScanTest, TheScanReportHasARowPerStageWithItsVerdict) {
  SelectViruses();
  SelectHomeDevices();
  SelectCleanup();
  Viruses().clean = 1;
  HomeDevices().clean = 0;
  Cleanup().clean = 3;
  for (FakeStage* stage : {&Viruses(), &HomeDevices(), &Cleanup()}) {
    stage->startAnswer = 1;
  }
  Open();
  const std::vector<htmlayout::dom::element> rows = ReportRows();
  ASSERT_EQ(rows.size(), 3u);
  // In the order of the stages' clean values set above: 1, 0 and 3.
  const std::u16string words[] = {u"ok", u"error", u"working"};
  for (size_t index = 0; index < rows.size(); ++index) {
    EXPECT_EQ(pagetest::AttributeOf(rows[index], "status"), words[index]);
    EXPECT_EQ(pagetest::AttributeOf(rows[index].find_first(".status"), "status"), words[index]);
    // The stage delivers this text as markup, and TextOf returns it without the tags. Reading
    // "scanned" with the bold tags gone shows that the page inserted it as HTML.
    EXPECT_EQ(pagetest::TextOf(rows[index].find_first(".status_text")), u"scanned");
  }
  EXPECT_EQ(pagetest::TextOf(rows[1].find_first(".desc")), u"Home network devices");
  // One stage with clean at 0 is enough for this verdict, whatever the other rows say.
  EXPECT_EQ(Root("scan_verdict"), u"has_issues");
  EXPECT_EQ(Run()->scanClean, 0);
  EXPECT_EQ(host_.events, std::vector<std::u16string>({u"0|page|smart_scan_results|"}));
}

// A run whose two stages found something, on its scan report.
class SmartScanResolvingTest : public ZmBehav_SmartScanTest {
 protected:
  // Refusing both starts reaches the scan report without a single tick. A fatal failure here keeps
  // the test body from running, so the tests below can rely on starting at the report.
  void SetUp() override {
    SelectViruses();
    SelectCleanup();
    for (FakeStage* stage : {&Viruses(), &Cleanup()}) {
      stage->startAnswer = 1;
      stage->clean = 0;
      stage->resolveState = 0;
    }
    Open();
    ASSERT_EQ(Root("status"), u"report");
  }
  // Searches only inside the loaded result page. An empty string means that the back button is
  // hidden, "<absent>" that it is offered.
  std::u16string BackHidden() const {
    return pagetest::AttributeOf(Find("#scan_result").find_first("#back"), "hidden");
  }
};

// Entering the result pages takes the scan's verdict off the page again and starts no tick, since
// these pages wait for the user.
TEST_F(SmartScanResolvingTest, ResolvingAllShowsTheFirstResultPageWithoutBack) {
  EXPECT_TRUE(PageCommand(u"resolve_all"));
  EXPECT_EQ(Root("status"), u"resolving");
  EXPECT_EQ(Run()->runState, kSmartScanResolving);
  EXPECT_EQ(Root("scan_verdict"), u"<absent>");
  EXPECT_TRUE(Find("#scan_result #malware").is_valid());
  EXPECT_EQ(BackHidden(), u"");
  EXPECT_EQ(TickPeriod(), 0u);
}

TEST_F(SmartScanResolvingTest, BackOnTheFirstPageChangesNothingAndSkipOnTheLastShowsTheReport) {
  ASSERT_TRUE(PageCommand(u"resolve_all"));
  // The command is still answered with true although there is no earlier page, so being first is
  // not treated as an unknown command.
  EXPECT_TRUE(PageCommand(u"back"));
  EXPECT_EQ(Root("status"), u"resolving");
  EXPECT_TRUE(Find("#scan_result #malware").is_valid());
  EXPECT_EQ(Run()->currentResult, 0);

  EXPECT_TRUE(PageCommand(u"skip"));
  EXPECT_EQ(Viruses().calls.back(), "Skip");
  EXPECT_TRUE(Find("#scan_result #dust").is_valid());
  EXPECT_EQ(BackHidden(), u"<absent>");
  // Only the clean-up is resolved before the last skip. Its row therefore turns ok with the
  // resolved text, while the viruses, still at 0, keep the verdict at has_issues.
  Cleanup().resolveState = 1;
  EXPECT_TRUE(PageCommand(u"skip"));
  EXPECT_EQ(Root("status"), u"report");
  EXPECT_EQ(Root("clean_verdict"), u"has_issues");
  EXPECT_EQ(Run()->runState, kSmartScanResolveReport);
  ASSERT_EQ(ReportRows().size(), 2u);
  EXPECT_EQ(pagetest::AttributeOf(ReportRows()[1], "status"), u"ok");
  EXPECT_EQ(pagetest::TextOf(ReportRows()[1].find_first(".status_text")), u"resolved");
  EXPECT_EQ(TickPeriod(), 5000u);
  EXPECT_EQ(host_.events.back(), u"0|page|smart_scan_clean_results|");
}

TEST_F(SmartScanResolvingTest, GoingBackFromTheFinalReportStaysOnTheResultPage) {
  // There are two stages with findings, so the first skip leads to the clean-up's page and the
  // second to the final report, the state that back has to leave.
  ASSERT_TRUE(PageCommand(u"resolve_all"));
  ASSERT_TRUE(PageCommand(u"skip"));
  ASSERT_TRUE(PageCommand(u"skip"));
  ASSERT_EQ(TickPeriod(), 5000u);
  EXPECT_TRUE(PageCommand(u"back"));
  EXPECT_EQ(Root("status"), u"resolving");
  EXPECT_EQ(TickPeriod(), 0u) << "the report's tick would throw the user back to the report";
}

TEST_F(SmartScanResolvingTest, CleaningByTheServiceIsFollowedOnItsResultPage) {
  ASSERT_TRUE(PageCommand(u"resolve_all"));
  ASSERT_TRUE(PageCommand(u"skip"));
  ASSERT_TRUE(Find("#scan_result #dust").is_valid());
  Report(Cleanup(), 1, 30);
  // The notice alone starts the fast tick on a page that was not ticking; the attribute is then
  // checked after the first poll.
  page_->OnChannelNotify(Root(), AppEvent::kSkipfastCleaning);
  EXPECT_EQ(TickPeriod(), 500u);
  Tick();
  EXPECT_EQ(Root("dr_cleaning"), u"");
  Report(Cleanup(), 5, 100);
  // The fake stage does not touch the run's clean-up state, so the test sets it by hand. On the
  // next tick this state and the reported 5 end the cleaning: the attribute goes, the state
  // becomes over and the report is shown.
  Run()->cleanupState = kCleanupStartedFromResults;
  Tick();
  EXPECT_EQ(Root("dr_cleaning"), u"<absent>");
  EXPECT_EQ(Run()->cleanupState, kCleanupOver);
  EXPECT_EQ(Root("status"), u"report");
}

// Sends the same status and the same notice as the test before, but one skip earlier, while the
// malware page is still showing. Only the current page makes the difference.
TEST_F(SmartScanResolvingTest, TheCleaningNoticeIsIgnoredAwayFromTheCleanUpPage) {
  ASSERT_TRUE(PageCommand(u"resolve_all"));
  Report(Cleanup(), 1, 30);
  page_->OnChannelNotify(Root(), AppEvent::kSkipfastCleaning);
  EXPECT_EQ(TickPeriod(), 0u);
  EXPECT_EQ(Root("status"), u"resolving");
}

TEST_F(SmartScanResolvingTest, TheBootOfferIsRecordedAndShown) {
  ASSERT_TRUE(PageCommand(u"resolve_all"));
  page_->OnChannelNotify(Root(), AppEvent::kBootCleanOffer);
  // Starts at a value other than the expected 2, so a read that leaves it untouched cannot pass.
  int32_t result = 0;
  EXPECT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/DustRanger/CleaningResult", &result), 0u);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Root("boot_offer"), u"");
  EXPECT_EQ(Run()->runState, kSmartScanResolving);
  EXPECT_TRUE(Find("#scan_result #dust_boot").is_valid());
}

TEST_F(ZmBehav_SmartScanTest, ARefusedCheckReachesNoStageAndStopEndsTheRun) {
  struct Row {
    const char* what;
    const char16_t* command;
    bool guest;
  };
  const Row rows[] = {
      {"stop by a guest", u"stop", true},
      {"pause by a guest", u"pause_resume", true},
      {"stop without the password", u"stop", false},
      {"pause without the password", u"pause_resume", false},
  };
  SelectViruses();
  Report(Viruses(), 1, 10);
  Open();
  ASSERT_EQ(Root("status"), u"running");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    suite::util::SetGuest(row.guest);
    // Each row closes one gate only: a guest meets no password and the password rows are not
    // guests. A refusal can thus be put down to the gate the row names.
    SetInt(u"zemrocfg://zemro5/Common/PasswordEnabled", row.guest ? 0 : 1);
    ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://zemro5/Common/Password", u"secret"), 0u);
    SetInt(u"zemrocfg://zemro5/Common/PasswordScan", 1);
    app_.promptVerb = u"no";
    // Opening the page has already recorded a Start and refreshed the tracker, so both records are
    // emptied before the refused command.
    host_.trackerRefreshes = 0;
    Viruses().calls.clear();
    // A refused command still counts as handled; the refusal shows only in what did not happen.
    EXPECT_TRUE(page_->OnCommand(row.command, Root(), Root()));
    EXPECT_TRUE(Viruses().calls.empty());
    EXPECT_EQ(host_.trackerRefreshes, 0);
    EXPECT_EQ(Root("status"), u"running");
  }
  // Both gates are opened again, and the same commands must now get through. The records were last
  // emptied in the final row, so the counts below cover exactly one pause and one stop.
  suite::util::SetGuest(false);
  SetInt(u"zemrocfg://zemro5/Common/PasswordEnabled", 0);
  EXPECT_TRUE(page_->OnCommand(u"pause_resume", Root(), Root()));
  EXPECT_EQ(Viruses().calls, std::vector<std::string>({"Pause"}));
  EXPECT_TRUE(page_->OnCommand(u"stop", Root(), Root()));
  EXPECT_EQ(Viruses().calls.back(), "Stop");
  EXPECT_EQ(Root("status"), u"stopped");
  EXPECT_EQ(Run()->runState, kSmartScanStopped);
  EXPECT_EQ(TickPeriod(), 0u);
  // Two commands went through but the tracker was refreshed once, so the pair must not be changed
  // to refresh separately.
  EXPECT_EQ(host_.trackerRefreshes, 1);
}

}  // namespace
