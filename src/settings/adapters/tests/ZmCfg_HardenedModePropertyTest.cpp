/*
 * Checks that a stored text of hashes separated by semicolons becomes rows on load, and that the
 * rows left after an edit go out one by one on save. The tests store a text, call Load or Save,
 * then compare the cells, the journal of engine calls and the changes the task library recorded.
 * Queued failures stand in for a buffer that is too small, so its growth shows in the sizes the
 * journal holds.
 */
#include "settings/adapters/ZmCfg_HardenedModeProperty.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "crt/ErrorCodes.h"
#include "suite/task/ExcludedHashes.h"

namespace {

using adaptertest::AdapterTest;
using Cells = ZmCfg_ListView::Cells;

constexpr char16_t kPath[] = u"exclusions/Global/ExcludeHashes";

class HardenedModePropertyTest : public AdapterTest {
 protected:
  // The record is reached through free functions and not through the fixture, so changes from an
  // earlier test could otherwise turn up in this one's comparison.
  HardenedModePropertyTest() { suite::task::ClearRecordedExcludedHashChanges(); }

  size_t Reads(DWORD size) const {
    // The text stops after the size, so it matches by prefix; the sizes asked for here are not
    // prefixes of one another.
    const std::string call = "GetPropertyString(zemrocfg://exclusions/Global/ExcludeHashes, " + std::to_string(size);
    size_t count = 0;
    for (size_t at = Journal().find(call); at != std::string::npos; at = Journal().find(call, at + 1)) {
      ++count;
    }
    return count;
  }

  ZmCfg_HardenedModeProperty list_{nullptr, *app_};
};

TEST_F(HardenedModePropertyTest, EntriesBecomeTheirHashesWithQuotesKeepingASemicolonAfterTheMark) {
  struct Case {
    std::u16string stored;
    Cells rows;
  };
  const Case cases[] = {
      {u"AB12;CD34<data;EF56", {u"AB12", u"CD34", u"EF56"}},
      {u"\"AB12<x;y\";CD34", {u"AB12", u"CD34"}},
      {u";;AB12;;", {u"AB12"}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    SetText(kPath, c.stored);
    ZmCfg_HardenedModeProperty list(nullptr, *app_);
    EXPECT_EQ(list.Load(), 0u);
    EXPECT_EQ(list.GetCells(), c.rows) << std::string(c.stored.begin(), c.stored.end());
  }
}

TEST_F(HardenedModePropertyTest, ABufferTooSmallIsDoubledUpToItsLargestSize) {
  SetText(kPath, u"AB12");
  // Seven refusals take the size from 1024 to 0x20000, doubling each time, and the eighth read
  // succeeds there.
  for (int i = 0; i < 7; ++i) {
    InjectFailure("GetPropertyString", ERROR_INSUFFICIENT_BUFFER);
  }
  EXPECT_EQ(list_.Load(), 0u);
  EXPECT_EQ(list_.GetCells(), Cells{u"AB12"});
  for (DWORD size = 1024; size <= 0x20000; size *= 2) {
    EXPECT_EQ(Reads(size), 1u) << size;
  }
}

TEST_F(HardenedModePropertyTest, ATextBeyondTheLargestBufferAnswersTheLastReadsStatus) {
  SetText(kPath, u"AB12");
  // Eight reads reach 0x20000; the ninth failure would meet a read of 0x40000, which must not
  // come.
  for (int i = 0; i < 9; ++i) {
    InjectFailure("GetPropertyString", ERROR_INSUFFICIENT_BUFFER);
  }
  EXPECT_EQ(list_.Load(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(Reads(0x20000), 1u);
  EXPECT_EQ(Reads(0x40000), 0u);
}

TEST_F(HardenedModePropertyTest, SaveHandsEachRemainingRowOnceToTheTaskLibrary) {
  SetText(kPath, u"AB12;CD34;EF56");
  ASSERT_EQ(list_.Load(), 0u);
  list_.GetCells().erase(list_.GetCells().begin() + 1);
  EXPECT_EQ(list_.Save(), 0u);
  const std::u16string url = u"zemrocfg://exclusions/Global/ExcludeHashes";
  EXPECT_EQ(suite::task::RecordedExcludedHashChanges(),
            (std::vector<std::u16string>{url + u", AB12, 0, 0", url + u", EF56, 0, 0"}));
}

}  // namespace
