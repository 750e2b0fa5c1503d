// The rules clean-up over the simulated firewall: the wait message until the worker's list is there, the rows
// with the suggested ones checked, a list announced twice shown once, the checked rules deleted with the groups
// they leave empty and one save, and a detach that waits for the worker.

#include "firewall/ui/rules/ZmBehav_FW_Cleanup.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "FirewallFieldPage.h"
#include "app/base/testing/ContextApp.h"
#include "com/Guid.h"
#include "machine/WindowsPath.h"

namespace {

using firewalltest::ConnectionsEngine;
using firewalltest::FirewallFieldPage;
using htmlayout::dom::element;

// Attaching cleanup_ starts a worker that asks the simulated firewall for the clean-up list, and a
// later notification on the UI side turns that list into rows under tree_list. Announce makes this
// order certain by waiting for the worker before it sends the notification. The cleanup command
// then reads the boxes of the rows, deletes the checked rules and saves. The tests judge the
// result by the rows and by the calls in the engine's journal.
constexpr char kPage[] = R"(<html><body>
<div id="list"><div id="wait_message">Reading the rules</div><div id="tree_list"/></div>
<div id="template_app" class="branch" hidden><input type="checkbox"/><span class="app_name" IDS="1">x</span></div>
</body></html>)";

constexpr char16_t kGone[] = u"{e1f20304-0506-4708-890a-0b0c0d0e0f21}";
constexpr char16_t kMoved[] = u"{e1f20304-0506-4708-890a-0b0c0d0e0f22}";
constexpr char16_t kKept[] = u"{e1f20304-0506-4708-890a-0b0c0d0e0f23}";

// "Old" holds only the two rules the firewall suggests removing; "Tools" holds the one it merely offers.
constexpr char kRules[] = R"({"groups": [
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e31", "name": "Old",
   "applications": ["e1f20304-0506-4708-890a-0b0c0d0e0f21", "e1f20304-0506-4708-890a-0b0c0d0e0f22"]},
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e32", "name": "Tools",
   "applications": ["e1f20304-0506-4708-890a-0b0c0d0e0f23"]}],
 "applications": [
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f21", "name": "gone.exe", "path": "C:\\Old\\gone.exe"},
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f22", "name": "moved.exe", "path": "C:\\Old\\moved.exe"},
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f23", "name": "kept.exe", "path": "C:\\Tools\\kept.exe"}]})";

// The two entries expected to start checked carry pathType 512 and the unchecked one carries 1.
// The entry ending in 24 has no path, so it gives no row even with 512, and it is not among the
// rules in kRules.
constexpr char kOffer[] = R"([
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f21", "path": "C:\\Old\\gone.exe", "pathType": 512},
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f22", "path": "moved.exe", "pathType": 512},
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f24", "pathType": 512},
  {"guid": "e1f20304-0506-4708-890a-0b0c0d0e0f23", "path": "C:\\Tools\\kept.exe", "pathType": 1}])";

// Takes the worker's answer by waiting for it, as a detach does.
class WaitingCleanup final : public ZmBehav_FW_Cleanup {
 public:
  using ZmBehav_FW_Cleanup::FinishFetch;
  using ZmBehav_FW_Cleanup::ZmBehav_FW_Cleanup;
};

using Ids = std::vector<std::u16string>;

class ZmBehav_FW_CleanupTest : public ::testing::Test {
 protected:
  ZmBehav_FW_CleanupTest() {
    std::filesystem::path store;
    // EXPECT is used because a fatal assertion returns from its function, which a constructor does
    // not allow. engine_ already exists here, so the rules file has to be written before the first
    // call made to it below.
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\rules.json", store), 0u);
    std::filesystem::create_directories(store.parent_path());
    std::ofstream(store) << kRules;
    EXPECT_EQ(engine_.ChangeApplicationLists("SetCleanupApplications", kOffer), 0u);
    app_.firewall = &engine_.Firewall();
  }
  ~ZmBehav_FW_CleanupTest() override {
    // A test that has detached by itself must not detach again. The body runs before the members
    // go, so a worker still running finds the engine and the context alive.
    if (attached_) {
      Detach();
    }
  }

