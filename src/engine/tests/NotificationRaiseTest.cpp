// The simulated engine raising the program's notification slots: one slot on request, and the prefix's
// scenario after registration; each from a thread of the engine's own, journaled with the handler's answer.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "engine/DataLibrary.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "engine/interfaces/ZfwQuestion.h"
#include "engine/interfaces/ZfwRecords.h"
#include "enginesim/DataLibraryControl.h"

namespace {

using engine::DataLibrary;

// What a handler saw of one threat, copied into strings of its own so that nothing here points
// into the engine's record once the handler has returned.
struct SeenThreat {
  uint32_t flags = 0;
  std::u16string path;
  std::u16string shield;
  int32_t action = 0;
  uint32_t typeWord = 0;
  uint32_t chestId = 0;
  std::string detectionName;
  std::u16string object;
  int32_t toasterFlag = 0;
  std::u16string callerText;
};

// Keeps a null pointer apart from an empty text in the comparisons.
std::u16string Text(LPCWSTR text) { return text != nullptr ? text : u"(null)"; }

// Answers 7 for a threat with its item, 160 without, as a handler would tell them apart.
class RecordingSink final : public ZmSilentNotificationSink {
 public:
  DWORD OnVirusBlocked(DWORD, ZmDetectionEvent* event, int32_t toasterFlag, LPCWSTR callerText, DWORD) override {
    SeenThreat seen;
    // Without an event the fields keep their defaults, while the toaster flag and the caller's
    // text are still noted.
    if (event != nullptr) {
      seen.flags = event->flags;
      seen.path = Text(event->path);
      seen.shield = Text(event->shield);
      seen.action = event->action;
      if (event->item != nullptr) {
        seen.typeWord = event->item->typeWord;
        seen.chestId = event->item->chestId;
        seen.detectionName = event->item->detectionName;
        seen.object = Text(event->item->object);
      }
    }
    seen.toasterFlag = toasterFlag;
    seen.callerText = Text(callerText);
    Note("OnVirusBlocked", [&] { threats_.push_back(seen); });
    return event != nullptr && event->item != nullptr ? 7 : 160;
  }
  // Answers one more than the cell holds, so the status shows that the handler could read it: a
  // cell of 41 gives 42.
  DWORD OnBehaviorShieldAlert(int32_t, LPCWSTR, LPCWSTR, LPCWSTR, DWORD, int32_t, int32_t, int32_t* answer) override {
    Note("OnBehaviorShieldAlert", [&] { answerSeen_ = answer != nullptr ? *answer : -1; });
    return answer != nullptr ? static_cast<DWORD>(*answer + 1) : 0;
  }
  DWORD OnRootkitOrSuspiciousFound(ZmFoundItemsRecord* found) override {
    Note("OnRootkitOrSuspiciousFound", [&] { itemsSeen_ = found != nullptr ? found->count : 0; });
    return 0;
  }

  // Blocks until that many handlers have run, with no time limit, and returns a copy of the whole
  // list, which may be longer than asked for.
  std::vector<std::string> CallsWhenThereAre(size_t count) {
    std::unique_lock lock(mutex_);
    called_.wait(lock, [&] { return calls_.size() >= count; });
    return calls_;
  }
  // A copy made under the lock, as a handler may add to the list from an engine thread.
  std::vector<SeenThreat> Threats() {
    std::lock_guard guard(mutex_);
    return threats_;
  }
  bool RanOnTheCallersThread() {
    std::lock_guard guard(mutex_);
    return onCallersThread_;
  }
  int32_t AnswerSeen() {
    std::lock_guard guard(mutex_);
    return answerSeen_;
  }
  uint32_t ItemsSeen() {
    std::lock_guard guard(mutex_);
    return itemsSeen_;
  }

