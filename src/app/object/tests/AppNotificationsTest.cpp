/*
 * Raises the slots of both notification sinks from a second thread, as the engine does, and checks
 * which of them get through while the page pool or the tray is not ready. One table gives each
 * slot its gate and its answer, and Opens turns a gate and a state of readiness into the expected
 * outcome. A slot that gets through leaves its name in the list of pending steps, a closed one
 * leaves nothing, so the tests check that list beside the answer. The list is reached through free
 * functions and not through the sink, so it has to be cleared between slots that are checked one
 * by one.
 */
#include "app/object/AppNotifications.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/NotificationHost.h"
#include "app/object/PendingSteps.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/FirewallAlertHost.h"
#include "notify/alerts/RemoteContentAlertHost.h"
#include "notify/alerts/SandboxAlertHost.h"
#include "notify/alerts/ThreatAlertHost.h"
#include "notify/alerts/TunnelixNotifications.h"
#include "notify/alerts/UpdateAlertHost.h"

namespace {

// Only the page pool's state can be set here; the makers of alert hosts answer null, so the slots
// have to manage without a tray or an alert host.
class FakeNotificationHost final : public NotificationHost {
 public:
  bool HtmlReady() const override { return html; }
  std::unique_ptr<AlertTray> MakeAlertTray() override { return nullptr; }
  std::unique_ptr<ThreatAlertHost> MakeThreatAlertHost() override { return nullptr; }
  std::unique_ptr<SandboxAlertHost> MakeSandboxAlertHost() override { return nullptr; }
  std::unique_ptr<UpdateAlertHost> MakeUpdateAlertHost() override { return nullptr; }
  std::unique_ptr<FirewallAlertHost> MakeFirewallAlertHost() override { return nullptr; }
  std::unique_ptr<RemoteContentAlertHost> MakeRemoteContentAlertHost() override { return nullptr; }
  std::unique_ptr<TunnelixNotificationHost> MakeTunnelixHost() override { return nullptr; }