  void Attach() {
    page_.Find(u"list").attach_event_handler(&htmlayout::event_handler::element_proc, &cleanup_,
                                             cleanup_.subscribed_to);
    attached_ = true;
  }
  void Detach() {
    page_.Find(u"list").detach_event_handler(&htmlayout::event_handler::element_proc, &cleanup_);
    attached_ = false;
  }
  // The worker's list has come and its announcement reaches the list.
  void Announce() {
    // Without this wait the notification could come before the worker's list, and the rows would
    // depend on the timing of threads.
    cleanup_.FinishFetch(page_.Find(u"list"));
    cleanup_.OnChannelNotify(page_.Find(u"list"), AppEvent::kFirewallCleanupReady);
  }
  Ids RowIds() const {
    Ids ids;
    const element tree = page_.Find(u"tree_list");
    for (UINT k = 0; k < tree.children_count(); ++k) {
      const char16_t* id = tree.child(k).get_attribute("id");
      ids.push_back(id != nullptr ? id : u"(none)");
    }
    return ids;
  }
  element Box(const char16_t* id) const {
    // The row's id is quoted inside the selector because it holds braces. A missing row gives an
    // invalid element.
    return page_.Find(u"tree_list").find_first((u"[id='" + std::u16string(id) + u"'] [type='checkbox']").c_str());
  }
  size_t Count(const std::string& call) const {
    const std::string journal = engine_.Journal();
    size_t count = 0;
    // The text is matched as a part of a journal line: without the status it counts calls with any
    // outcome, and with " -> 0" the successful ones.
    for (size_t at = journal.find(call); at != std::string::npos; at = journal.find(call, at + 1)) {
      ++count;
    }
    return count;
  }

  // engine_ needs the folder of page_, and cleanup_ needs app_, so this order has to stay.
  // cleanup_ is destroyed before the engine it calls.
  FirewallFieldPage page_{kPage};
  ConnectionsEngine engine_{page_.ProgramFolder()};
  apptest::ContextApp app_;
  WaitingCleanup cleanup_{app_};
  bool attached_ = false;
};

TEST_F(ZmBehav_FW_CleanupTest, TheWaitMessageStaysUntilTheListComesThenTheSuggestedRulesStartChecked) {
  // No announcement has come yet, so the message must be there and the tree empty, however fast
  // the worker is.
  Attach();
  EXPECT_TRUE(page_.Find(u"wait_message").is_valid());
  EXPECT_EQ(RowIds(), Ids{});
  Announce();
  EXPECT_FALSE(page_.Find(u"wait_message").is_valid());
  EXPECT_EQ(RowIds(), (Ids{kGone, kMoved, kKept})) << "no row for the entry without a path";
  EXPECT_TRUE(Box(kGone).get_state(STATE_CHECKED));
  EXPECT_TRUE(Box(kMoved).get_state(STATE_CHECKED));
  EXPECT_FALSE(Box(kKept).get_state(STATE_CHECKED));
  const element name = page_.Find(u"tree_list").child(0).find_first(u".app_name");
  EXPECT_EQ(name.text(), u"gone.exe");
  // The template's name carries IDS="1". It has to go from the copied row, which shows the file's
  // name instead of a resource text.
  EXPECT_EQ(name.get_attribute("IDS"), nullptr);
  EXPECT_EQ(page_.Find(u"tree_list").child(1).find_first(u".app_name").text(), u"moved.exe");
  EXPECT_EQ(page_.Find(u"tree_list").child(0).get_attribute("hidden"), nullptr);

  Announce();
  EXPECT_EQ(RowIds(), (Ids{kGone, kMoved, kKept})) << "a second announcement duplicates nothing";
  // The second announcement neither adds rows nor asks the firewall for the list again.
  EXPECT_EQ(Count("Firewall::GetApplicationList(65280) -> 0"), 1u);
}

