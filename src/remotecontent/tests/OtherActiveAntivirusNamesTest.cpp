// The other active anti-virus products' names: which products are listed, and when Security Center is asked
// again, on the manual clock.

#include "remotecontent/requests/OtherActiveAntivirusNames.h"

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "com/Wbem.h"
#include "crt/Clock.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace {

constexpr uint64_t kDayMs = 86'400'000;
// Bits 12-15 equal 1: protection on; 0: off.
constexpr int kOn = 0x41000;
// The state sits in the second hex digit from the left: 0x41000 >> 12 is 0x41, whose low four bits
// are 1, and 0x40000 >> 12 is 0x40, whose low four bits are 0.
constexpr int kOff = 0x40000;

// Every test starts at the manual clock's start, so whatever an earlier test stored is not later than now
// and the first refresh of each test is due.
class OtherActiveAntivirusNamesTest : public testing::Test {
 protected:
  // The log of WMI calls outlives a single test, so it is emptied here for Queries() to count from
  // zero.
  OtherActiveAntivirusNamesTest() { com::ClearWmiCalls(); }

  // The name is pasted into the JSON unescaped, so it must hold no quote or backslash.
  static std::string Product(const std::string& name, int state) {
    return R"({"displayName": ")" + name +
           R"(", "instanceGuid": "{11111111-2222-3333-4444-555555555555}", "productState": )" + std::to_string(state) +
           "}";
  }
  // Replaces the whole machine file. Both namespaces are present even when `second` is empty, so a
  // test with one product still gets a query that succeeds.
  static void WriteMachine(const std::string& first, const std::string& second = "") {
    std::ofstream(machine::PrefixRoot() / com::kWmiMachineFile, std::ios::binary)
        << R"({"namespaces": {"root\\SecurityCenter": {"AntiVirusProduct": [)" << first
        << R"(]}, "root\\SecurityCenter2": {"AntiVirusProduct": [)" << second << "]}}}";
  }
  // Counts refreshes by their connection to the first namespace. The comparison is on the whole
  // text, so a connection to SecurityCenter2 adds nothing.
  static long Queries() {
    const auto calls = com::WmiCalls();
    return std::count(calls.begin(), calls.end(), u"ConnectServer \\\\.\\root\\SecurityCenter");
  }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  // Holds a reference to clock_, so it has to be declared after it.
  crt::ScopedClock scopedClock_{clock_};
};

// B stays although an omitted product stands before it, and C goes because its protection is off.
TEST_F(OtherActiveAntivirusNamesTest, ActiveProductsButTheProgramsOwnAreListedInOrder) {
  WriteMachine(Product("A", kOn) + "," + Product("zemro! Antivirus", kOn) + "," + Product("B", kOn) + "," +
               Product("C", kOff));
  GetOtherActiveAntivirusNames();
  EXPECT_EQ(OtherActiveAntivirusNames(), u"A,B");
}

// The name here differs from the omitted one only in the case of two letters. One entry per
// namespace also shows that equal names are not merged.
TEST_F(OtherActiveAntivirusNamesTest, OnlyTheExactOwnNameIsLeftOutAndBothNamespacesCount) {
  WriteMachine(Product("Zemro! antivirus", kOn), Product("Zemro! antivirus", kOn));
  GetOtherActiveAntivirusNames();
  EXPECT_EQ(OtherActiveAntivirusNames(), u"Zemro! antivirus,Zemro! antivirus");
}

// With the first refresh at 0 ms, requests at 1,000 and 86,400,000 ms reuse the text, and the one
// at 86,401,000 ms asks again.
TEST_F(OtherActiveAntivirusNamesTest, SecurityCenterIsAskedAtMostOnceADayUnlessTheClockWentBack) {
  WriteMachine(Product("A", kOn));
  GetOtherActiveAntivirusNames();
  ASSERT_EQ(Queries(), 1);
  GetOtherActiveAntivirusNames();
  EXPECT_EQ(Queries(), 2) << "a second request in the very second of the refresh asks again";

  clock_.Advance(1000);
  // The machine changes now, but "B" shows up only after the next refresh, which is how the test
  // tells the stored text from a fresh one.
  WriteMachine(Product("B", kOn));
  GetOtherActiveAntivirusNames();
  clock_.Advance(kDayMs - 1000);
  GetOtherActiveAntivirusNames();
  EXPECT_EQ(Queries(), 2) << "within a day";
  EXPECT_EQ(OtherActiveAntivirusNames(), u"A");

  clock_.Advance(1000);
  GetOtherActiveAntivirusNames();
  EXPECT_EQ(Queries(), 3) << "a day and a second later";
  EXPECT_EQ(OtherActiveAntivirusNames(), u"B");

  // File times count 100 ns units, so 10,000,000 make a second and 3,600 times that an hour. The
  // clock then stands before the last refresh, which makes a new one due at once.
  clock_.SetSystemFileTime(clock_.SystemFileTime() - 10'000'000ULL * 3600);
  GetOtherActiveAntivirusNames();
  EXPECT_EQ(Queries(), 4) << "the clock went back an hour";
}

TEST_F(OtherActiveAntivirusNamesTest, AFailedQueryKeepsTheTextAndAnEmptyAnswerClearsIt) {
  WriteMachine(Product("A", kOn));
  GetOtherActiveAntivirusNames();
  ASSERT_EQ(OtherActiveAntivirusNames(), u"A");

  // Two days pass before each request, so a refresh is due both times, whether or not the failed
  // one counts as a refresh.
  clock_.Advance(2 * kDayMs);
  std::ofstream(machine::PrefixRoot() / com::kWmiMachineFile, std::ios::binary) << R"({"namespaces": {}})";
  GetOtherActiveAntivirusNames();
  EXPECT_EQ(OtherActiveAntivirusNames(), u"A");

  clock_.Advance(2 * kDayMs);
  // Here the query succeeds but finds no active product, which is an answer and replaces "A"; the
  // file without namespaces above gave none.
  WriteMachine(Product("C", kOff));
  GetOtherActiveAntivirusNames();
  EXPECT_EQ(OtherActiveAntivirusNames(), u"");
}

}  // namespace
