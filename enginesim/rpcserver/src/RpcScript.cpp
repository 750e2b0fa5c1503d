/*
 * Answers the calls of both simulated RPC interfaces from one model, with scripted drops, faults,
 * holds and return codes taking precedence. A call enters through Serve, passes to Reply unless it
 * is dropped, faulted or held, and reaches Answer when no status is scripted for it. Asynchronous
 * calls wait in pending_ for a delivery, while deliveries that find no waiting call are queued.
 * One non-recursive mutex guards the state, so a method must release it before calling Note,
 * Finish or anything else that locks.
 */
#include "RpcScript.h"

#include <algorithm>

#include "SubscriptionContext.h"

namespace enginesim {

namespace {

std::string Name(const rpcrt::ServerCall& call) { return std::string(call.Format().name); }

// "Name(first, second)" from the call's inputs; context handles are left out.
std::string Signature(const rpcrt::ServerCall& call) {
  std::string text = Name(call) + "(";
  const char* separator = "";
  // Inputs are read by their position in the format, so skipped parameters still count in i. An
  // empty string keeps its separator: 60000 and "" give "DiscoverProducts(60000, )".
  for (size_t i = 0; i < call.Format().params.size(); ++i) {
    const rpcrt::Param param = call.Format().params[i];
    if (param == rpcrt::Param::InLong) {
      text += separator + std::to_string(call.InLong(i));
    } else if (param == rpcrt::Param::InString) {
      text += separator + call.InString(i);
    } else {
      continue;
    }
    separator = ", ";
  }
  return text + ")";
}

}  // namespace

// Picks one outcome in a fixed order: drop, fault, hold, reply. Only the chosen outcome uses up
// its script entry, so a dropped call leaves a queued fault for the next call of that procedure.
void RpcScript::Serve(const std::string& interfaceName, const CallPtr& call) {
  const std::string name = Name(*call);
  std::optional<LONG> fault;
  bool drop = false;
  bool hold = false;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({interfaceName, call->Procedure()});
    if (const auto found = dropNext_.find(name); found != dropNext_.end()) {
      // Erasing by iterator removes one entry; erasing by name would remove every drop queued for
      // the procedure.
      dropNext_.erase(found);
      drop = true;
    } else if (!(fault = TakeScripted(faultNext_, name)) && holding_.count(name)) {
      held_.emplace(name, call);
      hold = true;
    }
  }
  // Wakes WaitUntilHeld, since a held call writes no journal line until it is released.
  changed_.notify_all();
  if (drop) {
    Note(Signature(*call) + " dropped");
    call->DropConnection();
  } else if (fault) {
    Note(Signature(*call) + " faults " + std::to_string(*fault));
    call->Fail(*fault);
  } else if (!hold) {
    Reply(call);
  }
}

// Released calls come through here too, so a status queued while a call is held still applies to
// it. A scripted status bypasses Answer: the model stays unchanged, no output is set, and an
// asynchronous call completes without waiting.
void RpcScript::Reply(const CallPtr& call) {
  std::optional<LONG> scripted;
  {
    std::lock_guard lock(mutex_);
    scripted = TakeScripted(returnNext_, Name(*call));
  }
  if (scripted) {
    Finish(call, *scripted);
  } else {
    Answer(call);
  }
}

