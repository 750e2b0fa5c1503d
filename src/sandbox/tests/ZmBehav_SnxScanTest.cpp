// The automatic sandbox's scan toaster as the tray shows it: the program's own template in a toaster of a real
// toaster manager, over the simulated engine and on the manual clock. The engine hears the user's answers through
// its journal; the host records what the toaster asks of the program.

#include "sandbox/ZmBehav_SnxScan.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "app/base/testing/OfflineServices.h"
#include "crt/Clock.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/toasters/PlainPopupFactory.h"
#include "sandbox/SnxScanHost.h"
#include "sandbox/ToasterSnxScan.h"
#include "win32/Display.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr int32_t kOwner = 501;
// The two answers differ only in the last argument, 1 to go on and 2 to restart. The 11 and 12 are
// the answer ids StartScan puts in its record, so both places must change together.
constexpr char kAnswerGoOn[] = "AnswerAutoSandboxScan(0, 11, 12, 1) -> 0";
constexpr char kAnswerRestart[] = "AnswerAutoSandboxScan(0, 11, 12, 2) -> 0";
// Repeats the record from StartScan: the file name, the identification 1 to 4, the owner 501 and
// the answer ids. A changed field there must be changed here too, or the call is no longer
// counted.
constexpr char kExclusion[] =
    "AddAutoSandboxExclusion(0, C:\\Users\\Public\\Downloads\\tool.exe, 1, 2, 3, 4, 501, 11, 12, 0) -> 0";

// Stands in for the program around the toaster. It records each request, while gateOpens and
// settingsAnswer let a test choose how the password gate and the settings dialog reply.
class RecordingSnxScanHost final : public SnxScanHost {
 public:
  explicit RecordingSnxScanHost(ZmToasterManager& toasters) : toasters_(toasters) {}

  ZmToasterManager* Toasters() override { return &toasters_; }
  void ShowMalwareBlocked(const std::u16string& fileName, int32_t result) override {
    // The result becomes a single character, so this holds for 0 to 9 only: result 7 for tool.exe
    // is recorded as the path followed by "|7".
    blocked.push_back(fileName + u"|" + std::u16string(1, static_cast<char16_t>(u'0' + result)));
  }
  bool PassSettingsGate(UINT area) override {
    gateAreas.push_back(area);
    return gateOpens;
  }
  INT_PTR RunAutoSandboxSettings() override {
    ++settingsShown;
    return settingsAnswer;
  }
  ZmAppServices& Services() override { return services_; }

  std::vector<std::u16string> blocked;
  std::vector<UINT> gateAreas;
  bool gateOpens = true;
  int settingsShown = 0;
  // Any test that leaves this at 2 sees a dialog closed without saving; 1 is the answer that makes
  // the toaster report the settings as saved.
  INT_PTR settingsAnswer = 2;
  int settingsSaved = 0;

 private:
  // Counts the settings it is told were saved.
  class CountingServices final : public apptest::OfflineServices {
   public:
    explicit CountingServices(int& saved) : saved_(saved) {}
    void OnSettingsSaved() override { ++saved_; }

   private:
    int& saved_;
  };

  ZmToasterManager& toasters_;
  // Holds a reference to settingsSaved, which is declared above it and therefore already
  // initialized when this member is built.
  CountingServices services_{settingsSaved};
};

class ZmBehav_SnxScanTest : public ::testing::Test {
 protected:
  ZmBehav_SnxScanTest() {
    const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
    const std::filesystem::path program = prefix_.ProgramFolder();
    std::filesystem::create_directories(program / "1033");
    std::filesystem::copy_file(packed / "CommonRes.dll", program / "CommonRes.dll");
    std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
    app_.core = &engine_.Core();
    // Set before the behavior is created, so it finds the same manager that host_ returns.
    app_.toasterManager = &manager_;
    auto behaviour = std::make_unique<ZmBehav_SnxScan>(app_, host_);
    behaviour_ = behaviour.get();
    app_.LinkGlobalBehavior(std::move(behaviour));
    // Drops whatever the setup wrote, so a test can compare the whole journal with an empty text.
    engine_.ClearJournal();
  }
  // The toasters are closed and their remaining messages dropped while the behavior, the engine
  // and the resource modules still exist.
  ~ZmBehav_SnxScanTest() override {
    manager_.CloseAll();
    win32::testing::DiscardPending();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
  }

