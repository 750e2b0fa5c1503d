// The clean-up page's commands that the user confirms in the reset-settings dialog: removing one add-on, resetting
// a browser and removing everything, with what each gives the dialog, what its action asks the engine and what the
// visit's change record keeps by what the dialog reports.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserCleanupFrameTest.h"
#include "browsercleanup/BrowserException.h"
#include "browsercleanup/ResultModel.h"
#include "crt/Utf.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace bcutest {
namespace {

using browsercleanup::ResetDialogOutcome;

// Drives the frame's remove and reset commands with a scripted dialog in the user's place, then
// compares the request the dialog got, the JSON the engine got and the change record the frame
// kept. Each test first loads a two-browser result with ShowResult, then sets
// resetDialog_.outcome, then sends its command through Click, Run or HandleCommand. The outcome
// has to be set before the command, because the fake dialog reads it while the command runs.
// Reports and rescans go out on workers, so tests await the journal before they rely on them.
constexpr ResetDialogOutcome kNeverLoaded{};
constexpr char16_t kRuleId[] = u"rule-7";

// Browsers' add-ons as the service names them, with the browser in each record.
JsonTree AddOn(const std::u16string& browser, const std::u16string& id, const std::u16string& rating) {
  JsonTree plugin = Plugin(id, rating);
  // Plugin alone leaves this field out, while the expected change records show the browser beside
  // each id.
  plugin.put(u"browser", browser);
  return plugin;
}

class BrowserCleanupFrameDialogsTest : public BrowserCleanupFrameTest {
 protected:
  BrowserCleanupFrameDialogsTest() { OpenEngineControl(); }

