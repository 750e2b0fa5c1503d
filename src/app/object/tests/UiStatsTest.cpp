/*
 * Checks how counted user interface events reach the totals stored in the engine. Counting only
 * raises a number in a table shared by the process; FlushUiStats later adds the counts to the
 * stored totals, inside one property update. The tests run it against the simulated engine, read
 * the calls from its journal and make single calls fail to see which counts are kept.
 */
#include "app/base/runtime/UiStats.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ForwardingCore.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "crt/ErrorCodes.h"

namespace {

constexpr const char16_t* kGuiOpened = u"zemrocfg://zemro5/UiStats/GuiOpened";
constexpr const char16_t* kHelpOpened = u"zemrocfg://zemro5/UiStats/HelpOpened";

// Another thread counts an event while the flush reads a stored total, as the scan pages do while the window
// closes.
class CountingWhileReading final : public apptest::ForwardingCore {
 public:
  using ForwardingCore::ForwardingCore;
  DWORD GetPropertyInt(LPCWSTR url, int32_t* value) override {
    // Joined before the read goes on, so the extra event always lands at the same point of the
    // flush. Counting must not wait for a lock the flush holds during the read, or this join would
    // never return.
    std::thread([] { IncrementUiCounter(UiCounter::kGuiOpened); }).join();
    return ForwardingCore::GetPropertyInt(url, value);
  }
};

class UiStatsTest : public apptest::Zm5_AppFixture {
 protected:
  UiStatsTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    // The table is the process's: what earlier tests counted is written away first.
    FlushUiStats(Core());
    // Last, because the flush above leaves calls of its own in the journal, and tests compare the
    // journal from its first line.
    ClearJournal();
  }

  IZemroCore& Core() const { return *apptest::Context(*app_).Core(); }
  int32_t Stored(const char16_t* url) const {
    int32_t value = 0;
    Core().GetPropertyInt(url, &value);
    return value;
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
};

TEST_F(UiStatsTest, AFlushWithNothingCountedStillBracketsTheUpdate) {
  FlushUiStats(Core());
  EXPECT_EQ(Journal(), "BeginPropertyUpdate(-1) -> 0\nEndPropertyUpdate() -> 0\n");
}

TEST_F(UiStatsTest, CountsAreAddedToTheStoredTotalsInsideOneUpdate) {
  ASSERT_EQ(Core().SetPropertyInt(kGuiOpened, 5), ERROR_SUCCESS);
  ClearJournal();
  IncrementUiCounter(UiCounter::kGuiOpened);
  IncrementUiCounter(UiCounter::kGuiOpened);
  // Index 8 is the help counter, as the stored total checked below shows.
  EXPECT_TRUE(IncrementUiCounterAt(8));
  FlushUiStats(Core());
  // The stored 5 plus the two events counted.
  EXPECT_EQ(Stored(kGuiOpened), 7);
  EXPECT_EQ(Stored(kHelpOpened), 1);
  EXPECT_EQ(PendingUiCount(UiCounter::kGuiOpened), 0u);
  const std::string journal = Journal();
  EXPECT_EQ(journal.find("BeginPropertyUpdate(-1)"), 0u) << journal;
  // If the write were missing, find would return npos, the largest value, and the comparison would
  // fail as well.
  EXPECT_LT(journal.find("SetPropertyInt(zemrocfg://zemro5/UiStats/HelpOpened, 1)"),
            journal.find("EndPropertyUpdate()"))
      << journal;
}

TEST_F(UiStatsTest, OnlyIndexesOfTheTableAreCounted) {
  // 9 is the first index past the table. 0x100000000 would turn into 0 if it were cut to 32 bits,
  // so the range must be checked at full width.
  for (const uint64_t index : {9ull, 0xFFFFFFFFull, 0x100000000ull}) {
    EXPECT_FALSE(IncrementUiCounterAt(index)) << index;
  }
  FlushUiStats(Core());
  EXPECT_EQ(Journal().find("SetPropertyInt"), std::string::npos) << Journal();
}

TEST_F(UiStatsTest, ATotalThatCannotBeReadIsWrittenAsTheCount) {
  ASSERT_EQ(Core().SetPropertyInt(kGuiOpened, 40), ERROR_SUCCESS);
  IncrementUiCounter(UiCounter::kGuiOpened);
  // The read of the stored 40 fails, so the flush writes the bare count 1 and not 41.
  InjectFailure("GetPropertyInt", 5);
  FlushUiStats(Core());
  EXPECT_EQ(Stored(kGuiOpened), 1);
}

TEST_F(UiStatsTest, ACountWhoseWriteFailedIsWrittenAtTheNextFlush) {
  ASSERT_EQ(Core().SetPropertyInt(kGuiOpened, 10), ERROR_SUCCESS);
  IncrementUiCounter(UiCounter::kGuiOpened);
  IncrementUiCounter(UiCounter::kGuiOpened);
  InjectFailure("SetPropertyInt", 5);
  FlushUiStats(Core());
  EXPECT_EQ(Stored(kGuiOpened), 10);
  // The failed write leaves the stored 10 alone and the count of 2 pending, so the next flush
  // arrives at 12 with nothing lost or added twice.
  EXPECT_EQ(PendingUiCount(UiCounter::kGuiOpened), 2u);
  FlushUiStats(Core());
  EXPECT_EQ(Stored(kGuiOpened), 12);
}

TEST_F(UiStatsTest, AnEventCountedDuringTheFlushWaitsForTheNextOne) {
  ASSERT_EQ(Core().SetPropertyInt(kGuiOpened, 0), ERROR_SUCCESS);
  IncrementUiCounter(UiCounter::kGuiOpened);
  // This core adds a second event while the flush reads the total. Only the event counted before
  // is written, and the later one must survive the clearing of the count.
  CountingWhileReading core(Core());
  FlushUiStats(core);
  EXPECT_EQ(Stored(kGuiOpened), 1);
  EXPECT_EQ(PendingUiCount(UiCounter::kGuiOpened), 1u) << "the event counted meanwhile is kept";
  FlushUiStats(Core());
  EXPECT_EQ(Stored(kGuiOpened), 2);
}

}  // namespace
