// The browser scan component over the simulated engine: the smart-scan stage's answers, the scans and what they
// keep, which operations tell the observers, what the removals and resets send, and the ignore and snooze lists in
// the prefix's user hive.

#include "browsercleanup/ScanBrowsers.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserCleanupEngineTest.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/ExtensionsReply.h"
#include "browsercleanup/IgnoreStore.h"
#include "browsercleanup/JsonDocument.h"
#include "browsercleanup/ResultModel.h"
#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"

namespace bcutest {
namespace {

// Takes UTF-8 because the test data is written as narrow literals, while the JSON reader works on
// UTF-16.
JsonTree Parse(const std::string& json) { return browsercleanup::ReadJsonDocument(crt::Utf8ToUtf16(json)); }

// The writer ends its text with a newline, so an expectation that spells out JSON has to append
// one.
std::string Json(const JsonTree& tree) { return crt::Utf16ToUtf8(browsercleanup::WriteJsonDocument(tree)); }

// Chrome hijacked with two add-ons to clean, one of them twice under the same id, and Firefox with one ignored bad.
const char* const kResult = R"({"toolbars":{
  "chrome":{"extensions":[
      {"id":"c1","name":"Coupons","browser":"chrome","rating":"2","is_ignored":"false","internal_id":"i1"},
      {"id":"c2","name":"Deals","browser":"chrome","rating":"1","is_ignored":"false","internal_id":"i2"},
      {"id":"c3","name":"Translator","browser":"chrome","rating":"5","is_ignored":"false","internal_id":"i3"}],
    "properties":{"hijacked":"true"}},
  "firefox":{"extensions":[
      {"id":"f1","name":"Bar","browser":"firefox","rating":"1","is_ignored":"true","internal_id":"i4"}],
    "properties":{"hijacked":"false"}}},
  "protectorinfos":[{"protectorName":"Guard","internalId":"g","path":["C:\\g.exe"]}]})";

// Counts what it is told and the state the component reports each time.
class RecordingObserver final : public bcu::IObserver {
 public:
  // The notification carries no data, so the recorder calls back into the process's scanner while
  // it is being told. Each entry is therefore the state an observer would see at that moment, not
  // the state after the operation has returned.
  void Update() override {
    SmartScanStatus status;
    bcu::GetScanBrowsers()->GetStatus(status);
    states.push_back(status.state);
  }

  // One entry per notification, in order. Nothing guards the vector, so a test that scans on
  // several threads must detach the recorder first.
  std::vector<int32_t> states;
};

class ScanBrowsersTest : public BrowserCleanupEngineTest {
 protected:
  // The scanner is shared by the whole process, so Init drops whatever an earlier user left in it
  // before the recorder is attached. Every test starts in state 0 with no result.
  void SetUp() override {
    BrowserCleanupEngineTest::SetUp();
    scanner_->Init();
    scanner_->Attach(&observer_);
  }
  // The scanner outlives the fixture, so the recorder has to be detached before it is destroyed
  // with the fixture. Otherwise the next notification would go through a dangling pointer.
  void TearDown() override {
    scanner_->Detach(&observer_);
    scanner_->Init();
    BrowserCleanupEngineTest::TearDown();
  }