 private:
  // Each handler of this sink goes through here. The slot's name, the thread check and the
  // handler's own values are stored under one lock, so a waiter that sees the call also sees its
  // values.
  template <typename Keep>
  void Note(const char* slot, const Keep& keep) {
    {
      std::lock_guard guard(mutex_);
      calls_.push_back(slot);
      // Stays true once set, so a single call on the wrong thread is not hidden by later ones.
      onCallersThread_ = onCallersThread_ || std::this_thread::get_id() == caller_;
      keep();
    }
    // Called after the lock is released, so a woken waiter can take it at once.
    called_.notify_all();
  }

  // The thread that builds the sink. As the sink is a member of the fixture, that is the test's
  // own thread.
  const std::thread::id caller_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable called_;
  std::vector<std::string> calls_;
  std::vector<SeenThreat> threats_;
  bool onCallersThread_ = false;
  int32_t answerSeen_ = 0;
  uint32_t itemsSeen_ = 0;
};

// Keeps what the firewall slots receive. The fields have no lock, because the tests read them only
// after Raise has returned with the handler's answer.
class FirewallSink final : public ZfwSilentNotificationSink {
 public:
  DWORD IsUiReady(DWORD) override { return kFirewallUiNotReady; }
  DWORD OnFirewallProfileChanged(ZfwNetworkProfile* profile) override {
    // A null profile resets just this flag; the name and mode of the last real one stay.
    profileSeen = profile != nullptr;
    if (profile != nullptr) {
      profileName = profile->name;
      profileMode = profile->profile;
    }
    return 0;
  }

  // Answers allow, as a rule, one level up.
  DWORD OnFirewallQuestion(ZfwQuestion* question, const ZfwAppInfo* application) override {
    if (question != nullptr) {
      // Copied before the answer is written, so questionSeen holds what the engine asked: level 2
      // is seen here although level 3 goes back.
      questionSeen = *question;
      question->answer = zfw::kAnswerAllow;
      question->remember = 1;
      ++question->level;
    }
    // The placeholder keeps a missing application record apart from one with an empty company
    // name.
    companySeen = application != nullptr ? application->companyName : u"(none)";
    return 0;
  }

  bool profileSeen = false;
  std::u16string profileName;
  int32_t profileMode = -1;
  ZfwQuestion questionSeen{};
  std::u16string companySeen;
};

// Loading and registering are separate steps, because some tests write a scenario file before the
// load and others raise a slot before any sink is registered.
class NotificationRaiseTest : public ::testing::Test {
 protected:
  NotificationRaiseTest() = default;

  void Load() {
    ASSERT_TRUE(engine_.Load());
    core_ = engine_.Core();
    ASSERT_NE(core_, nullptr);
    firewall_ = engine_.Firewall();
    ASSERT_NE(firewall_, nullptr);
  }
  void RegisterCoreSink() { ASSERT_EQ(core_->RegisterNotification(&sink_, 0, 0), 0u); }
  // Returns the handler's answer when the slot was reached. Otherwise the engine answers for
  // itself: 6 when no sink is registered for the slot, 87 when the slot or its arguments cannot be
  // used.
  uint32_t Raise(const char* slot, const char* arguments) const {
    const auto raise = engine_.Control<enginesim::RaiseNotificationFunction>(enginesim::kRaiseNotificationExport);
    return raise(slot, arguments);
  }