  // Atomic because the test's thread sets it and the sink may read it on the raising thread.
  std::atomic<bool> html = false;
};

// How a slot answers while the user interface is not up.
enum class Expect { kAlways, kHtml, kTray21, kTray0, kAB, kReserved };

// One row of the table. The name must match the recorded step letter for letter, as it is compared
// with it. The answer given here holds for an open gate only; that of a closed gate follows from
// the gate itself.
struct Slot {
  const char* name;
  Expect expect;
  DWORD answerWhenReady;
  std::function<DWORD(AppNotifications&)> raise;
};

// Built once, on the first call, and shared by the tests. The arguments are arbitrary, and many
// are null, so a slot must give its answer without reading through such a pointer. A new slot
// needs a row here with its gate, or the test of the table's size fails.
const std::vector<Slot>& AllSlots() {
  static const std::vector<Slot> slots = {
    {"IZemroNotification::OnVirusBlocked", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnVirusBlocked(1, nullptr, 1, u"text", 1); }},
    {"IZemroNotification::OnRootkitOrSuspiciousFound", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnRootkitOrSuspiciousFound(nullptr); }},
    {"IZemroNotification::OnThreatDetected", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnThreatDetected(nullptr); }},
    {"IZemroNotification::OnBehaviorShieldAlert", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnBehaviorShieldAlert(1, u"text", u"text", u"text", 1, 1, 1, nullptr); }},
    {"IZemroNotification::OnAuthorizationRequest", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnAuthorizationRequest(nullptr); }},
    {"IZemroNotification::OnAutoSandboxQuestion", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnAutoSandboxQuestion(u"text", u"text", u"text", 1, nullptr, 1); }},
    {"IZemroNotification::OnFileReputationOnDownload", Expect::kTray0, 0, [](AppNotifications& sink) -> DWORD { return sink.OnFileReputationOnDownload(1, 1, 1, 1, nullptr); }},
    {"IZemroNotification::OnHardenedModeAlert", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnHardenedModeAlert(u"text", nullptr, u"text", 1); }},
    {"IZemroNotification::OnRebootRequest", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnRebootRequest(1); }},
    {"IZemroNotification::OnAutoSandboxScanStarted", Expect::kTray0, 0, [](AppNotifications& sink) -> DWORD { return sink.OnAutoSandboxScanStarted(1, 1, 1, 1, 1, 1, 1, u"text", 1); }},
    {"IZemroNotification::OnAutoSandboxScanProgress", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnAutoSandboxScanProgress(1, 1, 1); }},
    {"IZemroNotification::OnSandboxInfo", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnSandboxInfo(1); }},
    {"IZemroNotification::OnUpdateResult", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnUpdateResult(1); }},
    {"IZemroNotification::OnUnsecuredWifi", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnUnsecuredWifi(u"text"); }},
    {"IZemroNotification::Reserved14", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved14(1, 1, 1, 1); }},
    {"IZemroNotification::Reserved15", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved15(1, 1, 1, 1); }},
    {"IZemroNotification::Reserved16", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved16(1, 1); }},
    {"IZemroNotification::OnShowPageRequest", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowPageRequest(u"text", 1, 1, u"text"); }},
    {"IZemroNotification::Reserved18", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved18(1, 1); }},
    {"IZemroNotification::OnShowTaskbarPopup", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowTaskbarPopup(1, 1, u"text", u"text"); }},
    {"IZemroNotification::OnShowSandmoorBrowserPage", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowSandmoorBrowserPage(u"text"); }},
    {"IZemroNotification::GetAppVisibility", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.GetAppVisibility(nullptr); }},
    {"IZemroNotification::OnShowThreatToast", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowThreatToast(u"text"); }},
    {"IZemroNotification::OnShredderProgress", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShredderProgress(1, 1, u"text"); }},
    {"IZemroNotification::OnLanguageChanged", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnLanguageChanged(1); }},
    {"IZemroNotification::OnShowStringMessage", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowStringMessage(1, 1, 1, 1); }},
    {"IZemroNotification::Reserved26", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved26(1); }},
    {"IZemroNotification::Reserved27", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved27(1); }},
    {"IZemroNotification::OnShowRemoteContent", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowRemoteContent(1); }},
    {"IZemroNotification::Reserved29", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved29(1); }},
    {"IZemroNotification::Reserved30", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved30(1); }},
    {"IZemroNotification::Reserved31", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved31(1); }},
    {"IZemroNotification::OnRefreshUi", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnRefreshUi(1, 1, 1, 1, 1); }},
    {"IZemroNotification::OnShowDialogRequest", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowDialogRequest(1, u"text", nullptr, nullptr, 1, 1, 1, 1, u"text"); }},
    {"IZemroNotification::OnSslProtocolWarning", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnSslProtocolWarning(1, 1, 1, 1, u"text", 1, 1); }},
    {"IZemroNotification::OnShowStringMessages", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowStringMessages(1, 1, 1, 1); }},
    {"IZemroNotification::Reserved36", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved36(1, 1, 1); }},
    {"IZemroNotification::Reserved37", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved37(1, 1); }},
    {"IZemroNotification::Reserved38", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD {
      // This call's own result is not used: the row answers 0 itself to fit the common signature.
      // For such rows the answer proves nothing, and the checks that count are that the call
      // returns and records no step. The same holds for the other rows written this way.
      sink.Reserved38(1, 1, 1);
      return 0;
    }},
    {"IZemroNotification::Reserved39", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD {
      sink.Reserved39(1, 1);
      return 0;
    }},
    {"IZemroNotification::OnSslSecurityException", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnSslSecurityException(1, 1, 1, 1, 1, 1, 1, nullptr, nullptr); }},
    {"IZemroNotification::OnShowFixedMessage", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowFixedMessage(); }},
    {"IZemroNotification::OnMailSignatureToaster", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnMailSignatureToaster(nullptr); }},
    {"IZemroNotification::OnShowMailSslSettings", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowMailSslSettings(); }},
    {"IZemroNotification::OnTasksChanged", Expect::kHtml, 0, [](AppNotifications& sink) -> DWORD { return sink.OnTasksChanged(); }},
    {"IZemroNotification::OnComponentsChanged", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnComponentsChanged(); }},
    {"IZemroNotification::OnShowHomePage", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowHomePage(1); }},
    {"IZemroNotification::OnShowScanPage", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowScanPage(); }},
    {"IZemroNotification::OnUpdateDefinitionsRequest", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnUpdateDefinitionsRequest(); }},
    {"IZemroNotification::OnExplorerScanRequest", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnExplorerScanRequest(u"text"); }},
    {"IZemroNotification::OnFixUnprotectedRequest", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnFixUnprotectedRequest(); }},
    {"IZemroNotification::GetStatusSummary", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.GetStatusSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"IZemroNotification::IsRefreshNeeded", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.IsRefreshNeeded(nullptr); }},
    {"IZemroNotification::OnShowSandmoorGadgetPage", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnShowSandmoorGadgetPage(); }},
    {"IZemroNotification::OnRemoteAssistanceEvent", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnRemoteAssistanceEvent(1, 1); }},
    {"IZemroNotification::OnRemoteAssistanceEnded", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnRemoteAssistanceEnded(); }},
    {"IZemroNotification::OnRemoteAssistanceRequest", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnRemoteAssistanceRequest(1, 1, nullptr); }},
    {"IZemroNotification::OnTunnelixStateChanged", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnTunnelixStateChanged(); }},
    {"IZemroNotification::OnTunnelixServerChanged", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnTunnelixServerChanged(nullptr); }},
    {"IZemroNotification::OnTunnelixEvent", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnTunnelixEvent(1); }},
    {"IZemroNotification::OnTunnelixStatusChanged", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnTunnelixStatusChanged(nullptr); }},
    {"IZemroNotification::Reserved61", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD { return sink.Reserved61(1); }},
    {"IZemroNotification::OnTunnelixAccountChanged", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnTunnelixAccountChanged(nullptr); }},
    {"IZemroNotification::OnTunnelixAutoConnectEvent", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnTunnelixAutoConnectEvent(1, u"text"); }},
    {"IZemroNotification::OnTunnelixError", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnTunnelixError(1, 1); }},
    {"IZemroNotification::OnPostCommand", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnPostCommand(u"text"); }},
    {"IZemroNotification::OnSkipfastResult", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnSkipfastResult(1, 1); }},
    {"IZemroNotification::GetRecycleBinInfo", Expect::kAlways, kNoRecycleBinLibrary, [](AppNotifications& sink) -> DWORD { return sink.GetRecycleBinInfo(1, 1); }},
    {"IZemroNotification::EmptyRecycleBin", Expect::kAlways, kNoRecycleBinLibrary, [](AppNotifications& sink) -> DWORD { return sink.EmptyRecycleBin(1, 1); }},
    {"IZemroNotification::Reserved69", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD {
      sink.Reserved69();
      return 0;
    }},
    {"IZemroNotification::Reserved70", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD {
      sink.Reserved70(1);
      return 0;
    }},
    {"IZemroNotification::Reserved71", Expect::kReserved, 0, [](AppNotifications& sink) -> DWORD {
      sink.Reserved71(1);
      return 0;
    }},
    {"IZemroNotification::GetRemoteContentUrl", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.GetRemoteContentUrl(nullptr, 1); }},
    {"IZfwNotification::OnFirewallQuestion", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnFirewallQuestion(nullptr, nullptr); }},
    {"IZfwNotification::OnFirewallSettingsChanged", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnFirewallSettingsChanged(1); }},
    {"IZfwNotification::OnNetworkDetected", Expect::kTray21, 0, [](AppNotifications& sink) -> DWORD { return sink.OnNetworkDetected(nullptr, nullptr); }},
    {"IZfwNotification::OnFirewallProfileChanged", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnFirewallProfileChanged(nullptr); }},
    {"IZfwNotification::OnFirewallStateChanged", Expect::kAlways, 0, [](AppNotifications& sink) -> DWORD { return sink.OnFirewallStateChanged(); }},
    {"IZfwNotification::OnFirewallRuleApplied", Expect::kAB, 0, [](AppNotifications& sink) -> DWORD { return sink.OnFirewallRuleApplied(1, 1, 1, 1, 1); }},
  };
  return slots;
}