// A synchronous procedure that no branch names completes with 0 and no outputs set.
void RpcScript::Answer(const CallPtr& call) {
  const std::string name = Name(*call);
  if (call->Format().asynchronous) {
    return AnswerWait(call);
  }
  if (name == "SoftHealth_Start" || name == "SoftHealth_Stop" || name == "SoftHealth_Reinitialize") {
    return AnswerAction(call);
  }
  if (name == "UpdateProductProperty") {
    return AnswerUpdate(call);
  }
  if (name == "SoftHealth_State") {
    std::lock_guard lock(mutex_);
    call->SetOutLong(0, model_.State());
  } else if (name == "SoftHealth_OpenSubscription" || name == "OpenSubscription") {
    // The context's constructor calls SubscriptionOpened, which takes mutex_, so this branch must
    // not hold the lock.
    call->SetOutContext(0, std::make_shared<SubscriptionContext>(weak_from_this(), name));
  } else if (name == "SoftHealth_CloseSubscription" || name == "CloseSubscription") {
    call->SetOutContext(0, nullptr);
  } else if (name == "SendProductMessage") {
    std::lock_guard lock(mutex_);
    model_.ReceiveProductMessage(call->InString(0), call->InString(1));
  } else if (name == "SoftwareHealth_QueryProperty" || name == "QueryProductIds" || name == "QueryProductProperty" ||
             name == "QueryProductProperties") {
    const SoftwareHealthModel::Lookup value = LookUp(call);
    if (!value.found) {
      return Finish(call, ERROR_NOT_FOUND);
    }
    call->SetOutBytes(call->Format().params.size() - 1, value.bytes);
  }
  Finish(call, 0);
}

// The last return serves QueryProductProperties without checking the name, so a further query
// added to Answer needs its own branch here.
SoftwareHealthModel::Lookup RpcScript::LookUp(const CallPtr& call) {
  const std::string name = Name(*call);
  std::lock_guard lock(mutex_);
  if (name == "QueryProductIds") {
    return model_.ProductIds();
  }
  if (name == "SoftwareHealth_QueryProperty") {
    return model_.Property(call->InString(0));
  }
  if (name == "QueryProductProperty") {
    return model_.ProductProperty(call->InString(0), call->InString(1));
  }
  return model_.ProductProperties(call->InString(0));
}

// Finishes the reply before publishing, so the journal shows the action first: starting a stopped
// service notes "SoftHealth_Start() -> 0", then hands states 1 and 2 to the status waits.
void RpcScript::AnswerAction(const CallPtr& call) {
  const std::string name = Name(*call);
  SoftwareHealthModel::Action action;
  {
    std::lock_guard lock(mutex_);
    action = name == "SoftHealth_Start"  ? model_.Start()
             : name == "SoftHealth_Stop" ? model_.Stop()
                                         : model_.Reinitialize();
  }
  Finish(call, action.result);
  PublishStates(action.states);
}

// Publishes only the product id, so a subscriber has to query for the new value.
void RpcScript::AnswerUpdate(const CallPtr& call) {
  {
    std::lock_guard lock(mutex_);
    model_.SetProductProperty(call->InString(0), call->InString(1), call->InString(2));
  }
  Finish(call, 0);
  PublishNotification(call->InString(0));
}

// A nonzero result leaves the undiscovered products for a later discovery. On 0 they enter the
// model before the reply, so a client that sees the discovery end can already query them.
void RpcScript::CompleteDiscovery(const CallPtr& call, LONG result) {
  std::string found;
  if (result == 0) {
    std::lock_guard lock(mutex_);
    found = model_.CompleteDiscovery();
  }
  Finish(call, result);
  if (!found.empty()) {
    PublishNotification(found);
  }
}

// Without an open status subscription the states are discarded, not queued. Otherwise each state
// uses up one wait: with a single call pending, states 1 and 2 complete that call with 1 and queue
// 2 for the next.
void RpcScript::PublishStates(const std::vector<LONG>& states) {
  {
    std::lock_guard lock(mutex_);
    if (!openSubscriptions_["SoftHealth_OpenSubscription"]) {
      return;
    }
  }
  for (const LONG state : states) {
    Deliver("SoftHealth_WaitStatus", {0, state, {}});
  }
}

void RpcScript::PublishNotification(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    if (!openSubscriptions_["OpenSubscription"]) {
      return;
    }
  }
  Deliver("WaitNotification", {0, 0, text});
}

void RpcScript::SubscriptionOpened(const std::string& openedBy) {
  std::lock_guard lock(mutex_);
  ++openSubscriptions_[openedBy];
}

// The count is unsigned and would wrap below zero, so each call must follow a SubscriptionOpened
// with the same name.
void RpcScript::SubscriptionEnded(const std::string& openedBy) {
  std::lock_guard lock(mutex_);
  --openSubscriptions_[openedBy];
}