  SmartScanStatus Status() const {
    SmartScanStatus status;
    EXPECT_EQ(scanner_->GetStatus(status), 0);
    return status;
  }
  // The "args.cleanupdata" of the last request, or "<none>" when no Cleanup was sent since the journal was cleared.
  std::string SentCleanup() const {
    // This only proves that some Cleanup is in the journal. Callers must clear the journal before
    // the operation, and the Cleanup must be the last request it sends, because the text parsed
    // below comes from LastRequest.
    if (Journal().find("SendJsonRequest(Cleanup") == std::string::npos) {
      return "<none>";
    }
    const JsonTree request = Parse(LastRequest());
    return Json(request.get_child(u"args.cleanupdata"));
  }
  // Opens and loads a store of its own from the registry, so a true answer means the entry was
  // written there and is not just held by the scanner.
  static bool Ignored(const char16_t* browser, const char16_t* pluginId) {
    browsercleanup::IgnoreStore store(browsercleanup::kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
    store.Load();
    return store.Contains(browsercleanup::MakeIgnoreKey(browser, pluginId));
  }
  std::u16string PluginField(const char* browser, const char* pluginId, const char16_t* field) const {
    JsonTree copy = scanner_->CopyResult();
    std::u16string value = u"<none>";
    browsercleanup::ForEachPluginWithId(
        [&](JsonTree& plugin) { value = browsercleanup::TextAt(plugin, field, u"<missing>"); }, copy,
        crt::Utf8ToUtf16(browser), crt::Utf8ToUtf16(pluginId));
    return value;
  }

  RecordingObserver observer_;
};

TEST_F(ScanBrowsersTest, TheProcessHasOneScannerWhichIsTheBrowsersStage) {
  EXPECT_EQ(bcu::GetScanBrowsers(), scanner_);
  EXPECT_EQ(std::u16string(scanner_->GetName()), u"ScanBrowsers");
  EXPECT_EQ(scanner_->GetTitleId(), 61351u);
  EXPECT_EQ(scanner_->GetResultPage(), u"res:smart_scan_result_browsers");
  ClearJournal();
  // These stage controls answer 0 and do nothing else: the journal must stay empty and no observer
  // may be told, even for Resolve with a null argument.
  EXPECT_EQ(scanner_->Stop(), 0);
  EXPECT_EQ(scanner_->Pause(), 0);
  EXPECT_EQ(scanner_->Resume(), 0);
  scanner_->Resolve(nullptr);
  scanner_->Skip();
  EXPECT_EQ(Journal(), "");
  EXPECT_TRUE(observer_.states.empty());
}

TEST_F(ScanBrowsersTest, InitForgetsTheResultCountsAndFailureAndTellsNobody) {
  scanner_->SetResult(Parse(kResult));
  // State 5 is the finished state and stores the false as the scan's outcome, which gives Init a
  // failure to forget. SetState also tells the observers, hence the clear that follows.
  scanner_->SetState(5, false);
  observer_.states.clear();
  EXPECT_EQ(scanner_->Init(), 0);
  const bcu::ScanBrowsers::Counters counters = scanner_->GetCounters();
  EXPECT_EQ(counters.toClean, 0);
  EXPECT_EQ(counters.ignoredBad, 0);
  EXPECT_EQ(counters.total, 0);
  EXPECT_FALSE(counters.protectorsFound);
  EXPECT_TRUE(counters.lastScanSucceeded);
  EXPECT_TRUE(scanner_->CopyResult().empty());
  const SmartScanStatus status = Status();
  EXPECT_EQ(status.state, 0);
  // The percentage is 100 although nothing has been scanned, and it is also 100 in state 1, so it
  // cannot be used to tell how far a scan has come.
  EXPECT_EQ(status.percent, 100);
  EXPECT_EQ(status.issues, 0);
  EXPECT_TRUE(observer_.states.empty());
}

TEST_F(ScanBrowsersTest, ASilentRescanTellsNobodyBeforeTheScanAndEveryScanEndsFinished) {
  // Mode 2 skips the notification for state 1 and reports only the end, state 5. Mode 0 below
  // reports both. The mode also goes to the engine, as the bcuclient value of the request.
  scanner_->Rescan(2, false);
  EXPECT_EQ(observer_.states, (std::vector<int32_t>{5}));
  EXPECT_NE(Journal().find("SendJsonRequest(GetExtensions, bcuclient=2) -> 0"), std::string::npos) << Journal();
  observer_.states.clear();
  scanner_->Rescan(0, false);
  EXPECT_EQ(observer_.states, (std::vector<int32_t>{1, 5}));
  EXPECT_TRUE(scanner_->GetCounters().lastScanSucceeded);
}

TEST_F(ScanBrowsersTest, AScanWithoutTheApplicationsWorkerPoolEndsFailedAtOnce) {
  ClearJournal();
  // The second argument asks for the scan to run on the worker pool, which this fixture does not
  // provide. Observers still get the full 1, 5 sequence, so a waiting page is released, but no
  // request reaches the engine.
  scanner_->Rescan(0, true);
  EXPECT_EQ(observer_.states, (std::vector<int32_t>{1, 5}));
  EXPECT_FALSE(scanner_->GetCounters().lastScanSucceeded);
  EXPECT_EQ(Journal().find("SendJsonRequest"), std::string::npos) << Journal();
}

// A failed scan still ends in state 5. Only lastScanSucceeded tells it from a good one, so a
// reader of the result must check that flag before taking the kept data as fresh.
TEST_F(ScanBrowsersTest, AFailedScanKeepsThePreviousResultAndCountsAndSaysSo) {
  scanner_->SetResult(Parse(kResult));
  const std::string kept = Json(scanner_->CopyResult());
  InjectFailure("SendJsonRequest", 1726);
  scanner_->Rescan(1, false);
  EXPECT_EQ(observer_.states, (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(Json(scanner_->CopyResult()), kept);
  const bcu::ScanBrowsers::Counters counters = scanner_->GetCounters();
  EXPECT_FALSE(counters.lastScanSucceeded);
  // From kResult: c1 and c2, rated 2 and 1, are to clean; f1 is rated 1 but ignored; c3 is rated 5
  // and counts only in the total. That gives 2, 1 and 4.
  EXPECT_EQ(counters.toClean, 2);
  EXPECT_EQ(counters.ignoredBad, 1);
  EXPECT_EQ(counters.total, 4);
  EXPECT_TRUE(counters.protectorsFound);
  EXPECT_EQ(Status().issues, 3) << "the add-ons to clean and one for the protector";

  scanner_->SetState(1, true);
  EXPECT_EQ(Status().state, 1);
  EXPECT_EQ(Status().percent, 100);
  EXPECT_FALSE(scanner_->GetCounters().lastScanSucceeded) << "only the finished state takes the flag";
}

// Verdict 1 means clean and 0 means something was found. Add-ons to clean win over a protector:
// kResult has both and gets 61372, while a protector alone gets 61384. Only the clean verdict has
// different texts after cleaning and after scanning, 61357 and 61367.
TEST_F(ScanBrowsersTest, VerdictsAndTheirTextsFollowTheAddOnsToCleanThenTheProtector) {
  // The texts come from a resource module, so it is copied into the simulated program folder and
  // loaded before any text is requested.
  const std::filesystem::path language = Host(std::u16string(apptest::kProgramFolder) + u"\\1033\\UILangRes.dll");
  std::filesystem::create_directories(language.parent_path());
  std::filesystem::copy_file(ZM_LANGUAGE_MODULE, language);
  ASSERT_EQ(htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll"), 0u);
  struct Row {
    const char* result;
    int32_t verdict;
    UINT afterCleaning;
    UINT afterScanning;
  };
  // These add-ons have no id and no is_ignored field. They still count as to clean, so a missing
  // is_ignored is taken as not ignored.
  const char* const kThreeToClean =
      R"({"toolbars":{"b":{"extensions":[{"rating":"1"},{"rating":"2"},{"rating":"1"}]}}})";
  for (const Row& row :
       {Row{"{}", 1, 61357, 61367}, Row{R"({"protectorinfos":[{"protectorName":"Guard"}]})", 0, 61384, 61384},
        Row{R"({"protectorinfos":[]})", 1, 61357, 61367}, Row{kThreeToClean, 0, 61372, 61372},
        Row{kResult, 0, 61372, 61372}}) {
    SCOPED_TRACE(row.result);
    scanner_->SetResult(Parse(row.result));
    EXPECT_EQ(scanner_->GetResolveState(), row.verdict);
    EXPECT_EQ(scanner_->IsClean(), row.verdict);
    // Without this check a string missing from the module could make both sides of the next
    // comparison empty and let it pass.
    EXPECT_FALSE(htmlui::LanguageString(row.afterCleaning).empty());
    EXPECT_EQ(scanner_->GetResolveText(), htmlui::LanguageString(row.afterCleaning));
    EXPECT_EQ(scanner_->GetScanText(), htmlui::LanguageString(row.afterScanning));
  }
  // The resource modules are shared by the process, so the language module is released here and
  // does not carry over into later tests.
  htmlui::ResourceModules().language.Free();
}

TEST_F(ScanBrowsersTest, ChangesTellTheObserversAndRemovalsResetsAndSnoozesDoNot) {
  struct Row {
    const char* operation;
    std::function<void(bcu::ScanBrowsers&)> run;
    // How many notifications the operation must cause, counted from just before it runs.
    size_t told;
  };
  // The operations that edit the kept result and recount tell the observers once; those that only
  // send a request or write the snooze list tell nobody. Rescan's two are the states 1 and 5,
  // whereas calling RunScan directly tells them once.
  const Row rows[] = {
      {"Init", [](bcu::ScanBrowsers& s) { s.Init(); }, 0},
      {"SetResult", [](bcu::ScanBrowsers& s) { s.SetResult(Parse(kResult)); }, 0},
      {"SnoozeAll", [](bcu::ScanBrowsers& s) { EXPECT_EQ(s.SnoozeAll(3600), 0); }, 0},
      {"RemovePlugin", [](bcu::ScanBrowsers& s) { s.RemovePlugin(0, u"chrome", u"c1", u"2", 1); }, 0},
      {"RemoveAll", [](bcu::ScanBrowsers& s) { s.RemoveAll(0, u"", 0); }, 0},
      {"RemoveProtectors", [](bcu::ScanBrowsers& s) { s.RemoveProtectors(0); }, 0},
      {"ResetBrowser", [](bcu::ScanBrowsers& s) { s.ResetBrowser(0, u"chrome", u"2", 1); }, 0},
      {"ReportChanges", [](bcu::ScanBrowsers& s) { s.ReportChanges(0, JsonTree()); }, 0},
      {"IgnorePlugin", [](bcu::ScanBrowsers& s) { s.IgnorePlugin(u"chrome", u"c1"); }, 1},
      {"StopIgnoringPlugin", [](bcu::ScanBrowsers& s) { s.StopIgnoringPlugin(u"chrome", u"c1"); }, 1},
      {"IgnoreAll", [](bcu::ScanBrowsers& s) { s.IgnoreAll(); }, 1},
      {"EnablePlugin", [](bcu::ScanBrowsers& s) { s.EnablePlugin(0, u"chrome", u"c3"); }, 1},
      {"DisablePlugin", [](bcu::ScanBrowsers& s) { s.DisablePlugin(0, u"chrome", u"c3"); }, 1},
      {"RunScan", [](bcu::ScanBrowsers&) { bcu::ScanBrowsers::RunScan(0); }, 1},
      {"Rescan", [](bcu::ScanBrowsers&) { bcu::ScanBrowsers::Rescan(0, false); }, 2},
      {"CheckSilently with nothing to alert about",
       [](bcu::ScanBrowsers& s) {
         // The summary is filled beforehand to show that a check returning 0 leaves the caller's
         // string as it was, rather than emptying it.
         std::u16string summary = u"kept";
         EXPECT_EQ(s.CheckSilently(summary), 0u);
         EXPECT_EQ(summary, u"kept");
       },
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.operation);
    // Rows such as IgnoreAll change the kept result, so each row starts from a new copy. SetResult
    // tells nobody, and the clear drops what the previous row recorded.
    scanner_->SetResult(Parse(kResult));
    observer_.states.clear();
    row.run(*scanner_);
    EXPECT_EQ(observer_.states.size(), row.told);
  }
}

TEST_F(ScanBrowsersTest, ASilentCheckWithNothingToAlertAboutKeepsTheStoredResult) {
  scanner_->SetResult(Parse(kResult));
  const std::string kept = Json(scanner_->CopyResult());
  std::u16string summary;
  EXPECT_EQ(scanner_->CheckSilently(summary), 0u);
  EXPECT_EQ(Json(scanner_->CopyResult()), kept);
  // The state is still the 0 that Init set in SetUp: a silent check does not pass through the scan
  // states.
  EXPECT_EQ(Status().state, 0);
  InjectFailure("SendJsonRequest", 1726);
  // Unlike Rescan, which records a failure and finishes, the silent check lets the engine's
  // failure reach the caller as an exception. The kept result survives in both cases.
  EXPECT_THROW(scanner_->CheckSilently(summary), std::runtime_error);
  EXPECT_EQ(Json(scanner_->CopyResult()), kept);
}

TEST_F(ScanBrowsersTest, ResetsGoOnlyWithASearchProviderAndAMaskAndRemovalsAlwaysSendRemove) {
  scanner_->SetResult(Parse(kResult));
  struct Row {
    const char* operation;
    std::function<void(bcu::ScanBrowsers&)> run;
    const char* sent;
  };
  // A direct reset goes to the named browser even if it is not hijacked, as firefox shows. A reset
  // that comes with a removal goes to the hijacked browsers instead, here chrome, and is dropped
  // when the search provider is empty. RemoveAll takes c1 and c2, leaving out c3 for its good
  // rating and f1 because it is ignored. An add-on that is not found still sends a request, with
  // an empty "remove".
  const Row rows[] = {
      {"reset without a search provider", [](bcu::ScanBrowsers& s) { s.ResetBrowser(0, u"chrome", u"", 7); }, "<none>"},
      {"reset with mask 0", [](bcu::ScanBrowsers& s) { s.ResetBrowser(0, u"chrome", u"2", 0); }, "<none>"},
      {"reset of one browser, hijacked or not", [](bcu::ScanBrowsers& s) { s.ResetBrowser(1, u"firefox", u"2", 7); },
       R"({"reset":[{"browser":"firefox","searchprovider_id":"2","elements_to_reset":"7"}]})"},
      {"removal with a mask but no search provider",
       [](bcu::ScanBrowsers& s) { s.RemovePlugin(0, u"chrome", u"c1", u"", 7); },
       R"({"remove":[{"internal_id":"i1","items":{"chrome":"c1"},"protector_path":""}]})"},
      {"removal with a reset of every hijacked browser",
       [](bcu::ScanBrowsers& s) { s.RemovePlugin(0, u"chrome", u"c2", u"5", 3); },
       R"({"remove":[{"internal_id":"i2","items":{"chrome":"c2"},"protector_path":""}],)"
       R"("reset":[{"browser":"chrome","searchprovider_id":"5","elements_to_reset":"3"}]})"},
      {"removal of an unknown add-on", [](bcu::ScanBrowsers& s) { s.RemovePlugin(0, u"chrome", u"zz", u"", 0); },
       R"({"remove":""})"},
      {"removal of everything to clean", [](bcu::ScanBrowsers& s) { s.RemoveAll(0, u"", 0); },
       R"({"remove":[{"internal_id":"i1","items":{"chrome":"c1"},"protector_path":""},)"
       R"({"internal_id":"i2","items":{"chrome":"c2"},"protector_path":""}]})"},
      {"removal of the protectors", [](bcu::ScanBrowsers& s) { s.RemoveProtectors(2); },
       R"({"remove":[{"internal_id":"g","items":"","protector_path":"C:\\g.exe"}]})"},
  };
  const std::string kept = Json(scanner_->CopyResult());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.operation);
    // SentCleanup looks for any Cleanup in the journal, so a leftover from the previous row would
    // hide that a reset sent nothing.
    ClearJournal();
    row.run(*scanner_);
    const std::string sent = SentCleanup();
    EXPECT_EQ(sent, row.sent == std::string("<none>") ? row.sent : std::string(row.sent) + "\n");
  }
  EXPECT_EQ(Json(scanner_->CopyResult()), kept) << "removals and resets change nothing kept";

  // This add-on lacks the browser and internal_id fields. The request then carries "null" for
  // both, even though the call names chrome: the items key comes from the add-on's own field and
  // not from the argument.
  scanner_->SetResult(Parse(R"({"toolbars":{"chrome":{"extensions":[{"id":"c1","rating":"2"}]}}})"));
  ClearJournal();
  scanner_->RemovePlugin(0, u"chrome", u"c1", u"5", 3);
  EXPECT_EQ(SentCleanup(), R"({"remove":[{"internal_id":"null","items":{"null":"c1"},"protector_path":""}]})"
                           "\n")
      << "no hijacked browser, so no reset";
  ClearJournal();
  // The result now has no protectors. The request is sent all the same, with an empty "remove".
  scanner_->RemoveProtectors(0);
  EXPECT_EQ(SentCleanup(), R"({"remove":""})"
                           "\n");

  InjectFailure("SendJsonRequest", 1726);
  // Removals pass an engine failure on as an exception, so callers need to be ready for one.
  EXPECT_THROW(scanner_->RemoveAll(0, u"", 0), std::runtime_error);
}

TEST_F(ScanBrowsersTest, IgnoringChangesTheKeptAddOnAndTheStoreAndRecounts) {
  scanner_->SetResult(Parse(kResult));
  // Ignoring c1 moves it from one count to the other: to clean goes from 2 to 1 and ignored bad
  // from 1 to 2.
  scanner_->IgnorePlugin(u"chrome", u"c1");
  EXPECT_EQ(PluginField("chrome", "c1", u"is_ignored"), u"true");
  EXPECT_TRUE(Ignored(u"chrome", u"c1"));
  EXPECT_EQ(scanner_->GetCounters().toClean, 1);
  EXPECT_EQ(scanner_->GetCounters().ignoredBad, 2);

  // f1 is marked as ignored only in the test data and was never written to the store. Clearing the
  // mark makes it count again, so c2 and f1 give 2 to clean.
  scanner_->StopIgnoringPlugin(u"firefox", u"f1");
  EXPECT_EQ(PluginField("firefox", "f1", u"is_ignored"), u"false") << "not in the store, but changed in the result";
  EXPECT_TRUE(Ignored(u"chrome", u"c1"));
  EXPECT_FALSE(Ignored(u"firefox", u"f1"));
  EXPECT_EQ(scanner_->GetCounters().toClean, 2);

  scanner_->StopIgnoringPlugin(u"chrome", u"c1");
  EXPECT_FALSE(Ignored(u"chrome", u"c1"));
  EXPECT_EQ(PluginField("chrome", "c1", u"is_ignored"), u"false");

  // By now c1, c2 and f1 are all to clean, so ignoring everything takes the counts from 3 and 0 to
  // 0 and 3. The good c3 must not enter the store, or it would stay ignored if its rating later
  // dropped.
  scanner_->IgnoreAll();
  EXPECT_EQ(scanner_->GetCounters().toClean, 0);
  EXPECT_EQ(scanner_->GetCounters().ignoredBad, 3);
  using Pair = std::pair<const char16_t*, const char16_t*>;
  for (const auto& [browser, id] : {Pair{u"chrome", u"c1"}, Pair{u"chrome", u"c2"}, Pair{u"firefox", u"f1"}}) {
    EXPECT_TRUE(Ignored(browser, id));
  }
  EXPECT_FALSE(Ignored(u"chrome", u"c3"));
}

TEST_F(ScanBrowsersTest, SnoozingQuietsTheAlertsButLeavesTheCountsAndResult) {
  scanner_->SetResult(Parse(kResult));
  const std::string kept = Json(scanner_->CopyResult());
  // The mask is computed from the same result before and after the snooze, yet it loses the 0x4
  // bit. The snooze list is therefore consulted when the mask is computed, and nothing is marked
  // in the result. The bits 0x4200 stay, so a snooze does not silence everything.
  EXPECT_EQ(browsercleanup::ComputeAlertMask(scanner_->CopyResult()), 0x4204u);
  EXPECT_EQ(scanner_->SnoozeAll(3600), 0);
  EXPECT_EQ(browsercleanup::ComputeAlertMask(scanner_->CopyResult()), 0x4200u);
  EXPECT_EQ(scanner_->GetCounters().toClean, 2);
  EXPECT_EQ(Json(scanner_->CopyResult()), kept);
}

// The kept result follows the user's choice and not the engine's answer. A failed request is
// neither thrown nor undone, so is_enabled can differ from the browser's real state.
TEST_F(ScanBrowsersTest, EnablingChangesTheKeptAddOnEvenWhenTheEngineFails) {
  scanner_->SetResult(Parse(kResult));
  scanner_->DisablePlugin(1, u"chrome", u"c3");
  EXPECT_EQ(PluginField("chrome", "c3", u"is_enabled"), u"false");
  EXPECT_NE(LastRequest().find(R"("enabledisabledata":{"disable":[{"browser":"chrome","extension_id":"c3"}]})"),
            std::string::npos)
      << LastRequest();
  InjectFailure("SendJsonRequest", 1726);
  scanner_->EnablePlugin(1, u"chrome", u"c3");
  EXPECT_EQ(PluginField("chrome", "c3", u"is_enabled"), u"true");
  // All four add-ons are still there: a change of is_enabled edits the entry in place.
  EXPECT_EQ(scanner_->GetCounters().total, 4);
}

TEST_F(ScanBrowsersTest, AnObserverIsToldOnceAndDetachingAStrangerDoesNothing) {
  RecordingObserver twice;
  RecordingObserver stranger;
  scanner_->Attach(&twice);
  // Attaching the same observer again adds no second entry. One state change gives one
  // notification, and the single Detach below is enough to end them.
  scanner_->Attach(&twice);
  scanner_->Detach(&stranger);
  scanner_->SetState(1, true);
  EXPECT_EQ(twice.states, (std::vector<int32_t>{1}));
  EXPECT_EQ(observer_.states, (std::vector<int32_t>{1}));
  // The observer is local to the test, so it has to leave the scanner before the test returns.
  scanner_->Detach(&twice);
  scanner_->SetState(5, true);
  EXPECT_EQ(twice.states.size(), 1u);
  EXPECT_TRUE(stranger.states.empty());
}

TEST_F(ScanBrowsersTest, ScansAtOnceEndFinishedWithTheLastResultKept) {
  // The recorder's vector has no lock and the scans notify from their own threads. TearDown
  // detaches it a second time, which is harmless because detaching an unknown observer does
  // nothing.
  scanner_->Detach(&observer_);
  std::vector<std::thread> scans;
  for (int32_t mode = 0; mode < 2; ++mode) {
    scans.emplace_back([mode] { bcu::ScanBrowsers::Rescan(mode, false); });
  }
  // Reads the status and copies the result while the scans may be replacing them, to exercise
  // access from several threads. The values are not checked, since they depend on timing.
  for (int round = 0; round < 20; ++round) {
    SmartScanStatus status;
    scanner_->GetStatus(status);
    scanner_->CopyResult();
  }
  // Both scans must be over before the state is read. Until then it could still be 1, and
  // destroying a joinable thread would end the process.
  for (std::thread& scan : scans) {
    scan.join();
  }
  EXPECT_EQ(Status().state, 5);
  EXPECT_TRUE(scanner_->GetCounters().lastScanSucceeded);
  // Either scan may finish last, so the kept result is compared with a new query of the engine and
  // not with the answer to a particular mode.
  EXPECT_EQ(Json(scanner_->CopyResult()), Json(scanner_->GetExtensions(0)));
}

}  // namespace
}  // namespace bcutest
