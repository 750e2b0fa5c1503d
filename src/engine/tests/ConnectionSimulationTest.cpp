// The simulated firewall's connections: what each watcher is told by its polls, the changes tests and the
// prefix's seed file make, the two-call process names and ending a connection, all journaled.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "enginesim/DataLibraryControl.h"

namespace {

// Reads the first four key bytes as a number. On a little-endian machine a key starting 01 00 00
// 00 gives 1, the same number the JSON descriptions use as "key". The copy avoids reading the byte
// array through a differently typed pointer.
uint32_t KeyWord(const ZfwConnection& record) {
  uint32_t word = 0;
  std::memcpy(&word, record.key, sizeof word);
  return word;
}

// Each callback as "<what> <key word> <state>".
class RecordingWatcher final : public IZfwConnectionCallback {
 public:
  void OnConnectionAdded(const ZfwConnection* record) override { Note("added", *record); }
  void OnConnectionRemoved(const ZfwConnection* record) override { Note("removed", *record); }
  void OnConnectionChanged(const ZfwConnection* record) override { Note("changed", *record); }
  // The firewall calls this to number the watcher. The tests read the number back and look for it
  // in the journal.
  void SetId(int id) override { id_ = id; }
  int GetId() override { return id_; }

  // Hands over the recorded calls and leaves the list empty, so each poll is compared without the
  // calls of the poll before.
  std::vector<std::string> Take() { return std::exchange(calls_, {}); }
  ZfwConnection last{};

 private:
  void Note(const char* what, const ZfwConnection& record) {
    calls_.push_back(std::string(what) + " " + std::to_string(KeyWord(record)) + " " + std::to_string(record.state));
    // A copy of the record, so its fields can be checked after the poll has returned.
    last = record;
  }

  int id_ = 0;
  std::vector<std::string> calls_;
};

// One connection with each described field filled. The received total of 5000000000 does not fit
// in 32 bits, so a narrowed counter would show.
constexpr const char* kBrowser =
    R"({"key": 1, "application": "0a1b2c3d-0000-4000-8000-00000000000a", "path": "C:\\Apps\\browser.exe",)"
    R"( "pid": 1234, "protocol": 6, "state": 4, "direction": 2, "local": "192.168.1.20:50112",)"
    R"( "remote": "[2001:db8::7]:443", "received": 5000000000, "sent": 12, "receiveRate": 300, "sendRate": 4})";

class ConnectionSimulationTest : public ::testing::Test {
 protected:
  ConnectionSimulationTest() = default;

  // Loading is a separate step and not part of the constructor, because a test may first have to
  // write the seed file. The function returns void, as the ASSERT macros require, and a failed one
  // leaves just this function.
  void Load() {
    ASSERT_TRUE(engine_.Load());
    firewall_ = engine_.Firewall();
    ASSERT_NE(firewall_, nullptr);
  }
  // Returns the library's status instead of checking it, so the same helper serves accepted and
  // refused changes.
  uint32_t Change(const char* step, const std::string& description) const {
    const auto change = engine_.Control<enginesim::ChangeConnectionsFunction>(enginesim::kChangeConnectionsExport);
    return change(step, description.c_str());
  }
  // Expects the poll itself to succeed and returns the callbacks it made on this watcher, in their
  // order.
  std::vector<std::string> Poll(RecordingWatcher& watcher) {
    EXPECT_EQ(firewall_->PollConnections(&watcher), 0u);
    return watcher.Take();
  }

