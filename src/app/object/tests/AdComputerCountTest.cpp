/*
 * Checks the count of directory computers against a scripted directory: when it is due, what it
 * asks for, where it stops and how a failure comes back. The later tests add a simulated engine
 * whose settings keep the count and its time. They run on a manual clock that they do not advance,
 * so a stored time can be compared exactly with the present one. The scheduling tests wait for the
 * stored time to appear before they read the count.
 */
#include "app/object/AdComputerCount.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "adsi/Adsi.h"
#include "adsi/ScriptedDirectory.h"
#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"

namespace {

// The names repeat after ten rows, so rows 0 and 10 are both CN=PC0. Sixty rows thus carry ten
// different names, and a count of 50 from them shows that rows are counted, not distinct names.
adsi::DirectoryScript ComputerRows(size_t count) {
  adsi::DirectoryScript script;
  for (size_t index = 0; index < count; ++index) {
    script.rows.push_back({u"CN=PC" + std::u16string(1, static_cast<char16_t>(u'0' + index % 10)) + u",DC=corp"});
  }
  return script;
}

TEST(AdComputerCount, IsDueOnlyThirtyDaysAfterTheLastCount) {
  const int64_t now = 1735689600;
  EXPECT_TRUE(IsAdComputerCountDue(0, now));
  EXPECT_FALSE(IsAdComputerCountDue(static_cast<uint32_t>(now - 100), now));
  // The limit itself is not yet due; one second more is.
  EXPECT_FALSE(IsAdComputerCountDue(static_cast<uint32_t>(now - kAdCountIntervalSeconds), now));
  EXPECT_TRUE(IsAdComputerCountDue(static_cast<uint32_t>(now - kAdCountIntervalSeconds - 1), now));
  // The sum wraps as a 32-bit number: a last time near its end counts as long ago.
  EXPECT_TRUE(IsAdComputerCountDue(0xFFFFFFF0u, now));
}

TEST(AdComputerCount, WithoutTheDirectoryLibraryTheCountFails) {
  // The start value 7 shows that a failed count also clears its output. No scripted directory is
  // made here, which is what makes the library missing.
  DWORD count = 7;
  EXPECT_EQ(CountAdComputers(count), E_FAIL);
  EXPECT_EQ(count, 0u);
}

TEST(AdComputerCount, ASmallDomainIsCountedWhole) {
  adsi::ScriptedDirectory directory(ComputerRows(3));
  DWORD count = 0;
  EXPECT_EQ(CountAdComputers(count), S_OK);
  EXPECT_EQ(count, 3u);
  const adsi::DirectoryUse use = directory.Use();
  EXPECT_EQ(use.openedPath, u"GC:");
  EXPECT_EQ(use.authentication, ADS_SECURE_AUTHENTICATION);
  EXPECT_EQ(use.filter, u"(&(objectclass=computer))");
  EXPECT_EQ(use.attributes, std::vector<std::u16string>{u"distinguishedName"});
  EXPECT_EQ(use.preferences, (std::vector<std::pair<int, DWORD>>{{ADS_SEARCHPREF_PAGESIZE, 500},
                                                                 {ADS_SEARCHPREF_PAGED_TIME_LIMIT, 600}}));
  // Zero live objects and zero open searches mean that the count released what it had opened.
  EXPECT_EQ(use.liveObjects, 0);
  EXPECT_EQ(use.openSearches, 0);
}

TEST(AdComputerCount, TheCountStopsAtFifty) {
  adsi::ScriptedDirectory directory(ComputerRows(60));
  DWORD count = 0;
  EXPECT_EQ(CountAdComputers(count), S_OK);
  EXPECT_EQ(count, 50u);
  // The rows read are checked as well as the result: the count must stop reading at 50, not read
  // all 60 and cut the number down.
  EXPECT_EQ(directory.Use().rowsRead, 50u);
}

TEST(AdComputerCount, OnlyDistinguishedNamesCount) {
  adsi::DirectoryScript script = ComputerRows(4);
  // One row of four gets another column type; it has to be passed over without ending the count,
  // which leaves 3.
  script.rows[1].columnType = ADSTYPE_CASE_EXACT_STRING;
  adsi::ScriptedDirectory directory(script);
  DWORD count = 0;
  EXPECT_EQ(CountAdComputers(count), S_OK);
  EXPECT_EQ(count, 3u);
}

TEST(AdComputerCount, EachFailureAnswersItsStatus) {
  // Each case spoils a working script of five rows in one place and names the status that must
  // come back unchanged.
  struct Row {
    const char* name;
    void (*script)(adsi::DirectoryScript&);
    HRESULT status;
  };
  const Row rows[] = {
      {"the catalogue does not open", [](adsi::DirectoryScript& s) { s.openStatus = E_ACCESSDENIED; }, E_ACCESSDENIED},
      {"the catalogue has no child", [](adsi::DirectoryScript& s) { s.children = 0; }, E_FAIL},
      {"the path-name object refuses", [](adsi::DirectoryScript& s) { s.pathnameStatus = E_NOTIMPL; }, E_NOTIMPL},
      {"a row fails",
       [](adsi::DirectoryScript& s) {
         // The failure lies inside the five rows, so it strikes after the count has begun, and the
         // rows already counted must not turn it into a success.
         s.failingRow = 2;
         s.rowFailure = E_OUTOFMEMORY;
       },
       E_OUTOFMEMORY},
  };
  for (const Row& row : rows) {
    adsi::DirectoryScript script = ComputerRows(5);
    row.script(script);
    adsi::ScriptedDirectory directory(script);
    DWORD count = 0;
    EXPECT_EQ(CountAdComputers(count), row.status) << row.name;
    // The early exits have to release their objects just as the full run does.
    EXPECT_EQ(directory.Use().liveObjects, 0) << row.name;
  }
}

class AdComputerCountStoreTest : public apptest::SimulatedEngineTest {
 protected:
  AdComputerCountStoreTest() {
    // The library is installed first so that loading the interfaces can find it. The load is
    // checked with EXPECT because a fatal assertion cannot be used in a constructor.
    Install(ZM_DATA_LIBRARY);
    EXPECT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
  }