// One state of the user interface: whether the page pool is loaded and whether the tray is made.
// The name goes into the trace of a failed check.
struct Readiness {
  const char* name;
  bool html;
  bool tray;
};

// The four combinations of the two flags. Tests also pick them by index, 1 for the pool alone and
// 3 for both, so the order must stay.
constexpr Readiness kReadiness[] = {
    {"nothing up", false, false}, {"pool only", true, false}, {"tray only", false, true}, {"both up", true, true}};

// The tests' own statement of the gates, kept apart from the sink's code so that the two can
// disagree. It tells only whether a slot gets through; what a closed slot answers is decided where
// the answer is checked.
bool Opens(Expect expect, const Readiness& ready) {
  switch (expect) {
    case Expect::kAlways:
      return true;
    // The pool alone is enough here, so such a slot gets through in "pool only" and "both up".
    // OnTasksChanged is the one row with this gate.
    case Expect::kHtml:
      return ready.html;
    // Both gates open with the tray, whatever the pool's state. They differ only when closed:
    // kTray21 then answers kNotificationNotReady, kTray0 answers 0.
    case Expect::kTray21:
    case Expect::kTray0:
      return ready.tray;
    case Expect::kAB:
      // One flag is not enough: in "pool only" and in "tray only" the slot stays closed.
      return ready.html && ready.tray;
    case Expect::kReserved:
      // A reserved slot counts as closed even with both flags up, so it must record nothing in any
      // state.
      return false;
  }
  // Reached only by a value outside the enumeration; without it that path would end with no
  // result.
  return false;
}

