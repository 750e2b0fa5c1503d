// The simulated engine's home-network scan: the session of its task in the log, which a start sets running and
// each read moves on until it is done, a stop that ends it, and the results the prefix holds; the clean-up
// service's results beside them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "enginesim/DataLibraryControl.h"

namespace {

// The same GUID is spelled in upper case in the first test, so a search by either spelling has to
// be answered.
constexpr char16_t kTask[] = u"{42381a99-bea0-4099-aec4-405edee2ec83}";
constexpr char16_t kResults[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\home_network_results.json";
// The journal writes this value in decimal, so the tests look for 65535 there.
constexpr DWORD kEveryCheck = 0xffff;

// One row of the log's answer. The defaulted comparison lets the tests compare whole vectors; in
// them state 1 goes with a running scan, 4 with a stopped one and 5 with a finished one.
struct Session {
  int32_t state;
  int64_t progress;
  bool operator==(const Session&) const = default;
};

class HomeNetworkSimulationTest : public ::testing::Test {
 protected:
  // The engine is loaded first, because the core and the log are asked from it. The checks are
  // EXPECT because the ASSERT forms return from their function, which a constructor does not
  // allow.
  HomeNetworkSimulationTest() {
    EXPECT_TRUE(engine_.Load());
    core_ = engine_.Core();
    EXPECT_NE(core_, nullptr);
    log_ = engine_.Log();
    EXPECT_NE(log_, nullptr);
  }
  // The ASSERT here leaves this helper alone: a failing call marks the test as failed, but the
  // test's own body still goes on.
  static void SetState(const char16_t* key, const char16_t* value) {
    ASSERT_EQ(enginetest::LoadedEngine::SetState(key, value), 0u);
  }
  // The task's sessions as the page reads them: the state and the third count.
  std::vector<Session> Sessions(const char16_t* task = kTask) const {
    // Neither -1 occurs in an expected session, so a field that the search leaves unfilled shows
    // up in the comparison.
    int32_t state = -1;
    int64_t progress = -1;
    HANDLE find = nullptr;
    std::vector<Session> read;
    // The addresses of both variables are handed over once, here, and FindNext fills them again
    // for each session. The call has to answer 0 even when there is no session.
    EXPECT_EQ(log_->FindFirstTaskSessionEx(nullptr, nullptr, task, 39, nullptr, nullptr, &progress, nullptr, nullptr,
                                           nullptr, &state, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0, 0, 0),
              0u);
    // Opening the search yields no session yet: the first one comes with the first FindNext, and a
    // non-zero answer ends the list. Calling this helper is itself a read, so it moves a running
    // scan on by one step.
    while (log_->FindNext(find) == 0) {
      read.push_back({state, progress});
    }
    EXPECT_EQ(log_->FindClose(find), 0u);
    return read;
  }
  // The results' bytes and the call's answer; the buffer is freed.
  std::pair<DWORD, std::string> Results() const {
    // Set, so that a call handing out no buffer is seen to clear it.
    BYTE sentinel = 0;
    BYTE* buffer = &sentinel;
    // Set to a value other than zero, so that the zero checked below must have been written by the
    // call.
    DWORD size = 7;
    const DWORD status = core_->GetHomeNetworkScanResults(&buffer, &size);
    std::string bytes;
    if (buffer != nullptr) {
      // The size is passed on, so NUL bytes within the results do not cut them short. The copy
      // comes before FreeBuffer takes the buffer back.
      bytes.assign(reinterpret_cast<const char*>(buffer), size);
      EXPECT_EQ(core_->FreeBuffer(buffer), 0u);
    } else {
      EXPECT_EQ(size, 0u) << "no buffer, no bytes";
    }
    return {status, bytes};
  }

  enginetest::LoadedEngine engine_;
  // Both pointers come from engine_ and are not released here.
  IZemroCore* core_ = nullptr;
  IZemroLog* log_ = nullptr;
};

TEST_F(HomeNetworkSimulationTest, AScanNeverStartedHasNoSession) {
  // A missing session is an empty list and not an error, since Sessions() also checks that the
  // search opens and closes with 0.
  EXPECT_EQ(Sessions(), std::vector<Session>{});
  EXPECT_EQ(Sessions(u"{42381A99-BEA0-4099-AEC4-405EDEE2EC83}"), std::vector<Session>{}) << "GUIDs in any case";
}

TEST_F(HomeNetworkSimulationTest, AStartedScanMovesOnWithEachReadUntilItIsDone) {
  // Four reads to the end make each read worth 100 / 4 = 25 points. The count is set before the
  // start.
  SetState(u"HomeNetworkScanReads", u"4");
  ASSERT_EQ(core_->StartHomeNetworkScan(kEveryCheck), 0u);
  EXPECT_NE(engine_.Journal().find("StartHomeNetworkScan(65535) -> 0\n"), std::string::npos) << engine_.Journal();
  EXPECT_EQ(core_->StartHomeNetworkScan(kEveryCheck), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "it runs";
  // The fourth read reaches 100 and turns state 1 into 5; the fifth shows that a finished scan
  // stays put. That the first read gives 25 also shows that the refused second start moved
  // nothing.
  const std::vector<Session> expected[] = {{{1, 25}}, {{1, 50}}, {{1, 75}}, {{5, 100}}, {{5, 100}}};
  for (const std::vector<Session>& step : expected) {
    EXPECT_EQ(Sessions(), step);
  }
  // The count of four still holds for this second run, so its first read gives 25 again, whatever
  // checks were asked for.
  EXPECT_EQ(core_->StartHomeNetworkScan(3), 0u) << "a done scan starts again";
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 25}}));
}