  enginetest::LoadedEngine engine_;
  RecordingSink sink_;
  FirewallSink firewallSink_;
  IZemroCore* core_ = nullptr;
  IZemroFirewall* firewall_ = nullptr;
};

// In these raw strings the doubled backslashes belong to the JSON, so the handler sees single
// ones. The type 100663296 is 0x06000000: the outcome sits in its high bits, which the test shifts
// down.
constexpr const char* kFileSystemThreat =
    R"([0, {"flags": 8, "path": "C:\\Users\\me\\eicar.com", "shield": "FileSystemShield", "action": 3,)"
    R"( "item": {"type": 100663296, "id": 42, "name": "EICAR Test-NOT virus!!!", "object": "C:\\eicar.com"}},)"
    R"( 1, "props", 0])";

TEST_F(NotificationRaiseTest, ARaisedSlotReachesTheSinkOnAnEngineThreadWithItsRecordAndItsAnswerIsJournaled) {
  Load();
  RegisterCoreSink();
  // The 7 is the sink's own answer for an event with an item, handed back through the engine.
  EXPECT_EQ(Raise("OnVirusBlocked", kFileSystemThreat), 7u);
  ASSERT_EQ(sink_.Threats().size(), 1u);
  const SeenThreat seen = sink_.Threats()[0];
  EXPECT_EQ(seen.flags, 8u);
  EXPECT_EQ(seen.path, u"C:\\Users\\me\\eicar.com");
  EXPECT_EQ(seen.shield, u"FileSystemShield");
  EXPECT_EQ(seen.action, 3);
  EXPECT_EQ(seen.typeWord >> kFoundItemOutcomeShift, kFoundItemMovedToChest);
  EXPECT_EQ(seen.chestId, 42u);
  EXPECT_EQ(seen.detectionName, "EICAR Test-NOT virus!!!");
  EXPECT_EQ(seen.object, u"C:\\eicar.com");
  EXPECT_EQ(seen.toasterFlag, 1);
  EXPECT_EQ(seen.callerText, u"props");
  // Raise waits for the answer, yet the handler must have run on another thread than the one
  // waiting.
  EXPECT_FALSE(sink_.RanOnTheCallersThread());
  EXPECT_NE(engine_.Journal().find(std::string("Notify:OnVirusBlocked(") + kFileSystemThreat + ") -> 7\n"),
            std::string::npos)
      << engine_.Journal();
}

// A part of the program that takes the core for a moment and ends its use leaves the program's sink in place; the
// last use that ends takes it away.
TEST_F(NotificationRaiseTest, OnlyTheLastEndedUseTakesTheSinkAway) {
  Load();
  RegisterCoreSink();
  {
    // A second use of the same library, ended when this block closes, while the fixture's use goes
    // on.
    DataLibrary moment;
    ASSERT_EQ(moment.Load(engine_.Path()), 0u);
    IZemroCore* core = nullptr;
    ASSERT_EQ(moment.GetZemro(&core), 0u);
  }
  EXPECT_EQ(Raise("OnVirusBlocked", kFileSystemThreat), 7u);
  // This ends the last use. The library itself stays loaded through the fixture's control handle,
  // so the next raise can still be made and finds no sink.
  engine_.Library().Unload();
  EXPECT_EQ(Raise("OnVirusBlocked", kFileSystemThreat), 6u);
}

TEST_F(NotificationRaiseTest, RecordsAndAnswerCellsAreBuiltFromTheDescription) {
  Load();
  RegisterCoreSink();
  EXPECT_EQ(Raise("OnVirusBlocked", R"([0, {"shield": "WebShield"}, 1, null, 0])"), 160u) << "an event without item";
  EXPECT_EQ(sink_.Threats().at(0).callerText, u"(null)");
  // The last argument, 41, is put into a cell that the handler gets a pointer to; the handler
  // answers 41 + 1.
  EXPECT_EQ(Raise("OnBehaviorShieldAlert", R"([1, "a", "b", "c", 0, 6, 7, 41])"), 42u);
  EXPECT_EQ(sink_.AnswerSeen(), 41);
  // Neither item describes itself in full, and both still count.
  EXPECT_EQ(Raise("OnRootkitOrSuspiciousFound", R"([{"items": [{"type": 16}, {"name": "x"}]}])"), 0u);
  EXPECT_EQ(sink_.ItemsSeen(), 2u);
}

TEST_F(NotificationRaiseTest, AProfileRecordIsBuiltFromItsNameAndMode) {
  Load();
  ASSERT_EQ(firewall_->RegisterNotification(&firewallSink_), 0u);
  // The markup in the name must reach the handler unchanged.
  EXPECT_EQ(Raise("OnFirewallProfileChanged", R"([{"name": "<i>Cafe</i>", "mode": 3}])"), 0u);
  EXPECT_TRUE(firewallSink_.profileSeen);
  EXPECT_EQ(firewallSink_.profileName, u"<i>Cafe</i>");
  EXPECT_EQ(firewallSink_.profileMode, 3);
  // A plain 0 in place of the record is no error: the handler is still called, with a null
  // profile.
  EXPECT_EQ(Raise("OnFirewallProfileChanged", "[0]"), 0u);
  EXPECT_FALSE(firewallSink_.profileSeen) << "a value that is no record gives none";
}

TEST_F(NotificationRaiseTest, AQuestionIsBuiltFromItsDescriptionAndItsAnswerIsJournaled) {
  Load();
  ASSERT_EQ(firewall_->RegisterNotification(&firewallSink_), 0u);
  const char* question = R"([{"pid": 2388, "kind": 5, "direction": 2, "protocol": 17, "local": "192.168.1.20:61002",)"
                         R"( "remote": "[::1]:53", "level": 2}, {"company": "Mozilla"}])";
  EXPECT_EQ(Raise("OnFirewallQuestion", question), 0u);
  // A reference, not a copy, so these checks must stay ahead of the next raise, which overwrites
  // the question.
  const ZfwQuestion& seen = firewallSink_.questionSeen;
  EXPECT_EQ(seen.processId, 2388u);
  EXPECT_EQ(seen.kind, 5);
  EXPECT_EQ(seen.direction, 2);
  EXPECT_EQ(seen.protocol, 17);
  // The families are the Windows numbers, 2 for IPv4 and 23 for IPv6, where Linux itself uses 10
  // for the latter.
  EXPECT_EQ(seen.local.family, 2);
  // The port is kept in network byte order and has to be turned round before it can be compared.
  EXPECT_EQ(ntohs(seen.local.port), 61002);
  EXPECT_EQ(seen.local.ipv4[3], 20);
  EXPECT_EQ(seen.remote.family, 23);
  // For ::1 only the last of the 16 address bytes is set.
  EXPECT_EQ(seen.remote.ipv6[15], 1);
  EXPECT_EQ(seen.level, 2);
  EXPECT_EQ(firewallSink_.companySeen, u"Mozilla");
  // The journal shows the question after the handler has changed it, so the level is 2 + 1 = 3.
  EXPECT_NE(engine_.Journal().find("Notify:OnFirewallQuestion answered: answer 2, remember 1, level 3\n"),
            std::string::npos)
      << engine_.Journal();
  EXPECT_EQ(Raise("OnFirewallQuestion", R"([{"pid": 1}])"), 0u);
  EXPECT_EQ(firewallSink_.companySeen, u"(none)") << "no program's information given";
  EXPECT_EQ(Raise("OnFirewallQuestion", R"([{"local": "nowhere"}])"), 87u) << "an address that is none";
}

TEST_F(NotificationRaiseTest, WhatCannotBeRaisedIsRefusedAndJournaled) {
  Load();
  struct Case {
    const char* slot;
    const char* arguments;
    uint32_t answer;
  };
  // The two slots belong to different sinks, and each must be refused while its own is not
  // registered.
  const Case beforeRegistration[] = {{"OnVirusBlocked", "[]", 6}, {"IsUiReady", "[0]", 6}};
  for (const Case& entry : beforeRegistration) {
    SCOPED_TRACE(entry.slot);
    EXPECT_EQ(Raise(entry.slot, entry.arguments), entry.answer);
  }
  RegisterCoreSink();
  ASSERT_EQ(firewall_->RegisterNotification(&firewallSink_), 0u);
  // Unknown slots, arguments that are no array and broken JSON get 87 from the engine. The
  // IsUiReady and Reserved rows do reach a sink and bring back its answer.
  const Case cases[] = {{"NoSuchSlot", "[]", 87},          {"OnVirusBlocked", "{\"not\": \"an array\"}", 87},
                        {"OnVirusBlocked", "[1,", 87},     {"IsUiReady", "[0]", kFirewallUiNotReady},
                        {"Reserved14", "[1, 2, 3, 4]", 0}, {"Reserved69", "", 0}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.slot) + " " + entry.arguments);
    EXPECT_EQ(Raise(entry.slot, entry.arguments), entry.answer);
    // The answer was checked just above, so the search stops at the arrow: refused and accepted
    // raises must both leave a line.
    EXPECT_NE(engine_.Journal().find(std::string("Notify:") + entry.slot + "(" + entry.arguments + ") -> "),
              std::string::npos);
  }
  EXPECT_TRUE(sink_.Threats().empty());
}