// Holds one sink for tests that stay in a single state or move only from not ready to ready. A
// test that runs through several states makes its own sink for each.
class AppNotificationsTest : public ::testing::Test {
 protected:
  // Works in one direction for the tray: a state with tray false leaves a tray that is already
  // ready as it is, whereas the pool's flag is set either way.
  void MakeReady(const Readiness& ready) {
    host_.html = ready.html;
    if (ready.tray) {
      sink_.SetTrayReady();
    }
  }
  // As the engine does: on a thread of its own.
  DWORD RaiseFromEngineThread(const Slot& slot) {
    // The start value is neither 0 nor 21, so an answer that was never written does not pass for
    // one of those.
    DWORD answer = 0xDEAD;
    std::thread engine([&] { answer = slot.raise(sink_); });
    // The join has to come before the answer is read: it makes the other thread's write visible,
    // and the lambda refers to locals of this function.
    engine.join();
    return answer;
  }

  app::PendingStepRecorder recorder_;
  FakeNotificationHost host_;
  // Declared after the host it refers to, and after the recorder, so the sink is destroyed first
  // and both outlive it.
  AppNotifications sink_{host_};
};

// The table has 79 rows, 73 for the first interface and 6 for the second; with IsUiReady that
// makes 80, the sum of 73 and 7. Only the number is compared, so a row entered twice in place of
// another would go unnoticed here.
TEST(AppNotificationsSlotsTest, EverySlotOfBothSinksIsInTheTable) {
  // IsUiReady is the one slot with a test of its own.
  EXPECT_EQ(AllSlots().size() + 1, 73u + 7u);
}

// Runs the whole matrix, 4 states by 79 slots, thus 316 calls. Each call gets a new host and a new
// sink, because a tray once ready cannot be made unready again and a slot must not profit from the
// one before.
TEST(AppNotificationsSlotsTest, EverySlotCanBeRaisedFromAnEngineThreadAndKeepsItsGate) {
  for (const Readiness& ready : kReadiness) {
    for (const Slot& slot : AllSlots()) {
      SCOPED_TRACE(std::string(slot.name) + ", " + ready.name);
      app::PendingStepRecorder recorder;
      // Steps recorded for the slot before would otherwise appear in this slot's comparison.
      app::ClearPendingSteps();
      FakeNotificationHost host;
      AppNotifications sink(host);
      // Set after the sink was made, so the sink has to ask the host at the time of the call; a
      // value remembered from its construction would be out of date.
      host.html = ready.html;
      if (ready.tray) {
        sink.SetTrayReady();
      }
      DWORD answer = 0xDEAD;
      std::thread engine([&] { answer = slot.raise(sink); });
      engine.join();
      const bool opens = Opens(slot.expect, ready);
      // Among closed slots only those with kTray21 tell the caller that they were not ready; the
      // rest answer 0. With the pool alone, OnSandboxInfo answers kNotificationNotReady, while
      // OnShredderProgress answers 0 although it did nothing.
      const DWORD closedAnswer = slot.expect == Expect::kTray21 ? kNotificationNotReady : 0;
      // An open gate does not always mean 0: GetRecycleBinInfo and EmptyRecycleBin get through in
      // each state and answer kNoRecycleBinLibrary.
      EXPECT_EQ(answer, opens ? slot.answerWhenReady : closedAnswer);
      // The whole list is compared, so an open slot must record exactly one step under its own
      // name; a missing, doubled or foreign step fails. For slots that answer 0 both open and
      // closed, this is the check that tells the two apart.
      EXPECT_EQ(app::RecordedPendingSteps(), opens ? std::vector<std::string>{slot.name} : std::vector<std::string>{});
    }
  }
}