TEST_F(HomeNetworkSimulationTest, AScanWithoutItsOwnCountTakesTenReads) {
  ASSERT_EQ(core_->StartHomeNetworkScan(kEveryCheck), 0u);
  // Without a count set, a read is worth 10 points: the first gives 10, the ninth 90, and the
  // tenth, after the loop, 100 with state 5. ASSERT stops at the first wrong read, as those after
  // it build on it.
  for (int64_t read = 1; read < 10; ++read) {
    ASSERT_EQ(Sessions(), (std::vector<Session>{{1, read * 10}}));
  }
  EXPECT_EQ(Sessions(), (std::vector<Session>{{5, 100}}));
}

TEST_F(HomeNetworkSimulationTest, AStopEndsARunningScanAsCanceled) {
  SetState(u"HomeNetworkScanReads", u"4");
  // Stopping without a session answers 0 as well, and must not leave a canceled session behind.
  EXPECT_EQ(core_->StopHomeNetworkScan(), 0u) << "nothing to stop";
  EXPECT_EQ(Sessions(), std::vector<Session>{});
  ASSERT_EQ(core_->StartHomeNetworkScan(kEveryCheck), 0u);
  ASSERT_EQ(Sessions(), (std::vector<Session>{{1, 25}}));
  EXPECT_EQ(core_->StopHomeNetworkScan(), 0u);
  EXPECT_NE(engine_.Journal().find("StopHomeNetworkScan() -> 0\n"), std::string::npos);
  // The stop changes the state to 4 and keeps the 25 points of the last read; the reads after it
  // add nothing.
  EXPECT_EQ(Sessions(), (std::vector<Session>{{4, 25}}));
  EXPECT_EQ(Sessions(), (std::vector<Session>{{4, 25}})) << "a stopped scan stays where it stopped";
  // Unlike a running session, a canceled one does not block a start with ERROR_ALREADY_EXISTS. The
  // new run begins at 25 and does not go on to 50.
  ASSERT_EQ(core_->StartHomeNetworkScan(kEveryCheck), 0u);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 25}})) << "from the start again";
}

TEST_F(HomeNetworkSimulationTest, NoScanStartsWhileTheServiceIsStopped) {
  SetState(u"ServiceStopped", u"1");
  EXPECT_EQ(core_->StartHomeNetworkScan(kEveryCheck), 1753u);
  // A refused start must not leave a session that later reads would move on.
  EXPECT_EQ(Sessions(), std::vector<Session>{});
}

TEST_F(HomeNetworkSimulationTest, AStoredSessionThatIsNotOneReadsAsNone) {
  // The values fail in two ways: too few fields (none, one or two), or something other than a
  // number in the first or third field.
  for (const char16_t* stored : {u"", u"1", u"1;2", u"x;0;0", u"1;0;x"}) {
    SetState(u"HomeNetworkSession", stored);
    EXPECT_EQ(Sessions(), std::vector<Session>{});
  }
  // The last value of the loop, "1;0;x", is still stored at this point.
  EXPECT_EQ(core_->StartHomeNetworkScan(kEveryCheck), 0u) << "and does not keep a scan from starting";
}

TEST_F(HomeNetworkSimulationTest, TheResultsAreTheBytesThePrefixHolds) {
  const auto [seeded, seededBytes] = Results();
  EXPECT_EQ(seeded, 0u);
  EXPECT_EQ(seededBytes, engine_.Prefix().Read(kResults)) << "a fresh installation's own";
  EXPECT_NE(seededBytes.find("\"router_admin_url\""), std::string::npos);
  // The length is given because the text holds a NUL: 21 bytes of JSON, then the line feed, the
  // NUL and 0xFF make 24. The last two would suffer if the results were handled as text and not as
  // bytes.
  const std::string bytes("{\"show_online\": true}\n\0\xff", 24);
  engine_.Prefix().Write(kResults, bytes);
  EXPECT_EQ(Results(), std::make_pair(DWORD{0}, bytes));
  EXPECT_NE(engine_.Journal().find("GetHomeNetworkScanResults() -> 0\n"), std::string::npos);
  // A missing file is a success without bytes, so a caller has to look at the size and not at the
  // status.
  engine_.Prefix().Remove(kResults);
  EXPECT_EQ(Results(), std::make_pair(DWORD{0}, std::string())) << "none kept, none handed out";
  EXPECT_EQ(core_->GetHomeNetworkScanResults(nullptr, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(HomeNetworkSimulationTest, TheCleanUpResultsAreTheTextThePrefixHolds) {
  constexpr char16_t kCleanUpResults[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\skipfast_results.json";
  // Filled beforehand, so that the empty text checked below must come from the call clearing it.
  std::string results = "left over";
  EXPECT_EQ(core_->GetSkipfastResults(results), 0u);
  EXPECT_EQ(results, "") << "none kept";
  engine_.Prefix().Write(kCleanUpResults, "{\"junk\":\"12 MB\"}");
  EXPECT_EQ(core_->GetSkipfastResults(results), 0u);
  EXPECT_EQ(results, "{\"junk\":\"12 MB\"}");
  EXPECT_NE(engine_.Journal().find("GetSkipfastResults() -> 0\n"), std::string::npos);
}

}  // namespace