  // The toaster of a scan started as the engine starts one; null when none shows.
  ToasterSnxScan* StartScan(int32_t owner = kOwner) {
    AutoSandboxScanRecord record;
    record.identification = {1, 2, 3, 4};
    record.ownerId = owner;
    record.firstAnswerId = 11;
    record.secondAnswerId = 12;
    record.fileName = u"C:\\Users\\Public\\Downloads\\tool.exe";
    ZmPopupMessageParams request;
    request.templateId = u"IDR_HTM_TASKBAR_POPUP_SNX_SCAN";
    // The factory carries the scan's record, which is what makes the popup a ToasterSnxScan. A
    // request without it gives a plain popup, as the last test uses.
    request.SetFactory(std::make_shared<ToasterSnxScan>(record));
    // The owner id stands in both the record and the request. The manager finds the popup by the
    // request's id, while the engine is told the record's.
    request.ownerId = owner;
    manager_.Show(&request);
    // Gives the toaster a second to appear before it is looked up. The result is null if no popup
    // has this owner or if it is of another type.
    Run(1000);
    return dynamic_cast<ToasterSnxScan*>(manager_.FindPopupByOwnerId(owner));
  }
  // Feeds a progress report in by owner id, as the engine would. The tests use state 1 to move the
  // toaster to its second stage and state 3 for a verdict of malware, where the result matters.
  void Progress(int32_t state, int32_t result = 0, int32_t owner = kOwner) {
    FeedSnxScanProgress(manager_, owner, state, result);
    win32::testing::DispatchPending();
  }
  // Steps of 10 milliseconds keep animation and answer timers in their right order and let a test
  // stop close to either side of a deadline.
  void Run(unsigned milliseconds) {
    for (unsigned passed = 0; passed < milliseconds; passed += 10) {
      clock_.Advance(10);
      win32::testing::DispatchPending();
    }
  }
  static htmlayout::dom::element Find(const ToasterSnxScan& toaster, std::u16string_view selector) {
    return FindFirstMatchingDeep(toaster.GetRootElement(), selector);
  }
  // Dispatches messages after the click, so the command it causes has run before the caller checks
  // anything.
  bool Click(const ToasterSnxScan& toaster, std::u16string_view selector) {
    const bool clicked = hlengine::testing::Click(Find(toaster, selector));
    win32::testing::DispatchPending();
    return clicked;
  }
  // "report" does nothing but stop the default answer.
  void Report(const ToasterSnxScan& toaster) {
    const htmlayout::dom::element element = Find(toaster, u"#snx_scan");
    EXPECT_TRUE(behaviour_->OnCommand(u"report", element, element));
  }
  bool Open(int32_t owner = kOwner) const { return manager_.FindPopupByOwnerId(owner) != nullptr; }
  // How many of the journal's lines start with `call`.
  size_t Calls(const std::string& call) const {
    const std::string journal = "\n" + engine_.Journal();
    size_t count = 0;
    for (size_t at = journal.find("\n" + call); at != std::string::npos; at = journal.find("\n" + call, at + 1)) {
      ++count;
    }
    return count;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  win32::ScopedDisplay display_{win32::Display{}};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  // Declared before host_ and app_, which refer to it, so it is built earlier and destroyed later
  // than both.
  ZmPopupManager manager_{GetPlainPopupFactory()};
  RecordingSnxScanHost host_{manager_};
  apptest::ContextApp app_;
  ZmBehav_SnxScan* behaviour_ = nullptr;
};

TEST_F(ZmBehav_SnxScanTest, TheToasterNamesTheProgramAndAnswersWithItsDefaultFiveSecondsAfterTheScanEnded) {
  ToasterSnxScan* toaster = StartScan();
  ASSERT_NE(toaster, nullptr);
  EXPECT_EQ(Find(*toaster, u"#file_name").text(), u"C:\\Users\\Public\\Downloads\\tool.exe");
  const LONG heightBefore = toaster->WindowRect().bottom - toaster->WindowRect().top;

  Progress(1);
  EXPECT_EQ(std::u16string(Find(*toaster, u"#snx_scan").get_attribute("current_stage")), u"2");
  EXPECT_EQ(Find(*toaster, u"#file_name").text(), u"C:\\Users\\Public\\Downloads\\tool.exe")
      << "the second stage still names the program";
  EXPECT_NE(toaster->WindowRect().bottom - toaster->WindowRect().top, heightBefore) << "fitted to the second stage";
  // The five seconds start with the progress report. At 4900 nothing may be sent yet, and at 5100
  // the answer must be there.
  Run(4900);
  EXPECT_EQ(Calls(kAnswerGoOn), 0u);
  Run(200);
  EXPECT_EQ(Calls(kAnswerGoOn), 1u) << "the default answer";
  // Longer than another full period, so a timer that kept repeating would show up as a second
  // answer.
  Run(6000);
  EXPECT_EQ(Calls(kAnswerGoOn), 1u) << "once";
  EXPECT_FALSE(Open());
}

TEST_F(ZmBehav_SnxScanTest, ShownAgainTheToasterStillNamesTheProgram) {
  ToasterSnxScan* toaster = StartScan();
  ASSERT_NE(toaster, nullptr);
  // Stops the default answer first, so the toaster goes away only through the StartClose below.
  Report(*toaster);
  toaster->StartClose(0, 0);
  Run(100);
  ASSERT_FALSE(Open());
  // What the tray menu's "show the last popup again" shows: the remembered copy.
  ASSERT_NE(manager_.LastShown(), nullptr);
  // The remembered request still carries the factory with its record, which is how the file name
  // survives the first toaster. The new popup is found under owner 0 and not under 501.
  ZmPopupMessageParams copy(*manager_.LastShown());
  manager_.Show(&copy);
  Run(1000);
  auto* again = dynamic_cast<ToasterSnxScan*>(manager_.FindPopupByOwnerId(0));
  ASSERT_NE(again, nullptr) << "the copy is a scan toaster again";
  EXPECT_EQ(again->Record().fileName, u"C:\\Users\\Public\\Downloads\\tool.exe");
  EXPECT_EQ(Find(*again, u"#file_name").text(), u"C:\\Users\\Public\\Downloads\\tool.exe");
}

TEST_F(ZmBehav_SnxScanTest, AnyCommandBeforeTheDefaultStopsIt) {
  ToasterSnxScan* toaster = StartScan();
  ASSERT_NE(toaster, nullptr);
  Progress(1);
  // This command sends no answer of its own, so a count of zero after six seconds can only mean
  // that the default was stopped.
  Report(*toaster);
  Run(6000);
  EXPECT_EQ(Calls("AnswerAutoSandboxScan("), 0u);
}

TEST_F(ZmBehav_SnxScanTest, AVerdictOfMalwareClosesTheToasterAndReportsTheProgramBlocked) {
  ASSERT_NE(StartScan(), nullptr);
  // The verdict arrives in the first stage. The toaster closes by itself and, unlike with the
  // close command, the engine gets no answer; the result 7 is passed on to the host.
  Progress(3, 7);
  Run(1000);
  EXPECT_FALSE(Open());
  EXPECT_EQ(host_.blocked, (std::vector<std::u16string>{u"C:\\Users\\Public\\Downloads\\tool.exe|7"}));
  EXPECT_EQ(Calls("AnswerAutoSandboxScan("), 0u);
}

TEST_F(ZmBehav_SnxScanTest, ProgressOfAnotherOwnerIsDropped) {
  ToasterSnxScan* toaster = StartScan();
  ASSERT_NE(toaster, nullptr);
  Progress(3, 7, kOwner + 1);
  EXPECT_TRUE(Open());
  EXPECT_TRUE(host_.blocked.empty());
  // The stage attribute is absent until a progress report is accepted, so null shows that the
  // foreign report did not touch this page.
  EXPECT_EQ(Find(*toaster, u"#snx_scan").get_attribute("current_stage"), nullptr);
}

struct CommandCase {
  const char* name;
  const char16_t* command;
  bool secondStage;
  // Expected calls, in the order exclusion, go on, restart. The test collects them in that fixed
  // order, so a row written in another order would fail.
  std::vector<const char*> calls;
  bool staysOpen;
};

class SnxScanCommandTest : public ZmBehav_SnxScanTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SnxScanCommandTest, EachCommandHandsItsAnswerToTheEngine) {
  const CommandCase& row = GetParam();
  ToasterSnxScan* toaster = StartScan();
  ASSERT_NE(toaster, nullptr);
  if (row.secondStage) {
    // Reaching the second stage also starts the five-second default, so these rows prove as well
    // that the command stops it.
    Progress(1);
  }
  engine_.ClearJournal();
  const htmlayout::dom::element element = Find(*toaster, u"#snx_scan");
  EXPECT_TRUE(behaviour_->OnCommand(row.command, element, element));
  win32::testing::DispatchPending();
  // Runs past the five seconds: after "restart" or "report", a default that was still alive would
  // add a go-on answer that the row does not list.
  Run(6000);
  std::vector<std::string> calls;
  for (const char* call : {kExclusion, kAnswerGoOn, kAnswerRestart}) {
    // Notes only whether a call was made, not how often. For "terminate" in the first stage the
    // exclusion and go-on lines are found, giving the two calls of its row.
    if (Calls(call) != 0) {
      calls.push_back(call);
    }
  }
  std::vector<std::string> expected(row.calls.begin(), row.calls.end());
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Open(), row.staysOpen);
}