TEST_F(AppNotificationsTest, BeforeTheTrayExistsGateBSlotsAnswerNotReadyAndShowNothing) {
  // The pool is ready, so the missing tray is the only thing that can keep these slots closed.
  MakeReady(kReadiness[1]);
  for (const Slot& slot : AllSlots()) {
    if (slot.expect == Expect::kTray21) {
      SCOPED_TRACE(slot.name);
      app::ClearPendingSteps();
      // Written as a plain number and not as kNotificationNotReady, so that a change of the
      // constant fails here, while the matrix test would follow it.
      EXPECT_EQ(RaiseFromEngineThread(slot), 21u);
      EXPECT_TRUE(app::RecordedPendingSteps().empty());
    }
  }
}

// IsUiReady is not in the table because its closed answer differs from those of the other slots,
// so its four states are listed here. The answer is given as a number for the closed states, which
// pins the value of the constant.
TEST_F(AppNotificationsTest, IsUiReadyAnswersNotReadyUntilBothFlagsAreSet) {
  struct Case {
    Readiness ready;
    DWORD answer;
  };
  const Case cases[] = {
      {kReadiness[0], 0x7FFF0002}, {kReadiness[1], 0x7FFF0002}, {kReadiness[2], 0x7FFF0002}, {kReadiness[3], 0}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.ready.name);
    // A local host and sink take the place of the fixture's, whose tray would stay ready once set;
    // here "tray only" comes before "both up", and each state must start from nothing.
    FakeNotificationHost host;
    AppNotifications sink(host);
    host.html = entry.ready.html;
    if (entry.ready.tray) {
      sink.SetTrayReady();
    }
    DWORD answer = 0xDEAD;
    std::thread engine([&] { answer = sink.IsUiReady(0); });
    // Joined before the answer is read and before the sink goes out of scope, as the thread uses
    // both by reference.
    engine.join();
    EXPECT_EQ(answer, entry.answer);
    // UiReady and IsUiReady must agree: true goes with 0, false with the not-ready answer. It is
    // asked on the test's thread, the other on the second one.
    EXPECT_EQ(sink.UiReady(), entry.answer == 0);
  }
}

TEST_F(AppNotificationsTest, TheReadinessFlagsOnlyTurnOnAndAReservedSlotChangesNothing) {
  // First pass, with nothing ready: after each of the 17 reserved slots both flags are looked at
  // again, so a slot that turned one on would be named by the trace.
  for (const Slot& slot : AllSlots()) {
    if (slot.expect == Expect::kReserved) {
      SCOPED_TRACE(slot.name);
      EXPECT_EQ(RaiseFromEngineThread(slot), 0u);
      EXPECT_FALSE(sink_.TrayReady());
      EXPECT_EQ(sink_.IsUiReady(0), kFirewallUiNotReady);
    }
  }
  // The same sink now becomes ready, so the second pass starts from what the first one left
  // behind.
  MakeReady(kReadiness[3]);
  for (const Slot& slot : AllSlots()) {
    if (slot.expect == Expect::kReserved) {
      SCOPED_TRACE(slot.name);
      EXPECT_EQ(RaiseFromEngineThread(slot), 0u);
      // The answer 0 needs both flags, so this one check shows that the reserved slot has taken
      // back neither.
      EXPECT_EQ(sink_.IsUiReady(0), 0u);
    }
  }
  // Looked at once for both passes: nothing clears the list in between, so a step recorded by one
  // of the 34 calls would still be in it.
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
}

}  // namespace