// The line is noted before completion, so it is in the journal by the time the client sees the
// reply.
void RpcScript::Finish(const CallPtr& call, LONG result) {
  Note(Signature(*call) + " -> " + std::to_string(result));
  call->Complete(result);
}

// A standing delivery wins over queued ones. Choosing and entering pending_ share one lock, so a
// concurrent Deliver either finds this call waiting or has queued its delivery in time to be found
// here.
void RpcScript::AnswerWait(const CallPtr& call) {
  const std::string name = Name(*call);
  std::optional<Delivery> delivery;
  {
    std::lock_guard lock(mutex_);
    auto& queued = deliveries_[name];
    if (const auto standing = standing_.find(name); standing != standing_.end()) {
      delivery = standing->second;
    } else if (!queued.empty()) {
      delivery = queued.front();
      queued.pop_front();
    } else {
      pending_[name].push_back(call);
    }
  }
  if (delivery) {
    return CompleteWait(call, *delivery);
  }
  Note(Signature(*call) + " pending");
  changed_.notify_all();
  // Weak pointers keep the callback from extending the life of the call it is registered on, or of
  // the script.
  call->OnAbandoned([weak = weak_from_this(), call = std::weak_ptr<rpcrt::ServerCall>(call), name] {
    const auto self = weak.lock();
    if (!self) {
      return;
    }
    {
      std::lock_guard lock(self->mutex_);
      // Removing the abandoned call stops a later Deliver from spending its delivery on it.
      std::erase_if(self->pending_[name], [&call](const CallPtr& entry) { return entry == call.lock(); });
    }
    self->Note(name + " cancelled");
  });
}

// Outputs are set only for result 0. A discovery goes to CompleteDiscovery with any result,
// because that method decides whether the model changes.
void RpcScript::CompleteWait(const CallPtr& call, const Delivery& delivery) {
  if (delivery.result == 0) {
    if (Name(*call) == "SoftHealth_WaitStatus") {
      call->SetOutLong(2, delivery.status);
    }
    if (Name(*call) == "WaitNotification") {
      call->SetOutBytes(2, delivery.text);
    }
  }
  if (Name(*call) == "DiscoverProducts") {
    return CompleteDiscovery(call, delivery.result);
  }
  Finish(call, delivery.result);
}

// One delivery completes one call, the longest waiting first.
void RpcScript::Deliver(const std::string& procedure, const Delivery& delivery) {
  CallPtr call;
  {
    std::lock_guard lock(mutex_);
    auto& waiting = pending_[procedure];
    if (waiting.empty()) {
      deliveries_[procedure].push_back(delivery);
      return;
    }
    call = waiting.front();
    waiting.pop_front();
  }
  CompleteWait(call, delivery);
}

// Storing the delivery and taking the pending calls share one lock, so a call arriving meanwhile
// is either in the swapped queue or sees the standing delivery. Only another DeliverAlways
// replaces that delivery.
void RpcScript::DeliverAlways(const std::string& procedure, const Delivery& delivery) {
  std::deque<CallPtr> waiting;
  {
    std::lock_guard lock(mutex_);
    standing_[procedure] = delivery;
    waiting.swap(pending_[procedure]);
  }
  for (const CallPtr& call : waiting) {
    CompleteWait(call, delivery);
  }
}

void RpcScript::WaitUntilPending(const std::string& procedure, size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pending_[procedure].size() >= count; });
}

// The caller must hold mutex_. Entries go oldest first: with 5 and 7 queued, two calls get 5 and
// 7, and a third gets nullopt and takes its ordinary course.
std::optional<LONG> RpcScript::TakeScripted(std::map<std::string, std::deque<LONG>>& table,
                                            const std::string& procedure) {
  auto& queued = table[procedure];
  if (queued.empty()) {
    return std::nullopt;
  }
  const LONG status = queued.front();
  queued.pop_front();
  return status;
}