  // The order of these members matters: the scoped clock refers to the manual one, and the engine,
  // declared last, is destroyed while both still exist.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Zm5_EngineInterfaces engine_;
};

TEST_F(AdComputerCountStoreTest, ACompleteCountIsStoredWithItsTime) {
  adsi::ScriptedDirectory directory(ComputerRows(3));
  // Called directly on the test's own thread, so the stored values can be read as soon as it
  // returns.
  EXPECT_EQ(EnumerateAdComputersThread(engine_.core()), 0u);
  int32_t count = 0;
  int32_t time = 0;
  ASSERT_EQ(engine_.core()->GetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInAD", &count), 0u);
  ASSERT_EQ(engine_.core()->GetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime", &time), 0u);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(time, static_cast<int32_t>(_time64(nullptr)));
}

TEST_F(AdComputerCountStoreTest, AFailedCountStoresNothing) {
  EXPECT_EQ(EnumerateAdComputersThread(engine_.core()), static_cast<DWORD>(E_FAIL));
  // Without a scripted directory the count fails, and a journal with no SetPropertyInt at all
  // shows that neither the count nor its time was written.
  EXPECT_EQ(Journal().find("SetPropertyInt"), std::string::npos) << Journal();
}

// The count as the schedule left it, once the count has stored its time.
int32_t WaitForStoredCount(IZemroCore& core) {
  int32_t time = 0;
  // Waits without a limit until the time is there and not 0, so a test must set it to 0 before it
  // schedules; an older time would end the wait at once.
  while (core.GetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime", &time) != 0 || time == 0) {
    std::this_thread::yield();
  }
  EXPECT_EQ(time, static_cast<int32_t>(_time64(nullptr)));
  // Read only after the time has appeared, which relies on the count being stored before its time.
  // The -1 shows up if nothing is read.
  int32_t count = -1;
  EXPECT_EQ(core.GetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInAD", &count), 0u);
  return count;
}

TEST_F(AdComputerCountStoreTest, ANeverMadeCountIsScheduledAndAWholeSmallDomainIsStored) {
  adsi::ScriptedDirectory directory(ComputerRows(2));
  IZemroCore& core = *engine_.core();
  // A last time of 0 stands for a count never made, which is due at once.
  core.SetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime", 0);
  ScheduleAdComputerCount(core);
  EXPECT_EQ(WaitForStoredCount(core), 2);
  EXPECT_EQ(directory.Use().opens, 1);
}

TEST_F(AdComputerCountStoreTest, ACountWithinThirtyDaysSchedulesNothing) {
  adsi::ScriptedDirectory directory(ComputerRows(2));
  IZemroCore& core = *engine_.core();
  const auto now = static_cast<int32_t>(_time64(nullptr));
  // Exactly one interval ago is the latest moment at which a count is still not due.
  core.SetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime",
                      now - static_cast<int32_t>(kAdCountIntervalSeconds));
  ScheduleAdComputerCount(core);
  // A count made now shows whether the one before had started too.
  core.SetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime", 0);
  // The -1 makes sure that the 2 awaited below comes from a count made in this test.
  core.SetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInAD", -1);
  ScheduleAdComputerCount(core);
  EXPECT_EQ(WaitForStoredCount(core), 2);
  // Two schedules but a single opening of the directory: the first one started nothing.
  EXPECT_EQ(directory.Use().opens, 1);
}

}  // namespace