// What close does depends on the stage: while scanning it adds the exclusion and goes on, as
// terminate does, but in the second stage it answers with a restart. Terminate leaves the toaster
// open, and so does report; the other commands close it. The create_exclusion row expects the
// go-on answer without the exclusion line.
INSTANTIATE_TEST_SUITE_P(
    Commands, SnxScanCommandTest,
    ::testing::Values(CommandCase{"CreateExclusion", u"create_exclusion", true, {kAnswerGoOn}, false},
                      CommandCase{"Ok", u"ok", true, {kAnswerGoOn}, false},
                      CommandCase{"Restart", u"restart", true, {kAnswerRestart}, false},
                      CommandCase{"RestartTimer", u"restart_timer", true, {kAnswerRestart}, false},
                      CommandCase{"Terminate", u"terminate", false, {kExclusion, kAnswerGoOn}, true},
                      CommandCase{"Report", u"report", true, {}, true},
                      CommandCase{"CloseWhileScanning", u"close", false, {kExclusion, kAnswerGoOn}, false},
                      CommandCase{"CloseInTheSecondStage", u"close", true, {kAnswerRestart}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZmBehav_SnxScanTest, TheCloseButtonAnswersAsTheCloseCommand) {
  ToasterSnxScan* toaster = StartScan();
  ASSERT_NE(toaster, nullptr);
  // Goes through the page's real button, unlike the table above, which calls the behavior
  // directly. The toaster is still in its first stage, so the calls are those of the
  // CloseWhileScanning row.
  ASSERT_TRUE(Click(*toaster, u"#close"));
  Run(1000);
  EXPECT_EQ(Calls(kExclusion), 1u);
  EXPECT_EQ(Calls(kAnswerGoOn), 1u);
  EXPECT_FALSE(Open());
}

TEST_F(ZmBehav_SnxScanTest, TheSettingsOpenBehindThePasswordAndAreTakenOverOnlyWhenSaved) {
  ToasterSnxScan* toaster = StartScan();
  ASSERT_NE(toaster, nullptr);
  host_.gateOpens = false;
  ASSERT_TRUE(Click(*toaster, u"#settings"));
  // The gate is asked even though it refuses, and the refusal must keep the dialog from being
  // shown.
  EXPECT_EQ(host_.gateAreas, (std::vector<UINT>{404}));
  EXPECT_EQ(host_.settingsShown, 0);

  host_.gateOpens = true;
  ASSERT_TRUE(Click(*toaster, u"#settings"));
  EXPECT_EQ(host_.settingsShown, 1);
  EXPECT_EQ(host_.settingsSaved, 0) << "the dialog was not saved";
  host_.settingsAnswer = 1;
  ASSERT_TRUE(Click(*toaster, u"#settings"));
  EXPECT_EQ(host_.settingsSaved, 1);
  // Opening the settings is no answer to the scan, whichever way the gate and the dialog reply.
  EXPECT_EQ(Calls("AnswerAutoSandboxScan("), 0u);
}

TEST_F(ZmBehav_SnxScanTest, TwoScansKeepTheirOwnRecordsAndDefaults) {
  ToasterSnxScan* first = StartScan(kOwner);
  ToasterSnxScan* second = StartScan(kOwner + 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Progress(1, 0, kOwner);
  // The second default starts 2500 after the first. The final 6000 reach 8500, past both the first
  // deadline at 5000 and the second at 7500.
  Run(2500);
  Progress(1, 0, kOwner + 1);
  Report(*second);
  Run(6000);
  EXPECT_FALSE(Open(kOwner)) << "the first answered by its default";
  // Both records use the same answer ids, so a default sent by the second toaster would make this
  // count 2.
  EXPECT_EQ(Calls(kAnswerGoOn), 1u) << "the second's default was stopped";
}

TEST_F(ZmBehav_SnxScanTest, AnUnknownCommandIsLeftToTheWindowButStopsTheDefault) {
  ToasterSnxScan* toaster = StartScan();
  ASSERT_NE(toaster, nullptr);
  Progress(1);
  const htmlayout::dom::element element = Find(*toaster, u"#snx_scan");
  // Returning false passes the command on to the window, yet the pending default is already
  // cancelled, so no answer follows.
  EXPECT_FALSE(behaviour_->OnCommand(u"more", element, element));
  Run(6000);
  EXPECT_EQ(Calls("AnswerAutoSandboxScan("), 0u);
}

TEST_F(ZmBehav_SnxScanTest, APageOutsideAScanToasterSendsTheEngineNothingButStillCloses) {
  ZmPopupMessageParams request;
  request.templateId = u"IDR_HTM_TASKBAR_POPUP_SNX_SCAN";
  request.ownerId = kOwner;
  // With no factory in the request the manager makes a plain popup from the same template, so the
  // behavior finds a page that has no scan record.
  manager_.Show(&request);
  Run(1000);
  auto* popup = dynamic_cast<ZmHtm_Popup*>(manager_.FindPopupByOwnerId(kOwner));
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(dynamic_cast<ToasterSnxScan*>(popup), nullptr);
  const htmlayout::dom::element element = FindFirstMatchingDeep(popup->GetRootElement(), u"#snx_scan");
  // Both commands count as handled although there is no record to answer with, and the popup stays
  // open. Only close acts on the window itself.
  EXPECT_TRUE(behaviour_->OnCommand(u"ok", element, element));
  EXPECT_TRUE(behaviour_->OnCommand(u"terminate", element, element));
  EXPECT_TRUE(Open()) << "nothing to answer, nothing closed";
  EXPECT_TRUE(behaviour_->OnCommand(u"close", element, element));
  Run(1000);
  EXPECT_FALSE(Open());
  // The journal was emptied in the fixture's constructor, so this covers the popup's whole life,
  // from showing it to closing it.
  EXPECT_EQ(engine_.Journal(), "");
}

}  // namespace