TEST_F(NotificationRaiseTest, ARecordOfTheWrongShapeIsRefusedAndJournaledAndTheEngineRunsOn) {
  Load();
  RegisterCoreSink();
  struct Case {
    const char* slot;
    const char* arguments;
  };
  // Several values lie just outside the range of their field: 4294967296 is one more than 32
  // unsigned bits hold, 2147483648 one more than 32 signed bits, 32768 one more than 16 signed
  // bits and 256 one more than a byte. The others have the wrong JSON type, a fraction, or a bad
  // element inside a list.
  const Case cases[] = {
      {"OnVirusBlocked", R"([0, {"flags": -1}, 1, null, 0])"},
      {"OnVirusBlocked", R"([0, {"action": 1e20}, 1, null, 0])"},
      {"OnVirusBlocked", R"([0, {"flags": "8"}, 1, null, 0])"},
      {"OnVirusBlocked", R"([0, {"item": 5}, 1, null, 0])"},
      {"OnVirusBlocked", R"([0, {"item": {"name": ["x"]}}, 1, null, 0])"},
      {"OnVirusBlocked", R"([0, {"item": {"id": 4294967296}}, 1, null, 0])"},
      {"OnVirusBlocked", "[-1, null, 1, null, 0]"},
      {"OnRebootRequest", "[1e20]"},
      {"OnRebootRequest", "[2147483648]"},
      {"OnRebootRequest", "[1.5]"},
      {"OnRootkitOrSuspiciousFound", R"([{"items": [1]}])"},
      {"OnRootkitOrSuspiciousFound", R"([{"items": [{"type": 16}, null]}])"},
      {"OnRootkitOrSuspiciousFound", R"([{"items": {"first": {"type": 16}}}])"},
      {"OnRootkitOrSuspiciousFound", R"([{"items": [], "bootScan": 256}])"},
      {"OnShowDialogRequest", "[0, null, 32768, null, 0, 0, 0, 0, null]"},
      {"OnTunnelixServerChanged", R"([{"id": 1, "name": {"a": 1}}])"},
      {"OnTunnelixStatusChanged", R"([{"state": 1e20, "servers": [1, {"id": 1e20, "name": []}]}])"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.slot) + " " + entry.arguments);
    EXPECT_EQ(Raise(entry.slot, entry.arguments), 87u);
    EXPECT_NE(engine_.Journal().find(std::string("Notify:") + entry.slot + "(" + entry.arguments + ") -> 87\n"),
              std::string::npos);
  }
  EXPECT_TRUE(sink_.Threats().empty()) << "no handler saw a refused record";
  EXPECT_EQ(sink_.ItemsSeen(), 0u);
  // Valid raises after all the refusals show that the engine still works. A bootScan of 255 is the
  // largest a byte holds and is accepted, where 256 was refused above.
  EXPECT_EQ(Raise("OnVirusBlocked", kFileSystemThreat), 7u);
  EXPECT_EQ(Raise("OnRootkitOrSuspiciousFound", R"([{"items": [{"type": 16}], "bootScan": 255}])"), 0u);
  EXPECT_EQ(sink_.ItemsSeen(), 1u);
}

