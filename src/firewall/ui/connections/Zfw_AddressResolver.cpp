/*
 * Looks names up on a single worker thread and posts each answer to a window. Request starts the
 * worker if needed and queues the address; the worker loops through Take, Resolve and Deliver
 * until the resolver ends. The cache has its own lock, apart from the one for the queue and the
 * two flags, and no method holds both at once, so there is no lock order to keep.
 */
#include "firewall/ui/connections/Zfw_AddressResolver.h"

#include <deque>
#include <map>
#include <utility>

#include "app/base/texts/NetworkTexts.h"
#include "crt/Lock.h"
#include "crt/TimeZone.h"
#include "firewall/IpAddress.h"
#include "suite/util/CZemroUtil.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Thread.h"

namespace {

constexpr size_t kMostWaitingRequests = 2000;
// 200 hours, a little over eight days.
constexpr int64_t kNameTimeToLiveSeconds = 720'000;

struct CachedName {
  std::u16string name;
  int64_t storedAt = 0;
};

}  // namespace

struct AddressResolverState {
  AddressResolverState(HWND window, ReverseLookup lookup) : window(window), lookup(std::move(lookup)) {}

  bool LookupCached(const ip::addr& address, std::u16string& name) {
    crt::MutexLock hold(cacheLock);
    const auto found = cache.find(address);
    if (found == cache.end()) {
      return false;
    }
    if (_time64(nullptr) - found->second.storedAt > kNameTimeToLiveSeconds) {
      cache.erase(found);
      return false;
    }
    name = found->second.name;
    return true;
  }

  std::u16string Resolve(const ip::addr& address) {
    std::u16string name;
    if (!LookupCached(address, name)) {
      // The lookup runs with no lock held, because it can take long and the user-interface thread
      // needs both locks for its own calls.
      name = lookup(address);
    }
    crt::MutexLock hold(cacheLock);
    // An answer from the cache is stored again with the present time, so each request served
    // renews the name's lifetime.
    cache[address] = {name, _time64(nullptr)};
    return name;
  }

  // The next request; false once the resolver ended, whatever still waits.
  bool Take(Zfw_ResolveRequest& request) {
    crt::MutexLock hold(queueLock);
    // The condition is tested under the lock before and after waiting, so a request queued while
    // the worker was busy is not missed.
    queueChanged.Wait(queueLock, [this]() ZM_REQUIRES(queueLock) { return ended || !queue.empty(); });
    if (ended) {
      return false;
    }
    request = std::move(queue.front());
    queue.pop_front();
    return true;
  }

  // Under the queue's lock, so the resolver cannot end between the test and the post.
  void Deliver(Zfw_ResolveRequest result) {
    crt::MutexLock hold(queueLock);
    if (ended) {
      return;
    }
    auto* record = new Zfw_ResolveRequest(std::move(result));
    // A successful post hands the record to the window; after a failed one nobody else would free
    // it.
    if (!PostMessageW(window, WM_APP, kResolvedNameNotification, reinterpret_cast<LPARAM>(record))) {
      delete record;
    }
  }

  static DWORD Work(LPVOID parameter) {
    // The worker's own share of the state, handed over by StartWorker.
    const std::unique_ptr<std::shared_ptr<AddressResolverState>> hold(
        static_cast<std::shared_ptr<AddressResolverState>*>(parameter));
    AddressResolverState& state = **hold;
    for (Zfw_ResolveRequest request; state.Take(request);) {
      request.name = state.Resolve(request.address);
      state.Deliver(std::move(request));
    }
    return 0;
  }

  // The window and the lookup are set once and never change, so the worker reads them without a
  // lock.
  const HWND window;
  const ReverseLookup lookup;
  crt::Mutex cacheLock;
  std::map<ip::addr, CachedName, IpAddressLess> cache ZM_GUARDED_BY(cacheLock);
  crt::Mutex queueLock;
  crt::ConditionVariable queueChanged;
  std::deque<Zfw_ResolveRequest> queue ZM_GUARDED_BY(queueLock);
  bool workerStarted ZM_GUARDED_BY(queueLock) = false;
  bool ended ZM_GUARDED_BY(queueLock) = false;
};

Zfw_AddressResolver::Zfw_AddressResolver(HWND window, ReverseLookup lookup)
    : state_(std::make_shared<AddressResolverState>(window, std::move(lookup))) {}

// Does not wait for the worker: a lookup in progress runs to its end, and Deliver then drops the
// result.
Zfw_AddressResolver::~Zfw_AddressResolver() {
  {
    crt::MutexLock hold(state_->queueLock);
    state_->ended = true;
    state_->queue.clear();
  }
  state_->queueChanged.NotifyAll();
}

bool Zfw_AddressResolver::Request(const ip::addr& address, int32_t endpoint, const ZfwConnectionKey& key) {
  StartWorker();
  {
    crt::MutexLock hold(state_->queueLock);
    // With 2000 waiting one more is still taken, so the queue holds at most 2001.
    if (state_->queue.size() > kMostWaitingRequests) {
      return false;
    }
    state_->queue.push_back({address, {}, endpoint, key});
  }
  state_->queueChanged.NotifyOne();
  return true;
}

bool Zfw_AddressResolver::LookupCached(const ip::addr& address, std::u16string& name) {
  return state_->LookupCached(address, name);
}

void Zfw_AddressResolver::StartWorker() {
  crt::MutexLock hold(state_->queueLock);
  if (state_->workerStarted) {
    return;
  }
  auto share = std::make_unique<std::shared_ptr<AddressResolverState>>(state_);
  // The lock is still held, so the new thread waits in its first Take until this method has
  // returned.
  HANDLE thread = CreateThread(nullptr, 0, &AddressResolverState::Work, share.get(), 0, nullptr);
  if (thread == nullptr) {
    return;
  }
  // The running thread now owns the share and deletes it; on the failure path above, the share is
  // freed here instead.
  share.release();
  CloseHandle(thread);
  state_->workerStarted = true;
}

std::unique_ptr<Zfw_AddressResolver> CreateAddressResolver(HWND window) {
  return std::make_unique<Zfw_AddressResolver>(window, [](const ip::addr& address) {
    CZemroUtil util;
    std::u16string name;
    ResolveHostName(util, address, name);
    return name;
  });
}