TEST_F(ZmBehav_FW_CleanupTest, NoListLeavesTheWaitMessage) {
  // Set before Attach, since attaching starts the worker that makes this call.
  engine_.InjectFailure("Firewall::GetApplicationList", 5);
  Attach();
  Announce();
  EXPECT_TRUE(page_.Find(u"wait_message").is_valid());
  EXPECT_EQ(RowIds(), Ids{});
}

TEST_F(ZmBehav_FW_CleanupTest, CleanupDeletesTheCheckedRulesAndTheGroupTheyLeaveEmptyWithOneSave) {
  Attach();
  Announce();
  // Both checked rules belong to "Old", which is left empty and goes too. "Tools" keeps kept.exe
  // and stays.
  EXPECT_TRUE(cleanup_.OnCommand(u"cleanup", page_.Find(u"list"), page_.Find(u"list")));
  EXPECT_EQ(RowIds(), Ids{kKept});
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find("Firewall::DeleteApplication({e1f20304-0506-4708-890a-0b0c0d0e0f21}) -> 0"), std::string::npos)
      << journal;
  EXPECT_NE(journal.find("Firewall::DeleteApplication({e1f20304-0506-4708-890a-0b0c0d0e0f22}) -> 0"),
            std::string::npos);
  EXPECT_NE(journal.find("Firewall::DeleteAppGroup({5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e31}) -> 0"), std::string::npos);
  EXPECT_EQ(Count("Firewall::DeleteAppGroup("), 1u);
  EXPECT_EQ(Count("Firewall::DeleteApplication("), 2u) << "the unchecked rule stays";
  EXPECT_EQ(Count("Firewall::SaveRules() -> 0"), 1u);
  // The last deletion comes before the first save, so the one save covers both rules. The counts
  // above make sure that both texts are in the journal.
  EXPECT_LT(journal.rfind("Firewall::DeleteApplication("), journal.find("Firewall::SaveRules()"));
  Zfw::CZfwAppGroup* tools =
      engine_.Firewall().OpenAppGroup(*com::ParseGuid(std::string_view("5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e32")));
  // Checked before use, as a group that did not open would be a null pointer. An opened group is
  // given back with ReleaseAppGroup.
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->GetNumberOfApps(), 1u);
  engine_.Firewall().ReleaseAppGroup(tools);
}

TEST_F(ZmBehav_FW_CleanupTest, AnUncheckedListCleansNothingAndTheFirewallIsNeeded) {
  Attach();
  Announce();
  // The first argument holds the state bits to set, the second those to clear.
  Box(kGone).set_state(0, STATE_CHECKED);
  Box(kMoved).set_state(0, STATE_CHECKED);
  EXPECT_TRUE(cleanup_.OnCommand(u"cleanup", page_.Find(u"list"), page_.Find(u"list")));
  EXPECT_EQ(RowIds(), (Ids{kGone, kMoved, kKept}));
  EXPECT_EQ(Count("Firewall::SaveRules"), 0u);
  // One box is checked again, so the missing firewall is now the reason that nothing is deleted.
  // The command still counts as handled, unlike the unknown one below.
  app_.firewall = nullptr;
  Box(kGone).set_state(STATE_CHECKED);
  EXPECT_TRUE(cleanup_.OnCommand(u"cleanup", page_.Find(u"list"), page_.Find(u"list")));
  EXPECT_EQ(Count("Firewall::DeleteApplication"), 0u);
  EXPECT_FALSE(cleanup_.OnCommand(u"other", page_.Find(u"list"), page_.Find(u"list")));
}

TEST_F(ZmBehav_FW_CleanupTest, DetachingWaitsForTheWorkerAndReleasesItsList) {
  Attach();
  // Detached with no announcement in between: the worker's list was fetched but never shown, and
  // it must still be released, once.
  Detach();
  EXPECT_EQ(Count("Firewall::GetApplicationList(65280) -> 0"), 1u);
  EXPECT_EQ(Count("Firewall::ReleaseAppInfoList(4) -> 0"), 1u);
}

}  // namespace
