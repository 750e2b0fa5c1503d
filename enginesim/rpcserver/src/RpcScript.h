#pragma once

// The state and the scripted answers behind both interfaces, and the journal of what was called.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SoftwareHealthModel.h"
#include "enginesim/rpcserver/RpcServices.h"
#include "rpcrt/ServerCall.h"

namespace enginesim {

class RpcScript : public std::enable_shared_from_this<RpcScript> {
 public:
  void Serve(const std::string& interfaceName, const std::shared_ptr<rpcrt::ServerCall>& call);

  void SetState(LONG state);
  void SetProperty(const std::string& name, std::optional<std::string> value);
  void SetProductIds(const std::string& ids);
  void SetProductProperty(const std::string& productId, const std::string& name, const std::string& value);
  void SetProductProperties(const std::string& productId, const std::string& properties);
  void AddUndiscoveredProduct(const std::string& productId, const SoftwareHealthModel::Properties& properties);
  void AddProducts(const std::string& infoText);
  // Changes the service as it would change itself: a product's properties, published to the notification
  // subscription; the state, published to the status subscription.
  void ChangeProduct(const std::string& productId, const SoftwareHealthModel::Properties& properties);
  void ChangeState(LONG state);

  void ReturnNext(const std::string& procedure, LONG status);
  void FaultNext(const std::string& procedure, LONG status);
  void DropNext(const std::string& procedure);
  void HoldCalls(const std::string& procedure);
  void WaitUntilHeld(const std::string& procedure, size_t count);
  void ReleaseHeld(const std::string& procedure);

  struct Delivery {
    LONG result = 0;
    LONG status = 0;
    std::string text;
  };
  void Deliver(const std::string& procedure, const Delivery& delivery);
  // Every pending call of `procedure` and every later one gets `delivery`.
  void DeliverAlways(const std::string& procedure, const Delivery& delivery);
  void WaitUntilPending(const std::string& procedure, size_t count);

  // Model changes reach the status and notification subscriptions that are open.
  void SubscriptionOpened(const std::string& openedBy);
  void SubscriptionEnded(const std::string& openedBy);

  // Appends every later journal line to the file too, when it exists.
  void KeepJournalIn(const std::filesystem::path& file);
  void Note(const std::string& line);
  std::vector<std::string> Journal() const;
  void WaitForJournal(const std::string& line) const;
  std::vector<ProcedureCall> Calls() const;

 private:
  using CallPtr = std::shared_ptr<rpcrt::ServerCall>;

  // Scripted status or the procedure's own answer.
  void Reply(const CallPtr& call);
  void Answer(const CallPtr& call);
  void Finish(const CallPtr& call, LONG result);
  void AnswerWait(const CallPtr& call);
  void CompleteWait(const CallPtr& call, const Delivery& delivery);
  void AnswerAction(const CallPtr& call);
  void AnswerUpdate(const CallPtr& call);
  void CompleteDiscovery(const CallPtr& call, LONG result);
  void PublishStates(const std::vector<LONG>& states);
  void PublishNotification(const std::string& text);
  std::optional<LONG> TakeScripted(std::map<std::string, std::deque<LONG>>& table, const std::string& procedure);
  SoftwareHealthModel::Lookup LookUp(const CallPtr& call);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;

  SoftwareHealthModel model_;
  std::map<std::string, size_t> openSubscriptions_;

  std::map<std::string, std::deque<LONG>> returnNext_;
  std::map<std::string, std::deque<LONG>> faultNext_;
  std::multiset<std::string> dropNext_;
  std::set<std::string> holding_;
  std::multimap<std::string, CallPtr> held_;
  std::map<std::string, std::deque<Delivery>> deliveries_;
  std::map<std::string, std::deque<CallPtr>> pending_;
  std::map<std::string, Delivery> standing_;

  std::vector<std::string> journal_;
  std::ofstream journalFile_;
  std::vector<ProcedureCall> calls_;
};

}  // namespace enginesim