  // Chrome with a (rated 1) and b (rated 3), Firefox with f (rated 2); `hijacked` marks both browsers.
  static JsonTree Result(bool hijacked) {
    JsonTree result;
    JsonTree& browsers = result.put_child(u"toolbars", JsonTree());
    JsonTree chrome = Browser({AddOn(u"chrome", u"a", u"1"), AddOn(u"chrome", u"b", u"3")});
    JsonTree firefox = Browser({AddOn(u"firefox", u"f", u"2")});
    // The flag has to be set before the push_back calls below, which copy both trees; a later
    // change to these locals would not reach the result.
    for (JsonTree* browser : {&chrome, &firefox}) {
      browser->put(u"properties.hijacked", hijacked ? u"true" : u"false");
    }
    browsers.push_back({u"chrome", chrome});
    browsers.push_back({u"firefox", firefox});
    // Comes back as changedata.global.rule_id in the change record as soon as the dialog has
    // loaded, even if no clean-up was started.
    result.put(u"backenddata.rule_id", kRuleId);
    return result;
  }
  // A fresh visit of the page over the result; the last visit's report has reached the engine.
  void ShowResult(const JsonTree& result, const std::string& mode = "SmartScan") {
    // Read before Show replaces the page: a mode that is still set means an earlier visit will be
    // detached and will report. On a first visit no report comes, and waiting for one would never
    // end.
    const bool visited = !frame_->Mode().empty();
    // Emptied before Show so that the report awaited below is the one of this detach and not one
    // left by the previous case.
    engine_.ClearJournal();
    Scanned(result, true);
    Show(Frame("mode='" + mode + "'"));
    if (visited) {
      AwaitJournal("SendJsonRequest(ReportChanges, ");
    }
    AwaitScanEnd();
    // Set a second time because a scan that ended in the meantime may have left its own result in
    // the scanner.
    Scanned(result, true);
    engine_.ClearJournal();
  }
  // The selector names the element that was hit, usually a text inside a row, and the frame has to
  // find the row from there.
  bool Click(std::u16string_view word, const char* selector) {
    return frame_->OnCommand(word, FrameElement(), Find(selector));
  }
  bool Run(const std::u16string& command) {
    ZmHtm_Command parsed(command);
    return frame_->OnHtmCommand(parsed);
  }
  // Expectations compare text, so the order of members and the closing line break are part of
  // them.
  static std::string Json(const JsonTree& tree) { return crt::Utf16ToUtf8(browsercleanup::WriteJsonDocument(tree)); }
  // Any later request takes the place of the one wanted here, so callers hold the workers back or
  // await the journal before they read.
  std::string LastRequest() const {
    return enginesim::ReadJournal(
        reinterpret_cast<enginesim::JournalFunction>(GetProcAddress(control_, enginesim::kLastJsonRequestExport)));
  }
  // What the last request to the clean-up service carried under "args.<part>".
  std::string LastRequestPart(const std::u16string& part) const {
    const JsonTree request = browsercleanup::ReadJsonDocument(crt::Utf8ToUtf16(LastRequest()));
    // The part is a dotted path, so "changedata.changedata" goes down two levels below args.
    const auto found = request.get_child_optional(u"args." + part);
    return found ? Json(*found) : "<none>";
  }
  // Both flags are true, the state in which the fake dialog runs the action. Started(u"5", 3) can
  // reach the engine as searchprovider_id 5 and elements_to_reset 3.
  static ResetDialogOutcome Started(const std::u16string& provider, int32_t mask) {
    return {true, true, mask, provider};
  }
};

TEST_F(BrowserCleanupFrameDialogsTest, RemovingAnAddOnRecordsItByWhatTheDialogReports) {
  struct Case {
    const char* what;
    bool hijacked;
    const char* row;
    ResetDialogOutcome outcome;
    bool listSearchProviders;
    const char* record;
    int32_t cleaned;
    const char* cleanup;
  };
  // In these rows providers are offered when the browsers are hijacked and the add-on is not rated
  // 3. A chosen provider then goes to both hijacked browsers: removing a from Chrome also resets
  // Firefox with provider 5 and mask 3. With an empty provider the reset list is left out
  // altogether, although the mask is still 3.
  const Case cases[] = {
      {"content never loaded", true, "a", kNeverLoaded, true, "{}\n", 0, "<none>"},
      {"loaded, not started",
       true,
       "a",
       {true, false, 0, u""},
       true,
       "{\"changedata\":{\"global\":{\"rule_id\":\"rule-7\"}}}\n",
       0,
       "<none>"},
      {"a hijacked browser and a provider", true, "a", Started(u"5", 3), true,
       "{\"changedata\":{\"global\":{\"rule_id\":\"rule-7\"},\"browsers\":{\"chrome\":{\"extensions\":[{\"browser\":"
       "\"chrome\",\"id\":\"a\",\"change_type\":\"0\"}],\"properties\":{\"search_provider_id\":\"5\"}},\"firefox\":"
       "{\"properties\":{\"search_provider_id\":\"5\"}}}}}\n",
       1,
       "{\"remove\":[{\"internal_id\":\"null\",\"items\":{\"chrome\":\"a\"},\"protector_path\":\"\"}],\"reset\":[{"
       "\"browser\":\"chrome\","
       "\"searchprovider_id\":\"5\",\"elements_to_reset\":\"3\"},{\"browser\":\"firefox\",\"searchprovider_id\":\"5\","
       "\"elements_to_reset\":\"3\"}]}\n"},
      {"an add-on rated 3 offers no provider and resets nothing", true, "b", Started(u"5", 3), false,
       "{\"changedata\":{\"global\":{\"rule_id\":\"rule-7\"},\"browsers\":{\"chrome\":{\"extensions\":[{\"browser\":"
       "\"chrome\",\"id\":\"b\",\"change_type\":\"0\"}]}}}}\n",
       1, "{\"remove\":[{\"internal_id\":\"null\",\"items\":{\"chrome\":\"b\"},\"protector_path\":\"\"}]}\n"},
      {"no hijacked browser", false, "a", Started(u"5", 3), false,
       "{\"changedata\":{\"global\":{\"rule_id\":\"rule-7\"},\"browsers\":{\"chrome\":{\"extensions\":[{\"browser\":"
       "\"chrome\",\"id\":\"a\",\"change_type\":\"0\"}]}}}}\n",
       1, "{\"remove\":[{\"internal_id\":\"null\",\"items\":{\"chrome\":\"a\"},\"protector_path\":\"\"}]}\n"},
      {"started without a provider", true, "a", Started(u"", 3), true,
       "{\"changedata\":{\"global\":{\"rule_id\":\"rule-7\"},\"browsers\":{\"chrome\":{\"extensions\":[{\"browser\":"
       "\"chrome\",\"id\":\"a\",\"change_type\":\"0\"}]}}}}\n",
       1, "{\"remove\":[{\"internal_id\":\"null\",\"items\":{\"chrome\":\"a\"},\"protector_path\":\"\"}]}\n"},
  };
  for (const Case& c : cases) {
    // A new visit starts with an empty record and a zero counter, which is why rows expect 0 or 1
    // cleaned add-ons and not a running sum.
    ShowResult(Result(c.hijacked));
    resetDialog_.requests.clear();
    resetDialog_.outcome = c.outcome;
    // The rescan waits, so the removal is the engine's last request.
    BusyWorkers busy(app_.Tasks());
    EXPECT_TRUE(Click(u"remove_plugin", (std::string("[plugin_id='") + c.row + "'] .name").c_str()));
    // Must stop here on a mismatch, since requests[0] is read next; leaving the test early still
    // frees the workers through the destructor of busy.
    ASSERT_EQ(resetDialog_.requests.size(), 1u) << c.what;
    const browsercleanup::ResetDialogRequest& request = resetDialog_.requests[0];
    EXPECT_EQ(request.actionText, u"status_remove") << c.what;
    EXPECT_EQ(request.listSearchProviders, c.listSearchProviders) << c.what;
    EXPECT_EQ(Json(request.summary), Json(browsercleanup::BuildSummary(Result(c.hijacked)))) << c.what;
    EXPECT_EQ(Json(frame_->Changes()), c.record) << c.what;
    EXPECT_EQ(frame_->PluginsCleaned(), c.cleaned) << c.what;
    // Without a started clean-up the engine's last request could be one from before the click, so
    // it is not read then.
    EXPECT_EQ(c.outcome.cleanupStarted ? LastRequestPart(u"cleanupdata") : "<none>", c.cleanup) << c.what;
    // The rescan is queued behind the held workers, so awaiting it before this release would never
    // end.
    busy.Release();
    if (c.outcome.cleanupStarted) {
      AwaitJournal("SendJsonRequest(GetExtensions, bcuclient=1)");
      // Lets the rescan finish here, so that it does not run into the next row's set-up.
      AwaitScanEnd();
      EXPECT_EQ(Journaled("SendJsonRequest(Cleanup, bcuclient=1)"), 1u) << c.what;
    } else {
      EXPECT_EQ(engine_.Journal().find("SendJsonRequest"), std::string::npos) << c.what;
    }
  }
}

TEST_F(BrowserCleanupFrameDialogsTest, ResettingABrowserRecordsTheChosenProviderEvenAnEmptyOneAndDoesNotRescan) {
  ShowResult(Result(true));
  // Removing an add-on leaves an empty provider out of the record; a reset keeps it as an empty
  // search_provider_id.
  resetDialog_.outcome = Started(u"", 3);
  EXPECT_TRUE(Click(u"reset_browser", "[browser_id='firefox'] .browsername"));
  ASSERT_EQ(resetDialog_.requests.size(), 1u);
  EXPECT_EQ(resetDialog_.requests[0].actionText, u"firefox_reset");
  EXPECT_TRUE(resetDialog_.requests[0].listSearchProviders);
  EXPECT_EQ(Json(frame_->Changes()),
            "{\"changedata\":{\"global\":{\"rule_id\":\"rule-7\"},\"browsers\":{\"firefox\":{\"properties\":"
            "{\"search_provider_id\":\"\"}}}}}\n");
  EXPECT_EQ(frame_->PluginsCleaned(), 0);
  EXPECT_EQ(engine_.Journal().find("GetExtensions"), std::string::npos);

  resetDialog_.outcome = Started(u"9", 1);
  // The hit element lies in the row of add-on a, and the reset goes to the browser that holds it,
  // Chrome. Only the add-on's browser is reset, although Firefox is hijacked too.
  EXPECT_TRUE(Click(u"reset_browser", "[plugin_id='a'] .name"));
  AwaitJournal("SendJsonRequest(Cleanup, bcuclient=1)");
  EXPECT_EQ(LastRequestPart(u"cleanupdata"),
            "{\"reset\":[{\"browser\":\"chrome\",\"searchprovider_id\":\"9\",\"elements_to_reset\":\"1\"}]}\n");
  EXPECT_EQ(browsercleanup::TextAt(frame_->Changes(), u"changedata.browsers.chrome.properties.search_provider_id"),
            u"9");
  EXPECT_EQ(engine_.Journal().find("GetExtensions"), std::string::npos);
}

TEST_F(BrowserCleanupFrameDialogsTest, AClickOutsideTheRowsOpensNoDialog) {
  ShowResult(Result(true));
  // A dialog that opened by mistake would start a clean-up and leave a record, so the empty record
  // below is a real check.
  resetDialog_.outcome = Started(u"5", 3);
  EXPECT_TRUE(Click(u"remove_plugin", "#protector_list"));
  // A browser's name belongs to no add-on, so there is nothing to remove, though the same kind of
  // element is enough for reset_browser. The command still counts as handled.
  EXPECT_TRUE(Click(u"remove_plugin", "[browser_id='chrome'] .browsername"));
  EXPECT_TRUE(Click(u"reset_browser", "#protector_list"));
  EXPECT_TRUE(resetDialog_.requests.empty());
  EXPECT_EQ(Json(frame_->Changes()), "{}\n");
}

TEST_F(BrowserCleanupFrameDialogsTest, RemovingAllOutsideThePageReportsAtOnceAndInThePageWaitsForTheDetach) {
  struct Case {
    const char16_t* command;
    const char* client;
    bool silent;
  };
  // The client number follows the last part of the command and not the page, which is in SmartScan
  // mode for all rows: no part or an unknown one gives 2, SmartScan gives 1 and Page gives 0.
  const Case cases[] = {
      {u"behavior:BrowserCleanupFrame:remove_all", "bcuclient=2", true},
      {u"behavior:BrowserCleanupFrame:remove_all:Other", "bcuclient=2", true},
      {u"behavior:BrowserCleanupFrame:remove_all:SmartScan", "bcuclient=1", false},
      {u"behavior:BrowserCleanupFrame:remove_all:Page", "bcuclient=0", false},
  };
  // Add-ons a (rated 1) and f (rated 2) go, b (rated 3) stays, hence the count of 2 below.
  // Provider 4 is recorded under both hijacked browsers.
  const std::string removals =
      "{\"changedata\":{\"global\":{\"rule_id\":\"rule-7\"},\"browsers\":{\"chrome\":{\"extensions\":[{\"browser\":"
      "\"chrome\",\"id\":\"a\",\"change_type\":\"0\"}],\"properties\":{\"search_provider_id\":\"4\"}},\"firefox\":"
      "{\"extensions\":[{\"browser\":\"firefox\",\"id\":\"f\",\"change_type\":\"0\"}],\"properties\":"
      "{\"search_provider_id\":\"4\"}}}}}\n";
  for (const Case& c : cases) {
    const std::string what = crt::Utf16ToUtf8(c.command);
    ShowResult(Result(true));
    resetDialog_.requests.clear();
    resetDialog_.outcome = Started(u"4", 2);
    EXPECT_TRUE(Run(c.command)) << what;
    ASSERT_EQ(resetDialog_.requests.size(), 1u) << what;
    EXPECT_EQ(resetDialog_.requests[0].actionText, u"status_remove_all") << what;
    EXPECT_TRUE(resetDialog_.requests[0].listSearchProviders) << what;
    EXPECT_EQ(frame_->PluginsCleaned(), 2) << what;
    EXPECT_EQ(Journaled("SendJsonRequest(Cleanup, " + std::string(c.client) + ")"), 1u) << what;
    if (c.silent) {
      AwaitJournal("SendJsonRequest(ReportChanges, bcuclient=2)");
      EXPECT_EQ(Json(frame_->SilentChanges()), removals) << what;
      // The request carries the whole record under args.changedata, and the record has a
      // changedata root of its own, so the name appears twice in the path.
      EXPECT_EQ(LastRequestPart(u"changedata.changedata"), Json(frame_->SilentChanges().get_child(u"changedata")))
          << what;
      // The visit's own record stays empty, as silent removals are kept apart from it.
      EXPECT_EQ(Json(frame_->Changes()), "{}\n") << what;
      EXPECT_EQ(engine_.Journal().find("GetExtensions"), std::string::npos) << what;
    } else {
      EXPECT_EQ(Json(frame_->Changes()), removals) << what;
      AwaitJournal(std::string("SendJsonRequest(GetExtensions, ") + c.client + ")");
      AwaitScanEnd();
      // In the page the report waits for the detach, which the next visit brings about.
      EXPECT_EQ(engine_.Journal().find("ReportChanges"), std::string::npos) << what;
    }
  }
}

TEST_F(BrowserCleanupFrameDialogsTest, RemovingAllSilentlyRemovesTheProtectorsFirstAndReportsWhateverTheDialogSaid) {
  JsonTree guarded = Result(false);
  // An empty key between the dots stands for an array element in the property tree, so this makes
  // protectorinfos an array with one protector.
  guarded.put(u"protectorinfos..protectorName", u"Search Guard");
  ShowResult(guarded);
  resetDialog_.outcome = Started(u"", 0);
  EXPECT_TRUE(Run(u"behavior:BrowserCleanupFrame:remove_all"));
  AwaitJournal("SendJsonRequest(ReportChanges, bcuclient=2)");
  EXPECT_FALSE(resetDialog_.requests[0].listSearchProviders);
  EXPECT_EQ(Journaled("SendJsonRequest(Cleanup, bcuclient=2)"), 2u) << "the protectors, then the add-ons";

  resetDialog_.outcome = kNeverLoaded;
  // Without this the wait below would return at once on the first run's report, and the search for
  // Cleanup would find the first run's removals.
  engine_.ClearJournal();
  EXPECT_TRUE(Run(u"behavior:BrowserCleanupFrame:remove_all"));
  AwaitJournal("SendJsonRequest(ReportChanges, bcuclient=2)");
  // The second run leaves an empty record, so nothing of the first run's removals is carried into
  // its report.
  EXPECT_EQ(Json(frame_->SilentChanges()), "{}\n");
  EXPECT_EQ(engine_.Journal().find("SendJsonRequest(Cleanup"), std::string::npos);
}

TEST_F(BrowserCleanupFrameDialogsTest, TheApplicationsCleanupCommandRemovesAllForTheSilentCheckAndKeepsItsArgument) {
  ShowResult(Result(true));
  // Set beforehand to show that handling the command does not use it up.
  frame_->SetPendingArgument(u"chrome");
  resetDialog_.outcome = Started(u"", 3);
  ZmHtm_Command command(u"app:start_browser_cleanup:cleanup:chrome");
  EXPECT_TRUE(frame_->HandleCommand(command));
  ASSERT_EQ(resetDialog_.requests.size(), 1u);
  EXPECT_EQ(resetDialog_.requests[0].actionText, u"status_remove_all");
  AwaitJournal("SendJsonRequest(ReportChanges, bcuclient=2)");
  EXPECT_EQ(Journaled("SendJsonRequest(Cleanup, bcuclient=2)"), 1u);
  EXPECT_EQ(frame_->PendingArgument(), u"chrome");
  EXPECT_EQ(frame_->HandledCommands().back(), u"app:start_browser_cleanup:cleanup:chrome");
}

TEST_F(BrowserCleanupFrameDialogsTest, AFailedActionStaysWithTheDialogAndTheRemovalIsStillRecorded) {
  ShowResult(Result(false));
  resetDialog_.outcome = Started(u"", 3);
  // Injected after ShowResult, so that the failure meets the removal's request and not the set-up.
  InjectFailure("SendJsonRequest", 1726);
  EXPECT_TRUE(Click(u"remove_plugin", "[plugin_id='a'] .name"));
  // The fake catches the exception on the action's own thread. The frame sees just an outcome that
  // says started, so it counts the add-on as cleaned even though the engine call failed.
  EXPECT_EQ(resetDialog_.failedActions, 1);
  EXPECT_EQ(frame_->PluginsCleaned(), 1);
}

}  // namespace
}  // namespace bcutest
