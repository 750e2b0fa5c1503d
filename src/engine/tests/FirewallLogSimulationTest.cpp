// The simulated engine's firewall logs: the prefix's seed files, the time range, sort codes and maximum a reader
// asks for, the records tests add, a count announced beyond the records delivered, and deleting old records, all
// journaled.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroLog.h"
#include "enginesim/DataLibraryControl.h"
#include "suite/ip/IpAddress.h"

namespace {

// File times count units of 100 nanoseconds, so one second is ten million of them.
constexpr uint64_t kSecond = 10'000'000;
// 1 January 2025 as the manual clock starts, in seconds since 1970.
constexpr int64_t kClockStartSeconds = 1'735'689'600;

// Each age is in seconds before the clock's present time. Of the five entries the last two are
// unusable: one has no age, the other a bad address. The usable ages stand as 300, 100, 200,
// sorted neither way, so the stored order can be told from a sort by time. The doubled backslashes
// are JSON escapes for single ones.
constexpr const char* kConnectionSeed =
    R"([{"age": 300, "a": "192.168.1.20", "portA": 50112, "b": "2001:db8::7", "portB": 443, "protocol": 6,)"
    R"(  "path": "C:\\Apps\\browser.exe", "text": "Web", "icmpType": 0, "direction": 2,)"
    R"(  "rule": "0a1b2c3d-0000-4000-8000-00000000000b", "application": "0a1b2c3d-0000-4000-8000-00000000000a"},)"
    R"( {"age": 100, "a": "10.0.0.1", "b": "10.0.0.9", "protocol": 58, "icmpType": 128, "direction": 1},)"
    R"( {"age": 200, "a": "10.0.0.2", "portA": 80, "protocol": 17, "text": "*10"},)"
    R"( {"a": "10.0.0.3"}, {"age": 50, "b": "not an address"}])";

// The ages are again in no order. Entries without a subtype read as subtype 0.
constexpr const char* kActivitySeed =
    R"([{"age": 60, "type": 1, "text": "one"}, {"age": 7200, "type": 3, "subtype": 2, "text": "two"},)"
    R"( {"age": 600, "type": 2, "text": "three"}])";

// Serves both as the buffer the log writes into and as the copy that is kept. The lengths 260 and
// 1024 are also passed to the log as capacities and must change together with it.
struct ConnectionRow {
  FILETIME time{};
  ip::addr addressA;
  uint16_t portA = 0;
  ip::addr addressB;
  uint16_t portB = 0;
  int32_t protocol = 0;
  char16_t path[260] = {};
  char16_t text[1024] = {};
  int32_t unused = 0;
  uint32_t extra = 0;
  GUID ruleId;
  GUID applicationId;
};

// Joins the two halves into one number so that times can be subtracted: high 1 and low 5 give 2^32
// + 5.
uint64_t FileTimeOf(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The reverse of FileTimeOf; the first cast keeps the low 32 bits and the shift brings down the
// high ones.
FILETIME FileTimeFrom(uint64_t value) { return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)}; }

