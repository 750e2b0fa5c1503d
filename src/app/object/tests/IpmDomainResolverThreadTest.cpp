/*
 * Runs the resolver thread against a scripted DNS table and a manual clock, and judges it by the
 * application's base URL and by the queries the table recorded. A test scripts its answers, starts
 * the thread, waits for a pass to finish and then moves the clock to set off the next one. A pass
 * that falls back takes two queries, so the expected totals grow as 2, 4, 6. The thread ends by
 * itself once the primary has an accepted address, and Stop ends one that is still waiting.
 */
#include "app/object/IpmDomainResolverThread.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppIpmRequestSource.h"
#include "app/object/IpmDomainResolver.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "net/WinDns.h"
#include "suite/settings/Settings.h"
#include "win32/Waits.h"

namespace {

constexpr const char16_t* kPrimary = u"https://primary.example/api/";
constexpr const char16_t* kFallback = u"https://fallback.example/program/api/";

TEST(IpmDomainAddresses, OnlyLoopbackAndTwoPrivateRangesAreRefused) {
  struct Row {
    BYTE first;
    BYTE second;
    bool accepted;
  };
  const Row rows[] = {{127, 0, false}, {172, 16, false}, {172, 31, false}, {192, 168, false}, {10, 0, true},
                      {172, 15, true}, {172, 32, true},  {192, 167, true}, {8, 8, true},      {126, 255, true}};
  for (const Row& row : rows) {
    const DWORD address = row.first | (static_cast<DWORD>(row.second) << 8) | (1u << 24);
    EXPECT_EQ(IsAcceptedIpmAddress(address), row.accepted) << int{row.first} << "." << int{row.second};
  }
}

class ResolverTest : public apptest::Zm5_AppFixture {
 protected:
  ResolverTest() {
    // Members are built before this body runs, so the thread object already exists here; the
    // addresses still count because a test starts the thread afterwards.
    kdw::settings::SetProperty(2, u"Common", u"IPMv2Domain", kPrimary);
    kdw::settings::SetProperty(2, u"Common", u"IPMv2DomainFallback", kFallback);
  }

  // Until the resolver asked `queries` times in all and sleeps again.
  void WaitForPass(size_t queries) {
    // The query count alone could be reached before the pass has stored its result, and a waiter
    // alone could belong to the sleep before it.
    while (dns_.Queries().size() < queries || clock_.WaiterCount() == 0) {
      std::this_thread::yield();
    }
  }
  void EndWithAPublicPrimary() {
    // The answer has to change before the clock moves, or the woken pass could still read the old
    // one.
    dns_.SetAddresses(u"primary.example", {"1.2.3.4"});
    clock_.Advance(kIpmRecheckMs);
    EXPECT_EQ(WaitForSingleObject(resolver_.Handle(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kPrimary);
  }

  // Declared before the resolver, so it is destroyed after it.
  net::ScopedResolverTable dns_;
  // Over the address the application's requests are built with.
  IpmDomainResolverThread resolver_{app_->IpmRequests().BaseUrl()};
};

TEST_F(ResolverTest, APrimaryInTenSlashEightIsTakenAndTheThreadEnds) {
  dns_.SetAddresses(u"primary.example", {"10.0.0.5"});
  resolver_.Start();
  ASSERT_EQ(WaitForSingleObject(resolver_.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kPrimary);
  const std::vector<net::DnsQueryRecord> queries = dns_.Queries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].name, u"primary.example");
  EXPECT_EQ(queries[0].type, DNS_TYPE_A);
  EXPECT_EQ(queries[0].options, 0x60u);
}

TEST_F(ResolverTest, APrivatePrimaryLeavesTheFallbackCheckedAfterHalfAMinuteThenEveryHalfHour) {
  dns_.SetAddresses(u"primary.example", {"192.168.1.1"});
  dns_.SetAddresses(u"fallback.example", {"8.8.8.8"});
  resolver_.Start();
  WaitForPass(2);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kFallback);

  // One millisecond short of the interval the thread must still sleep, so the count stays at 2
  // until the next millisecond passes.
  clock_.Advance(kIpmFirstRecheckMs - 1);
  clock_.WaitForWaiters(1);
  EXPECT_EQ(dns_.Queries().size(), 2u);
  clock_.Advance(1);
  WaitForPass(4);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kFallback);

  clock_.Advance(kIpmRecheckMs - 1);
  clock_.WaitForWaiters(1);
  EXPECT_EQ(dns_.Queries().size(), 4u);
  clock_.Advance(1);
  WaitForPass(6);
  EndWithAPublicPrimary();
}

TEST_F(ResolverTest, WithoutAnyAnswerTheFallbackServesAndTheResolverKeepsTrying) {
  resolver_.Start();
  EXPECT_NE(app_->IpmRequests().GetIpmBaseUrl(), u"") << "the configured address serves until the first answer";
  WaitForPass(2);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kFallback);
  clock_.Advance(kIpmFirstRecheckMs);
  WaitForPass(4);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kFallback);
  EndWithAPublicPrimary();
}

TEST_F(ResolverTest, ExitEndsAResolverWaitingToAskAgain) {
  resolver_.Start();
  WaitForPass(2);
  // The manual clock never moves: the stop's wait returns only because the thread ended.
  resolver_.Stop(kResolverStopMs);
  EXPECT_EQ(resolver_.Handle(), nullptr);
  EXPECT_EQ(dns_.Queries().size(), 2u);
}

TEST_F(ResolverTest, ItsThreadWantsItsObject) { EXPECT_EQ(IpmDomainResolverThread::Run(nullptr), 87u); }

}  // namespace