TEST_F(NotificationRaiseTest, ThePrefixScenarioRaisesItsStepsAfterRegistrationInTimeOrder) {
  // The scenario has to be in the prefix before Load. Both usable steps have the same time, so
  // they must keep the order of the list, and the last step, whose slot is a number, must not
  // disturb them.
  engine_.Prefix().Write(
      std::u16string(enginetest::kDataFolder) + u"\\enginesim\\notifications.json",
      R"([{"afterMs": 0, "slot": "OnBehaviorShieldAlert", "arguments": [1, "a", "b", "c", 0, 6, 7, 1]},)"
      R"( {"afterMs": 0, "slot": "OnVirusBlocked", "arguments": )" +
          std::string(kFileSystemThreat) + "}, {\"slot\": 5}]");
  Load();
  EXPECT_TRUE(sink_.Threats().empty()) << "nothing before registration";
  RegisterCoreSink();
  // The engine raises the steps on its own after registration, so the test has to wait for both
  // handlers instead of reading at once.
  EXPECT_EQ(sink_.CallsWhenThereAre(2), (std::vector<std::string>{"OnBehaviorShieldAlert", "OnVirusBlocked"}));
  EXPECT_FALSE(sink_.RanOnTheCallersThread());
  // The journal line follows the handler's return.
  while (engine_.Journal().find("Notify:OnVirusBlocked") == std::string::npos) {
    std::this_thread::yield();
  }
  const std::string journal = engine_.Journal();
  const size_t registration = journal.find("RegisterNotification(sink, 0, 0) -> 0");
  // A scenario's arguments are journaled without the spaces of the file, unlike those of Raise,
  // which appear as they were given. The handler answers 1 + 1 = 2.
  const size_t first = journal.find("Notify:OnBehaviorShieldAlert([1,\"a\",\"b\",\"c\",0,6,7,1]) -> 2");
  const size_t second = journal.find("Notify:OnVirusBlocked(");
  ASSERT_NE(registration, std::string::npos) << journal;
  ASSERT_NE(first, std::string::npos) << journal;
  // The journal grows as things happen, so a smaller position in the text means an earlier event.
  EXPECT_LT(registration, first);
  EXPECT_LT(first, second);
  // Searched from the threat's own line onwards, so that an answer further up cannot match.
  EXPECT_NE(journal.find(") -> 7", second), std::string::npos) << journal;
}