class FirewallLogSimulationTest : public ::testing::Test {
 protected:
  // Only writes the seed files. Loading is left to Load, which each test calls first, so the files
  // are in place before the engine starts.
  FirewallLogSimulationTest() {
    engine_.Prefix().Write(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\connection-log.json",
                           kConnectionSeed);
    engine_.Prefix().Write(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\activity-log.json", kActivitySeed);
  }

  void Load() {
    ASSERT_TRUE(engine_.Load());
    log_ = engine_.Log();
    ASSERT_NE(log_, nullptr);
    // Ages are turned into times by this clock, so it has to be shared before the first record is
    // read.
    engine_.ShareClock(clock_);
  }
  // Carries out one step by name with its JSON description. The return value is an error code, so
  // a test can expect a refusal as well as a success.
  uint32_t Change(const char* step, const std::string& description) const {
    return engine_.Control<enginesim::ChangeFirewallLogFunction>(enginesim::kChangeFirewallLogExport)(
        step, description.c_str());
  }
  // Counts the enumerations not yet closed; 0 shows that every opened one met its FindClose.
  uint32_t OpenEnumerations() const {
    return engine_.Control<enginesim::CountFunction>(enginesim::kOpenEnumerationsExport)();
  }
  // No test here advances the clock, so the present time stays the same and ages come out exact.
  uint64_t Now() { return clock_.SystemFileTime(); }

  // The rows delivered, read as the log lists read them; `count` the announced count.
  std::vector<ConnectionRow> Connections(uint64_t oldest, DWORD sortCode, DWORD maximum, DWORD& count) {
    ConnectionRow row;
    // The time field works both ways: on opening it carries the oldest time wanted, with 0 setting
    // no limit, and afterwards each FindNext writes a record's time into it.
    row.time = FileTimeFrom(oldest);
    HANDLE find = nullptr;
    count = 0;
    std::vector<ConnectionRow> rows;
    if (log_->FindFirstConnectionLogRecord(&row.time, &row.addressA, &row.portA, &row.addressB, &row.portB,
                                           &row.protocol, row.path, 260, row.text, 1024, &row.unused, &row.extra,
                                           &row.ruleId, &row.applicationId, &find, sortCode, maximum, 0,
                                           &count) != ERROR_SUCCESS) {
      // Nothing was opened, so there is nothing to close; the caller gets no rows and a count of
      // 0.
      return rows;
    }
    while (log_->FindNext(find) == ERROR_SUCCESS) {
      // The next FindNext overwrites the same row, so each one is copied before going on.
      rows.push_back(row);
    }
    log_->FindClose(find);
    return rows;
  }
  // The seed's three usable ages differ, so a list of ages shows which records came and in which
  // order. A record 3,000,000,000 units old gives 300.
  std::vector<uint64_t> ConnectionAges(DWORD sortCode) {
    DWORD count = 0;
    std::vector<uint64_t> ages;
    for (const ConnectionRow& row : Connections(0, sortCode, 50000, count)) {
      ages.push_back((Now() - FileTimeOf(row.time)) / kSecond);
    }
    return ages;
  }
  std::vector<std::u16string> Activity(uint64_t oldest, DWORD sortCode, DWORD& count) {
    FILETIME time = FileTimeFrom(oldest);
    int32_t type = 0;
    int32_t subtype = 0;
    int64_t unused = 0;
    char16_t text[1024] = {};
    char16_t second[1024] = {};
    HANDLE find = nullptr;
    count = 0;
    std::vector<std::u16string> rows;
    if (log_->FindFirstActivityLogRecord(&time, 0, 0, &type, &subtype, &unused, text, 1024, second, 1024, &find,
                                         sortCode, 50000, 0, &count) != ERROR_SUCCESS) {
      return rows;
    }
    while (log_->FindNext(find) == ERROR_SUCCESS) {
      // Type and subtype are each written as one digit, which works for 0 to 9 only: text "two"
      // with type 3 and subtype 2 becomes "two 32".
      rows.push_back(std::u16string(text) + u" " + char16_t(u'0' + type) + char16_t(u'0' + subtype));
    }
    log_->FindClose(find);
    return rows;
  }

  // Outlives the engine, which goes by it until it is unloaded.
  crt::ManualClock clock_;
  enginetest::LoadedEngine engine_;
  IZemroLog* log_ = nullptr;
};

TEST_F(FirewallLogSimulationTest, TheSeedGivesTheRecordsWithEveryField) {
  Load();
  DWORD count = 0;
  const std::vector<ConnectionRow> rows = Connections(0, 0, 50000, count);
  ASSERT_EQ(rows.size(), 3u) << "a record without an age and one with a bad address are left out";
  EXPECT_EQ(count, 3u);
  const ConnectionRow& first = rows[0];
  EXPECT_EQ(FileTimeOf(first.time), Now() - 300 * kSecond);
  EXPECT_EQ(first.addressA.family, kZfwFamilyIpv4);
  // An IPv4 address fills the first four bytes in written order, 192 to 20; an IPv6 address runs
  // through all sixteen, so the 7 of 2001:db8::7 is byte 15.
  EXPECT_EQ(first.addressA.bytes[0], 192);
  EXPECT_EQ(first.addressA.bytes[3], 20);
  EXPECT_EQ(first.portA, 50112);
  EXPECT_EQ(first.addressB.family, kZfwFamilyIpv6);
  EXPECT_EQ(first.addressB.bytes[0], 0x20);
  EXPECT_EQ(first.addressB.bytes[15], 7);
  EXPECT_EQ(first.portB, 443);
  EXPECT_EQ(first.protocol, 6);
  EXPECT_EQ(std::u16string(first.path), u"C:\\Apps\\browser.exe");
  EXPECT_EQ(std::u16string(first.text), u"Web");
  // The seed's direction 2 shifted left by 16 gives 0x20000. The second record combines direction
  // 1 and ICMP type 128: 0x10000 + 0x80 = 0x10080.
  EXPECT_EQ(first.extra, 0x20000u) << "the direction in bits 16-23";
  EXPECT_EQ(first.ruleId.Data4[7], 0x0b);
  EXPECT_EQ(first.applicationId.Data4[7], 0x0a);
  EXPECT_EQ(rows[1].extra, 0x10080u) << "the ICMP type in bits 0-7";
  EXPECT_EQ(OpenEnumerations(), 0u);
  EXPECT_NE(engine_.Journal().find("FindFirstConnectionLogRecord(0, 0, 50000) -> 0\n"), std::string::npos)
      << engine_.Journal();
}

TEST_F(FirewallLogSimulationTest, SortCodesOrderTheConnectionsByTheirField) {
  Load();
  struct Case {
    DWORD sortCode;
    std::vector<uint64_t> ages;
  };
  // Adding ten to a code turns its order round: 1 gives 300, 200, 100 and 11 gives 100, 200, 300,
  // and 2, 3 and 6 pair with 12, 13 and 16 in the same way. Code 0 keeps the stored order, and so
  // does the unknown code 99.
  const Case cases[] = {{0, {300, 100, 200}},  {1, {300, 200, 100}}, {11, {100, 200, 300}}, {2, {100, 200, 300}},
                        {12, {300, 200, 100}}, {3, {100, 200, 300}}, {13, {300, 200, 100}}, {6, {300, 200, 100}},
                        {16, {100, 200, 300}}, {7, {100, 200, 300}}, {18, {300, 200, 100}}, {4, {200, 100, 300}},
                        {99, {300, 100, 200}}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.sortCode);
    EXPECT_EQ(ConnectionAges(entry.sortCode), entry.ages);
  }
}

