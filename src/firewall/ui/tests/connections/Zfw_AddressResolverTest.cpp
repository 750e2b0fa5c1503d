// The address resolver against a lookup the tests hold: one lookup per address, the cache's time to live on the
// manual clock, the bounded queue, and no result after the resolver ended.

#include "firewall/ui/connections/Zfw_AddressResolver.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "firewall/IpAddressParsing.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

// Drives a resolver whose lookup function the tests can hold, so that requests pile up or the
// resolver ends at a known moment. A request goes to the resolver's worker, which calls the lookup
// and posts the result to the fixture's window, where the tests take it from the message queue.
// Cache ages come from the manual clock, so no test waits for real time. A shared token captured
// by the lookup function shows when the worker has let go of it.
ip::addr Address(const char16_t* text) {
  ip::addr address;
  EXPECT_TRUE(ParseIpAddress(text, address));
  return address;
}

// A reverse lookup that counts its calls per address and, while held, waits before answering.
class HeldLookup {
 public:
  // The returned function keeps a copy of `alive`, so a weak pointer to the token expires once the
  // fixture's own copy and the function with its copies are gone. It also keeps a plain pointer to
  // this object.
  ReverseLookup Function(std::shared_ptr<int> alive) {
    return [this, alive = std::move(alive)](const ip::addr& address) {
      std::unique_lock hold(mutex_);
      ++calls_[address.bytes[3]];
      ++waiting_;
      changed_.notify_all();
      changed_.wait(hold, [this] { return !held_; });
      --waiting_;
      // The answer is built from the last address byte: 1 gives "host1", which works for one
      // digit. 99 stands for a failed lookup and answers with the numeric text.
      return address.bytes[3] == 99 ? std::u16string(u"10.0.0.99")
                                    : u"host" + std::u16string(1, u'0' + address.bytes[3]);
    };
  }
  void Hold() { Set(true); }
  void Let() { Set(false); }
  // Once this returns, a worker is inside the lookup, so its request no longer counts among those
  // still queued.
  void WaitUntilWaiting() {
    std::unique_lock hold(mutex_);
    changed_.wait(hold, [this] { return waiting_ > 0; });
  }
  int Calls(uint8_t last) {
    std::lock_guard hold(mutex_);
    return calls_[last];
  }

 private:
  void Set(bool held) {
    std::lock_guard hold(mutex_);
    held_ = held;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<uint8_t, int> calls_;
  int waiting_ = 0;
  bool held_ = false;
};

class Zfw_AddressResolverTest : public ::testing::Test {
 protected:
  Zfw_AddressResolverTest() {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ZfwResolverTestList";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, u"ZfwResolverTestList", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    resolver_ = std::make_unique<Zfw_AddressResolver>(window_, lookup_.Function(alive_));
  }
  ~Zfw_AddressResolverTest() override {
    resolver_.reset();
    lookup_.Let();
    DestroyWindow(window_);
  }

  // Waits for the next result and takes it over.
  std::unique_ptr<Zfw_ResolveRequest> NextResult() {
    // GetMessageW blocks until something arrives, so a missing result hangs the test instead of
    // failing it. Other messages for the window are dropped undispatched.
    MSG message;
    while (GetMessageW(&message, window_, 0, 0) > 0) {
      if (message.message == WM_APP && message.wParam == kResolvedNameNotification) {
        // The posted message carries ownership of the request in lParam; whoever takes the message
        // must delete it.
        return std::unique_ptr<Zfw_ResolveRequest>(reinterpret_cast<Zfw_ResolveRequest*>(message.lParam));
      }
    }
    return nullptr;
  }
  bool AnyResultWaiting() {
    MSG message;
    bool any = false;
    while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
      if (message.message == WM_APP) {
        delete reinterpret_cast<Zfw_ResolveRequest*>(message.lParam);
        any = true;
      }
    }
    return any;
  }
  // Ends the resolver and waits until its worker let go of the state (and with it the lookup).
  void EndResolverAndWaitForItsWorker() {
    const std::weak_ptr<int> watched = alive_;
    // The fixture's own token has to go first. While it is held the weak pointer cannot expire and
    // the loop below would not end.
    alive_.reset();
    resolver_.reset();
    while (!watched.expired()) {
      std::this_thread::yield();
    }
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  HeldLookup lookup_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  HWND window_ = nullptr;
  std::unique_ptr<Zfw_AddressResolver> resolver_;
};

TEST_F(Zfw_AddressResolverTest, TwoRequestsForOneAddressMakeOneLookupAndFillTheCache) {
  const ZfwConnectionKey key{1, 2, 3};
  std::u16string name;
  EXPECT_FALSE(resolver_->LookupCached(Address(u"10.0.0.1"), name));
  ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.1"), 1, key));
  ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.1"), 0, ZfwConnectionKey{9}));
  // Both results are taken before the count is checked, so the single call covers both requests.
  // Each result still carries its own endpoint and key.
  const std::unique_ptr<Zfw_ResolveRequest> first = NextResult();
  const std::unique_ptr<Zfw_ResolveRequest> second = NextResult();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->name, u"host1");
  EXPECT_EQ(first->endpoint, 1);
  EXPECT_EQ(first->connectionKey, key);
  EXPECT_EQ(second->name, u"host1");
  EXPECT_EQ(second->endpoint, 0);
  EXPECT_EQ(second->connectionKey, ZfwConnectionKey{9});
  EXPECT_EQ(lookup_.Calls(1), 1);
  EXPECT_TRUE(resolver_->LookupCached(Address(u"10.0.0.1"), name));
  EXPECT_EQ(name, u"host1");
}