TEST_F(NotificationRaiseTest, AScenarioStepAddsAStatisticsSampleInItsTurn) {
  engine_.Prefix().Write(
      std::u16string(enginetest::kDataFolder) + u"\\enginesim\\notifications.json",
      R"([{"afterMs": 0, "slot": "AddStatisticsSample", "arguments": ["WebShield;5;7;0"]},)"
      R"( {"afterMs": 0, "slot": "OnBehaviorShieldAlert", "arguments": [1, "a", "b", "c", 0, 6, 7, 1]}])");
  Load();
  RegisterCoreSink();
  // The sample reaches no handler, so the test waits for the step after it. As steps run in order,
  // the sample has been added by then.
  EXPECT_EQ(sink_.CallsWhenThereAre(1), std::vector<std::string>{"OnBehaviorShieldAlert"});
  const std::string journal = engine_.Journal();
  const size_t added = journal.find("AddStatisticsSample(WebShield;5;7;0) -> 0");
  ASSERT_NE(added, std::string::npos) << journal;
  EXPECT_LT(journal.find("RegisterNotification(sink, 0, 0) -> 0"), added);
  // The step is carried out by the engine itself and must not be journaled as a raised slot.
  EXPECT_EQ(journal.find("Notify:AddStatisticsSample"), std::string::npos) << "no notification of that name";
  IZemroLog* log = nullptr;
  log = engine_.Log();
  ASSERT_NE(log, nullptr);
  ShieldStatisticsSample sample{};
  ASSERT_EQ(log->GetWebShieldStatistics(&sample, 1), 0u);
  // The 7 of "WebShield;5;7;0" comes back through the log interface, so the sample really reached
  // the statistics.
  EXPECT_EQ(sample.first, 7u);
}

}  // namespace