TEST_F(FirewallLogSimulationTest, TheTimeRangeAndTheMaximumLimitWhatIsDelivered) {
  Load();
  DWORD count = 0;
  // Going back 250 seconds keeps the records aged 100 and 200 and drops the one aged 300. The
  // count follows the range as well.
  EXPECT_EQ(Connections(Now() - 250 * kSecond, 0, 50000, count).size(), 2u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(Connections(0, 1, 2, count).size(), 2u) << "at most the maximum";
  // The extra number is added to the real count, 60000 + 3, while three rows still arrive. A
  // reader must therefore go on until FindNext ends and not rely on the count.
  ASSERT_EQ(Change("AnnounceMoreLogRecords", "60000"), 0u);
  EXPECT_EQ(Connections(0, 1, 50000, count).size(), 3u);
  EXPECT_EQ(count, 60003u) << "the engine may announce more than it delivers";
  EXPECT_NE(engine_.Journal().find("FindFirstConnectionLogRecord(" + std::to_string(Now() - 250 * kSecond) +
                                   ", 0, 50000) -> 0\n"),
            std::string::npos)
      << engine_.Journal();
}

TEST_F(FirewallLogSimulationTest, TheActivityLogSortsByTimeEitherWay) {
  Load();
  DWORD count = 0;
  EXPECT_EQ(Activity(0, 0, count), (std::vector<std::u16string>{u"one 10", u"two 32", u"three 20"}));
  // Code 1 puts the oldest first, ages 7200, 600, 60. In this log the opposite order is code 9,
  // not 11 as for connections.
  EXPECT_EQ(Activity(0, 1, count), (std::vector<std::u16string>{u"two 32", u"three 20", u"one 10"}));
  EXPECT_EQ(Activity(0, 9, count), (std::vector<std::u16string>{u"one 10", u"three 20", u"two 32"}));
  // An hour's range leaves out the record aged 7200 seconds.
  EXPECT_EQ(Activity(Now() - 3600 * kSecond, 9, count), (std::vector<std::u16string>{u"one 10", u"three 20"}));
  EXPECT_EQ(count, 2u);
}

TEST_F(FirewallLogSimulationTest, AddedRecordsAreReadAndBadStepsRefused) {
  Load();
  struct Case {
    const char* step;
    const char* description;
    uint32_t answer;
  };
  // A step accepts a single object or an array of them. The refused rows are a missing age, a type
  // that is text, a port above 65535, a broken GUID, JSON cut short, a count that is no number,
  // and an unknown step name.
  const Case cases[] = {{"AddActivityLogRecord", R"([{"age": 1, "type": 4, "text": "added"}])", ERROR_SUCCESS},
                        {"AddConnectionLogRecord", R"({"age": 1, "protocol": 257})", ERROR_SUCCESS},
                        {"AddActivityLogRecord", R"({"type": 4})", ERROR_INVALID_PARAMETER},
                        {"AddActivityLogRecord", R"({"age": 1, "type": "x"})", ERROR_INVALID_PARAMETER},
                        {"AddConnectionLogRecord", R"({"age": 1, "portA": 70000})", ERROR_INVALID_PARAMETER},
                        {"AddConnectionLogRecord", R"({"age": 1, "rule": "{not a guid}"})", ERROR_INVALID_PARAMETER},
                        {"AddConnectionLogRecord", R"({"age": 1,)", ERROR_INVALID_PARAMETER},
                        {"AnnounceMoreLogRecords", R"("many")", ERROR_INVALID_PARAMETER},
                        {"AddFirewallRecord", R"({"age": 1})", ERROR_INVALID_PARAMETER}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.step) + " " + entry.description);
    EXPECT_EQ(Change(entry.step, entry.description), entry.answer);
  }
  DWORD count = 0;
  // At an age of 1 second the added records are the newest, so the newest-first codes, 9 here and
  // 11 for connections, bring them to the front.
  EXPECT_EQ(Activity(0, 9, count).front(), u"added 40");
  EXPECT_EQ(Connections(0, 11, 50000, count).front().protocol, 257);
  // The description is journaled as it was passed, blanks included, unlike the steps of a timeline
  // file.
  EXPECT_NE(engine_.Journal().find("FirewallLog:AddConnectionLogRecord({\"age\": 1, \"protocol\": 257}) -> 0\n"),
            std::string::npos)
      << engine_.Journal();
}

TEST_F(FirewallLogSimulationTest, DeletingForgetsOnlyTheOlderRecordsOfItsOwnLog) {
  Load();
  // The delete calls take seconds since 1970, not a file time. The clock's starting value serves
  // as the present because the clock has not been moved.
  const int64_t now = kClockStartSeconds;
  // The limit lies 150 seconds back, so the records aged 200 and 300 go and the one aged 100
  // stays.
  EXPECT_EQ(log_->DeleteConnectionLogBefore(now - 150), 0u);
  DWORD count = 0;
  EXPECT_EQ(Connections(0, 0, 50000, count).size(), 1u);
  EXPECT_EQ(Activity(0, 0, count).size(), 3u) << "the activity log is another";
  EXPECT_EQ(log_->DeleteActivityLogBefore(now), 0u);
  EXPECT_EQ(Activity(0, 0, count).size(), 0u);
  EXPECT_NE(engine_.Journal().find("DeleteConnectionLogBefore(" + std::to_string(now - 150) + ") -> 0\n"),
            std::string::npos)
      << engine_.Journal();
}

}  // namespace
