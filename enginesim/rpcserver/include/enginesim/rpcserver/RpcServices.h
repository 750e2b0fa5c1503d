#pragma once

// The engine service's two RPC interfaces (server control and engine client), served from the run
// directory's sockets. The software-health service behind them keeps its state (start: 1 then 2; stop: 3
// then 4; reinitialise: 1 then back), its properties and its products, and publishes state changes to an
// open status subscription and product changes (an update, a discovery's finds) to an open notification
// subscription; one subscription of each kind is served at a time. Tests script answers on top: values,
// a status per call, replies held until released, connections dropped mid-reply, and pending waits
// completed on demand. Every call is written to a journal ("SoftwareHealth_QueryProperty(Version) -> 0").

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"

class ChestRpcServer;

namespace enginesim {

class RpcScript;

struct ProcedureCall {
  std::string interfaceName;  // "ServerControl" or "EngineClient"
  UINT number = 0;
};

class RpcServices {
 public:
  // Listens at rpcrt's run directory; throws std::system_error when it cannot.
  RpcServices();
  ~RpcServices();
  RpcServices(const RpcServices&) = delete;
  RpcServices& operator=(const RpcServices&) = delete;

  // Serves the chest store in `folder` too, each call's procedure noted in the journal. Throws the store's failure
  // code as a DWORD, or std::system_error.
  void HostChest(const std::u16string& folder);

  // Values the procedures answer with.
  void SetState(LONG state);
  // Empty: the value comes back as a null buffer.
  void SetProperty(const std::string& name, std::optional<std::string> value);
  void SetProductIds(const std::string& ids);
  void SetProductProperty(const std::string& productId, const std::string& name, const std::string& value);
  void SetProductProperties(const std::string& productId, const std::string& properties);
  // A product, with its properties, that the next discovery to end with 0 finds.
  void AddProductToDiscover(const std::string& productId,
                            const std::vector<std::pair<std::string, std::string>>& properties);

  // Products from an INFO text (SoftwareHealthModel::AddProducts); throws boost::property_tree::ptree_error.
  void AddProducts(const std::string& infoText);
  // Changes made as the service itself makes them, published to the open subscriptions.
  void ChangeProduct(const std::string& productId, const std::vector<std::pair<std::string, std::string>>& properties);
  void ChangeState(LONG state);
  // Appends every later journal line to the file too, when it exists.
  void KeepJournalIn(const std::filesystem::path& file);

  // The next call of `procedure` answers `status` (and no outputs).
  void ReturnNext(const std::string& procedure, LONG status);
  // The next call of `procedure` fails in the runtime with `status`.
  void FaultNext(const std::string& procedure, LONG status);
  // The next call of `procedure` gets half a reply, then the connection ends.
  void DropNext(const std::string& procedure);
  // Calls of `procedure` wait until released; WaitUntilHeld blocks until `count` of them wait.
  void HoldCalls(const std::string& procedure);
  void WaitUntilHeld(const std::string& procedure, size_t count);
  void ReleaseHeld(const std::string& procedure);

  // Completes the oldest pending SoftHealth_WaitStatus, WaitNotification or DiscoverProducts call (or the
  // next one to come) with `result` and, for a result of 0, the value.
  void PushStatus(LONG result, LONG status = 0);
  void PushNotification(LONG result, const std::string& text = {});
  void PushDiscoveryEnd(LONG result);
  // Every DiscoverProducts call, pending or to come, ends at once with `result`.
  void EndDiscoveries(LONG result);
  // Blocks until `count` calls of the asynchronous `procedure` are pending.
  void WaitUntilPending(const std::string& procedure, size_t count);

  // Adds a line of the service's own to the journal.
  void Note(const std::string& line);
  std::vector<std::string> Journal() const;
  // Blocks until the journal holds `line`.
  void WaitForJournal(const std::string& line) const;
  std::vector<ProcedureCall> Calls() const;
  size_t OpenContexts() const;

 private:
  class Listeners;
  std::shared_ptr<RpcScript> script_;
  std::unique_ptr<Listeners> listeners_;
  std::unique_ptr<ChestRpcServer> chest_;
};

}  // namespace enginesim