  enginetest::LoadedEngine engine_;
  IZemroFirewall* firewall_ = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(ConnectionSimulationTest, TheSeedFileGivesTheFirstConnections) {
  // Four entries are written before the library is loaded: keys 1 and 2, key 1 once more, and one
  // without a key. Two connections result, and the first description of key 1 wins, as its state 4
  // shows.
  engine_.Prefix().Write(
      std::u16string(enginetest::kDataFolder) + u"\\enginesim\\connections.json",
      std::string("[") + kBrowser + R"(, {"key": 2, "protocol": 17, "state": 15}, {"key": 1}, {"bad": 1}])");
  Load();
  RecordingWatcher watcher;
  EXPECT_EQ(Poll(watcher), (Calls{"added 1 4", "added 2 15"})) << "a repeated key and a broken entry are left out";
  EXPECT_EQ(watcher.GetId(), 1) << "the firewall names a watcher at its first poll";
  EXPECT_EQ(Poll(watcher), Calls{}) << "nothing changed since";
  // A reset makes the firewall treat the watcher as having been told nothing, so the unchanged
  // connections are added to it a second time.
  ASSERT_EQ(firewall_->ResetConnections(&watcher), 0u);
  EXPECT_EQ(Poll(watcher), (Calls{"added 1 4", "added 2 15"}));
}

TEST_F(ConnectionSimulationTest, ADescriptionFillsTheRecordsFields) {
  Load();
  ASSERT_EQ(Change("AddConnection", kBrowser), 0u);
  RecordingWatcher watcher;
  // The table holds one connection, so the poll makes one callback and `last` is that connection's
  // record.
  Poll(watcher);
  const ZfwConnection& record = watcher.last;
  EXPECT_EQ(record.applicationId.Data1, 0x0a1b2c3du);
  EXPECT_EQ(record.applicationId.Data4[7], 0x0a);
  // The families are the Windows address family numbers: 2 is AF_INET for IPv4, and 23 is AF_INET6
  // for the bracketed IPv6 address further down.
  EXPECT_EQ(record.local.family, 2);
  const uint8_t local[4] = {192, 168, 1, 20};
  EXPECT_EQ(std::memcmp(record.local.ipv4, local, 4), 0);
  // 50112 is 0xC3C0. Stored high byte first as C3 C0 and read as a little-endian number, it is
  // 0xC0C3.
  EXPECT_EQ(record.local.port, 0xC0C3) << "50112 in network byte order";
  EXPECT_EQ(record.remote.family, 23);
  EXPECT_EQ(record.remote.ipv6[0], 0x20);
  EXPECT_EQ(record.remote.ipv6[15], 7);
  EXPECT_EQ(record.protocol, 6);
  EXPECT_EQ(record.direction, 2u);
  EXPECT_EQ(record.processId, 1234u);
  EXPECT_EQ(record.totalReceived, 5000000000);
  EXPECT_EQ(record.totalSent, 12);
  EXPECT_EQ(record.receiveRate, 300u);
  EXPECT_EQ(record.sendRate, 4u);
}

TEST_F(ConnectionSimulationTest, EachWatcherIsToldOnlyWhatChangedSinceItsOwnLastPoll) {
  Load();
  RecordingWatcher first;
  RecordingWatcher second;
  ASSERT_EQ(Change("AddConnection", kBrowser), 0u);
  EXPECT_EQ(Poll(first), Calls{"added 1 4"});
  ASSERT_EQ(Change("ChangeConnection", R"({"key": 1, "state": 5})"), 0u);
  ASSERT_EQ(Change("AddConnection", R"([{"key": 3, "state": 12}])"), 0u) << "a scenario step's one argument";
  EXPECT_EQ(Poll(first), (Calls{"changed 1 5", "added 3 12"}));
  // The second watcher has not polled before, so it gets connection 1 as added in its present
  // state 5 and hears nothing of the earlier state 4.
  EXPECT_EQ(Poll(second), (Calls{"added 1 5", "added 3 12"}));
  EXPECT_NE(first.GetId(), second.GetId());
  ASSERT_EQ(Change("RemoveConnection", R"({"key": 1})"), 0u);
  // The record of a removed connection carries the state it had last, here 5.
  EXPECT_EQ(Poll(first), Calls{"removed 1 5"});
  ASSERT_EQ(firewall_->ResetConnections(&second), 0u);
  EXPECT_EQ(Poll(second), Calls{"added 3 12"}) << "after a reset everything current comes as added";
  EXPECT_NE(engine_.Journal().find("Connections:ChangeConnection({\"key\": 1, \"state\": 5}) -> 0\n"),
            std::string::npos);
  // The second watcher polled after the first, so its number in the journal is 2. The two lines
  // are searched as one text to show that the poll directly followed the reset.
  EXPECT_NE(engine_.Journal().find("Firewall::ResetConnections(2) -> 0\nFirewall::PollConnections(2) -> 0\n"),
            std::string::npos)
      << engine_.Journal();
}

TEST_F(ConnectionSimulationTest, ChangesThatDoNotApplyAreRefused) {
  Load();
  ASSERT_EQ(Change("AddConnection", kBrowser), 0u);
  struct Case {
    const char* step;
    const char* description;
    uint32_t answer;
  };
  // The cases cover an existing key, unknown keys, values of the wrong type or range, an address
  // without a port, a missing key, broken JSON and an unknown step. 70000 exceeds the highest port
  // 65535, and 256 does not fit in one byte.
  const Case cases[] = {{"AddConnection", R"({"key": 1})", ERROR_ALREADY_EXISTS},
                        {"ChangeConnection", R"({"key": 9, "state": 1})", ERROR_NOT_FOUND},
                        {"RemoveConnection", R"({"key": 9})", ERROR_NOT_FOUND},
                        {"ChangeConnection", R"({"key": 1, "state": "open"})", ERROR_INVALID_PARAMETER},
                        {"AddConnection", R"({"key": 4, "remote": "1.2.3.4"})", ERROR_INVALID_PARAMETER},
                        {"AddConnection", R"({"key": 4, "remote": "1.2.3.4:70000"})", ERROR_INVALID_PARAMETER},
                        {"AddConnection", R"({"key": 4, "application": "{not a guid}"})", ERROR_INVALID_PARAMETER},
                        {"AddConnection", R"({"key": 4, "protocol": 256})", ERROR_INVALID_PARAMETER},
                        {"AddConnection", R"({"state": 4})", ERROR_INVALID_PARAMETER},
                        {"AddConnection", R"({"key": 4,)", ERROR_INVALID_PARAMETER},
                        {"OpenConnection", R"({"key": 4})", ERROR_INVALID_PARAMETER}};
  // The cases share one table. Key 4 appears in several of them and each expects a refusal for its
  // own reason, so a case that wrongly added key 4 would show in the final poll.
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.step) + " " + entry.description);
    EXPECT_EQ(Change(entry.step, entry.description), entry.answer);
  }
  RecordingWatcher watcher;
  EXPECT_EQ(Poll(watcher), Calls{"added 1 4"}) << "a refused change leaves the table as it was";
}