TEST_F(Zfw_AddressResolverTest, ANameLivesForTwoHundredHoursThenIsLookedUpAgain) {
  ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.99"), 1, {}));
  ASSERT_TRUE(NextResult());
  std::u16string name;
  // 200 hours are 200 * 3600 * 1000 = 720,000,000 ms. An entry of exactly that age still counts;
  // one second later it is gone.
  clock_.Advance(720'000'000);
  EXPECT_TRUE(resolver_->LookupCached(Address(u"10.0.0.99"), name));
  EXPECT_EQ(name, u"10.0.0.99") << "a failed lookup's numeric text is cached";
  clock_.Advance(1000);
  EXPECT_FALSE(resolver_->LookupCached(Address(u"10.0.0.99"), name));
  EXPECT_FALSE(resolver_->LookupCached(Address(u"10.0.0.99"), name)) << "erased";
  ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.99"), 1, {}));
  ASSERT_TRUE(NextResult());
  EXPECT_EQ(lookup_.Calls(99), 2);
}

TEST_F(Zfw_AddressResolverTest, AtMostTwoThousandAndOneRequestsWait) {
  lookup_.Hold();
  ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.1"), 1, {}));
  lookup_.WaitUntilWaiting();
  // The first request is held inside the lookup, so these 2001 fill the queue. Repeats of one
  // address each take a place, and the next request is refused.
  for (int i = 0; i < 2001; ++i) {
    ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.2"), 1, {})) << i;
  }
  EXPECT_FALSE(resolver_->Request(Address(u"10.0.0.3"), 1, {}));
  lookup_.Let();
  for (int i = 0; i < 2002; ++i) {
    ASSERT_TRUE(NextResult()) << i;
  }
  EXPECT_EQ(lookup_.Calls(2), 1);
  EXPECT_EQ(lookup_.Calls(3), 0);
}

TEST_F(Zfw_AddressResolverTest, NoResultIsPostedAfterTheResolverEnded) {
  lookup_.Hold();
  ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.1"), 1, {}));
  ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.2"), 1, {}));
  lookup_.WaitUntilWaiting();
  const std::weak_ptr<int> watched = alive_;
  alive_.reset();
  // The resolver ends while its worker is still held in the lookup for 10.0.0.1. Letting the
  // lookup go afterwards makes that answer arrive too late to be posted.
  resolver_.reset();
  lookup_.Let();
  while (!watched.expired()) {
    std::this_thread::yield();
  }
  EXPECT_FALSE(AnyResultWaiting());
  EXPECT_EQ(lookup_.Calls(2), 0) << "what still waited is dropped";
}

TEST_F(Zfw_AddressResolverTest, AWorkerWaitingForRequestsEndsWithTheResolver) {
  ASSERT_TRUE(resolver_->Request(Address(u"10.0.0.1"), 1, {}));
  ASSERT_TRUE(NextResult());
  // Nothing is queued by now, so the worker must be woken by the resolver's end; otherwise the
  // wait for the token would spin forever.
  EndResolverAndWaitForItsWorker();
  EXPECT_FALSE(AnyResultWaiting());
}

TEST_F(Zfw_AddressResolverTest, AFamilyZeroAddressIsCachedUnderOneKey) {
  ASSERT_TRUE(resolver_->Request(ip::addr{}, 1, {}));
  ASSERT_TRUE(NextResult());
  ASSERT_TRUE(resolver_->Request(ip::addr{}, 1, {}));
  ASSERT_TRUE(NextResult());
  EXPECT_EQ(lookup_.Calls(0), 1);
}

TEST_F(Zfw_AddressResolverTest, TheProgramsResolverAsksTheSuitesReverseLookup) {
  suite::util::ResetUtil();
  suite::util::SetHostName(u"10.0.0.7", u"printer.lan");
  // The fixture's resolver shares this window but gets no request here, so both results come from
  // this one, in the order asked.
  const std::unique_ptr<Zfw_AddressResolver> resolver = CreateAddressResolver(window_);
  ASSERT_TRUE(resolver->Request(Address(u"10.0.0.7"), 1, {}));
  ASSERT_TRUE(resolver->Request(Address(u"10.0.0.8"), 1, {}));
  EXPECT_EQ(NextResult()->name, u"printer.lan");
  EXPECT_EQ(NextResult()->name, u"10.0.0.8") << "no name known: the numeric text";
  suite::util::ResetUtil();
}

}  // namespace