void RpcScript::SetState(LONG state) {
  std::lock_guard lock(mutex_);
  model_.SetState(state);
}

void RpcScript::SetProperty(const std::string& name, std::optional<std::string> value) {
  std::lock_guard lock(mutex_);
  model_.SetProperty(name, std::move(value));
}

void RpcScript::SetProductIds(const std::string& ids) {
  std::lock_guard lock(mutex_);
  model_.SetProductIds(ids);
}

void RpcScript::SetProductProperty(const std::string& productId, const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  model_.SetProductProperty(productId, name, value);
}

void RpcScript::SetProductProperties(const std::string& productId, const std::string& properties) {
  std::lock_guard lock(mutex_);
  model_.SetProductProperties(productId, properties);
}

void RpcScript::AddUndiscoveredProduct(const std::string& productId,
                                       const SoftwareHealthModel::Properties& properties) {
  std::lock_guard lock(mutex_);
  model_.AddUndiscoveredProduct(productId, properties);
}

void RpcScript::AddProducts(const std::string& infoText) {
  std::lock_guard lock(mutex_);
  model_.AddProducts(infoText);
}

// All properties change under one lock, so a query sees none or all of them, and one notification
// covers them together.
void RpcScript::ChangeProduct(const std::string& productId, const SoftwareHealthModel::Properties& properties) {
  {
    std::lock_guard lock(mutex_);
    for (const auto& [name, value] : properties) {
      model_.SetProductProperty(productId, name, value);
    }
  }
  Note("product " + productId + " changed");
  PublishNotification(productId);
}

void RpcScript::ChangeState(LONG state) {
  {
    std::lock_guard lock(mutex_);
    model_.SetState(state);
  }
  Note("state " + std::to_string(state));
  PublishStates({state});
}

void RpcScript::ReturnNext(const std::string& procedure, LONG status) {
  std::lock_guard lock(mutex_);
  returnNext_[procedure].push_back(status);
}

void RpcScript::FaultNext(const std::string& procedure, LONG status) {
  std::lock_guard lock(mutex_);
  faultNext_[procedure].push_back(status);
}

// The multiset keeps repeats, so two requests drop two calls.
void RpcScript::DropNext(const std::string& procedure) {
  std::lock_guard lock(mutex_);
  dropNext_.insert(procedure);
}

void RpcScript::HoldCalls(const std::string& procedure) {
  std::lock_guard lock(mutex_);
  holding_.insert(procedure);
}

void RpcScript::WaitUntilHeld(const std::string& procedure, size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return held_.count(procedure) >= count; });
}

// Ending the hold and taking the calls share one lock, so no call stays behind in held_. A
// multimap keeps equal keys in insertion order, so calls are answered as they arrived.
void RpcScript::ReleaseHeld(const std::string& procedure) {
  std::vector<CallPtr> released;
  {
    std::lock_guard lock(mutex_);
    holding_.erase(procedure);
    const auto [first, last] = held_.equal_range(procedure);
    for (auto entry = first; entry != last; ++entry) {
      released.push_back(entry->second);
    }
    held_.erase(first, last);
  }
  for (const auto& call : released) {
    Reply(call);
  }
}

void RpcScript::KeepJournalIn(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return;
  }
  std::lock_guard lock(mutex_);
  // Binary mode keeps '\n' a single byte on Windows. Lines noted earlier are not copied to the
  // file.
  journalFile_.open(file, std::ios::app | std::ios::binary);
}

void RpcScript::Note(const std::string& line) {
  {
    std::lock_guard lock(mutex_);
    journal_.push_back(line);
    if (journalFile_.is_open()) {
      journalFile_ << line << '\n' << std::flush;
    }
  }
  changed_.notify_all();
}

std::vector<std::string> RpcScript::Journal() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

// Searches the whole journal, so an equal line noted before this call ends the wait at once. There
// is no time limit.
void RpcScript::WaitForJournal(const std::string& line) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return std::find(journal_.begin(), journal_.end(), line) != journal_.end(); });
}

std::vector<ProcedureCall> RpcScript::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace enginesim
