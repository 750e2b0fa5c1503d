/*
 * Delivers process-creation events to sinks after a polling interval. RaiseProcessCreation queues
 * the name in each live Subscription, whose own thread waits until it is due and then calls the
 * sink. SubscribeProcessCreation and CancelProcessCreation maintain the shared list behind Live().
 * Where both locks are needed, the list's lock is taken before the subscription's, and a cancelled
 * subscription's thread is joined with neither held.
 */
#include "WmiEvents.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "WmiMachine.h"
#include "WmiObjects.h"
#include "com/ClassFactory.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "crt/Clock.h"
#include "crt/Utf.h"

namespace com::wmi {
namespace {

// An __InstanceCreationEvent whose "TargetInstance" is the Win32_Process of that name.
IWbemClassObject* CreationEvent(const std::u16string& processName) {
  Json::Value process(Json::objectValue);
  process["Name"] = crt::Utf16ToUtf8(processName);
  Json::Value event(Json::objectValue);
  event["TargetInstance"] = process;
  return MakeClassObject(event);
}

// One sink's subscription: started processes wait their polling interval on the project clock, then reach the
// sink on the subscription's own thread, one event per call.
class Subscription {
 public:
  // Takes its own reference to the sink. The thread starts last because Deliver reads the other
  // members.
  Subscription(IWbemObjectSink* sink, uint64_t intervalMs) : intervalMs_(intervalMs) {
    sink->AddRef();
    sink_ = ComPtr<IWbemObjectSink>::Adopt(sink);
    thread_ = std::thread([this] { Deliver(); });
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Stop(); }

  IWbemObjectSink* Sink() const { return sink_.Get(); }

  // The delay is constant within a subscription, so the queue stays in due order and Deliver need
  // look at the front alone. With a 2 second interval, a process raised at tick 5000 is due at
  // 7000.
  void Raise(std::u16string_view processName) {
    const std::lock_guard guard(lock_);
    pending_.push_back({std::u16string(processName), crt::CurrentClock().TickCount() + intervalMs_});
    signal_.notify_all();
  }

  // Returns once no event is being delivered and none will be.
  void Stop() {
    {
      const std::lock_guard guard(lock_);
      stopped_ = true;
      signal_.notify_all();
    }
    // Joining waits out a sink call in progress; names still queued are dropped. The destructor's
    // second call after a cancel finds nothing to join.
    if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  struct Pending {
    std::u16string processName;
    uint64_t due;
  };

  void Deliver() {
    std::unique_lock lock(lock_);
    while (!stopped_) {
      crt::Clock& clock = crt::CurrentClock();
      if (!pending_.empty() && clock.TickCount() >= pending_.front().due) {
        const std::u16string processName = std::move(pending_.front().processName);
        pending_.pop_front();
        // The sink runs without the lock, so Raise is not held up by it. The loop then tests
        // `stopped_` again before it takes the next entry.
        lock.unlock();
        IWbemClassObject* event = CreationEvent(processName);
        sink_->Indicate(1, &event);
        event->Release();
        lock.lock();
        continue;
      }
      // This thread alone removes entries, so a changed size while waiting means a new one. That
      // matters after an empty queue, when the wait had no deadline and one must now be worked
      // out.
      const size_t waiting = pending_.size();
      const uint64_t deadline = pending_.empty() ? crt::kNoDeadline : pending_.front().due;
      clock.WaitUntil(lock, signal_, deadline, [&] {
        return stopped_ || pending_.size() != waiting ||
               (deadline != crt::kNoDeadline && clock.TickCount() >= deadline);
      });
    }
  }

  ComPtr<IWbemObjectSink> sink_;
  uint64_t intervalMs_;
  std::mutex lock_;
  std::condition_variable_any signal_;
  std::deque<Pending> pending_;
  bool stopped_ = false;
  std::thread thread_;
};

// `lock` guards `live`; `changed` is signalled on additions and removals for
// WaitForProcessCreationSubscriptions.
struct Subscriptions {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::shared_ptr<Subscription>> live;
};

Subscriptions& Live() {
  static Subscriptions subscriptions;
  return subscriptions;
}

// Forwards the sink's calls to the object it was made for, as the apartment's stub does.
class SinkStub final : public ComObject<IWbemObjectSink> {
 public:
  explicit SinkStub(ComPtr<IWbemObjectSink> target) : target_(std::move(target)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    return iid == IID_IUnknown || iid == IID_IWbemObjectSink ? Give<IWbemObjectSink>(this, object)
                                                             : NoInterface(object);
  }
  HRESULT Indicate(LONG count, IWbemClassObject** objects) override { return target_->Indicate(count, objects); }
  HRESULT SetStatus(LONG flags, HRESULT result, BSTR parameter, IWbemClassObject* object) override {
    return target_->SetStatus(flags, result, parameter, object);
  }