TEST_F(ConnectionSimulationTest, ProcessNamesComeInTwoCallsAndCanFail) {
  Load();
  ASSERT_EQ(Change("AddConnection", kBrowser), 0u);
  ASSERT_EQ(Change("AddConnection", R"({"key": 5, "pid": 77})"), 0u);
  RecordingWatcher watcher;
  Poll(watcher);
  ZfwConnection browser{};
  // Only the key is filled in, which shows that the name is looked up by the key and not by the
  // other fields of the record.
  browser.key[0] = 1;
  const std::u16string expected = u"C:\\Apps\\browser.exe";
  DWORD length = 0;
  // The first call passes no buffer and learns the length. The path has 19 characters, so 20 is
  // answered, which includes the terminator.
  EXPECT_EQ(firewall_->GetConnectionProcessName(&browser, nullptr, &length), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, expected.size() + 1);
  // The filler would run on into the compared text if the terminator were not written.
  std::u16string buffer(length, u'#');
  EXPECT_EQ(firewall_->GetConnectionProcessName(&browser, buffer.data(), &length), 0u);
  EXPECT_EQ(std::u16string(buffer.c_str()), expected);
  length = 0;
  EXPECT_EQ(firewall_->GetProcessName(1234, nullptr, &length), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, expected.size() + 1);
  // A connection with process id 77 exists but was described without a path, so there is no name
  // to give and the answer is the same as for something not found.
  EXPECT_EQ(firewall_->GetProcessName(77, nullptr, &length), ERROR_NOT_FOUND) << "a connection without a path";
  engine_.InjectFailure("Firewall::GetConnectionProcessName", 5);
  length = 0;
  EXPECT_EQ(firewall_->GetConnectionProcessName(&browser, nullptr, &length), 5u);
  // The key is journaled as its 16 bytes in hexadecimal, followed by the buffer length that was
  // passed in.
  EXPECT_NE(engine_.Journal().find("Firewall::GetConnectionProcessName(01000000000000000000000000000000, 0) -> 5\n"),
            std::string::npos)
      << engine_.Journal();
}

TEST_F(ConnectionSimulationTest, AKilledConnectionEndsAndWatchersHearOfItAsRemoved) {
  Load();
  ASSERT_EQ(Change("AddConnection", kBrowser), 0u);
  RecordingWatcher watcher;
  Poll(watcher);
  BYTE key[kZfwConnectionKeySize] = {1};
  EXPECT_EQ(firewall_->KillConnection(key), 0u);
  // The first call already took the connection out of the table, so the second finds nothing. The
  // watcher still hears of the removal, since its own last poll had shown the connection.
  EXPECT_EQ(firewall_->KillConnection(key), ERROR_NOT_FOUND);
  EXPECT_EQ(Poll(watcher), Calls{"removed 1 4"});
  EXPECT_NE(engine_.Journal().find("Firewall::KillConnection(01000000000000000000000000000000) -> 0\n"),
            std::string::npos);
}

}  // namespace