 private:
  ComPtr<IWbemObjectSink> target_;
};

class UnsecuredApartment final : public ComObject<IUnsecuredApartment> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    return iid == IID_IUnknown || iid == IID_IUnsecuredApartment ? Give<IUnsecuredApartment>(this, object)
                                                                 : NoInterface(object);
  }

  HRESULT CreateObjectStub(IUnknown* object, IUnknown** stub) override {
    if (object == nullptr || stub == nullptr) {
      return E_POINTER;
    }
    *stub = nullptr;
    if (const HRESULT failure = InjectedFailure(WmiStep::kCreateObjectStub); FAILED(failure)) {
      return failure;
    }
    // The object must itself offer the sink interface; the stub then keeps the reference obtained
    // here.
    ComPtr<IWbemObjectSink> sink;
    if (const HRESULT found = object->QueryInterface(IID_IWbemObjectSink, sink.PutVoid()); FAILED(found)) {
      return found;
    }
    *stub = new SinkStub(std::move(sink));
    return S_OK;
  }
};

}  // namespace

// Letters match in either case. "SELECT * FROM __InstanceCreationEvent WITHIN 5 WHERE
// TargetInstance ISA 'Win32_Process'" gives 5. At most six digits are accepted, so stoul yields no
// more than 999999 and fits uint32_t.
std::optional<uint32_t> ParseProcessCreationQuery(std::u16string_view query) {
  static const std::regex pattern(
      R"(^\s*SELECT\s+\*\s+FROM\s+__InstanceCreationEvent\s+WITHIN\s+([0-9]{1,6})\s+WHERE\s+TargetInstance\s+ISA\s+'Win32_Process'\s*$)",
      std::regex::icase);
  std::smatch match;
  const std::string text = crt::Utf16ToUtf8(query);
  if (!std::regex_match(text, match, pattern)) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(std::stoul(match[1].str()));
}

// Subscribing one sink twice makes two entries, so it hears of a process twice. Widening before
// the multiplication keeps long intervals from wrapping: 5,000,000 seconds are 5,000,000,000 ms,
// more than 32 bits hold.
void SubscribeProcessCreation(IWbemObjectSink* sink, uint32_t intervalSeconds) {
  auto subscription = std::make_shared<Subscription>(sink, uint64_t{intervalSeconds} * 1000);
  Subscriptions& subscriptions = Live();
  const std::lock_guard guard(subscriptions.lock);
  subscriptions.live.push_back(std::move(subscription));
  subscriptions.changed.notify_all();
}

// Finds the subscription by pointer, so the caller must pass the one it subscribed with; a stub
// and the object behind it count as different sinks. Of several entries for one sink, the oldest
// goes.
HRESULT CancelProcessCreation(IWbemObjectSink* sink) {
  std::shared_ptr<Subscription> cancelled;
  {
    Subscriptions& subscriptions = Live();
    const std::lock_guard guard(subscriptions.lock);
    const auto found = std::find_if(subscriptions.live.begin(), subscriptions.live.end(),
                                    [&](const auto& subscription) { return subscription->Sink() == sink; });
    if (found == subscriptions.live.end()) {
      return WBEM_E_NOT_FOUND;
    }
    cancelled = std::move(*found);
    subscriptions.live.erase(found);
    subscriptions.changed.notify_all();
  }
  // Stopped after the list's lock is released, because the join may wait for a sink that itself
  // needs that lock. The final status comes after the join, so no event of this subscription
  // follows it.
  cancelled->Stop();
  sink->SetStatus(WBEM_STATUS_COMPLETE, WBEM_E_CALL_CANCELLED, nullptr, nullptr);
  return WBEM_S_NO_ERROR;
}

IClassFactory* MakeUnsecuredApartmentFactory() { return ClassFactory<UnsecuredApartment>::Make(); }

}  // namespace com::wmi

namespace com {

// Raise just queues the name, so the list's lock is not held during sink calls. Sinks subscribed
// later do not hear of this process.
void RaiseProcessCreation(std::u16string_view imageName) {
  wmi::Subscriptions& subscriptions = wmi::Live();
  const std::lock_guard guard(subscriptions.lock);
  for (const auto& subscription : subscriptions.live) {
    subscription->Raise(imageName);
  }
}

size_t ProcessCreationSubscriptions() {
  wmi::Subscriptions& subscriptions = wmi::Live();
  const std::lock_guard guard(subscriptions.lock);
  return subscriptions.live.size();
}

// Waits without a time limit for exactly `count` live subscriptions; going past that number does
// not end the wait.
void WaitForProcessCreationSubscriptions(size_t count) {
  wmi::Subscriptions& subscriptions = wmi::Live();
  std::unique_lock guard(subscriptions.lock);
  subscriptions.changed.wait(guard, [&] { return subscriptions.live.size() == count; });
}

}  // namespace com
