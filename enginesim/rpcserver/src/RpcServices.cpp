/*
 * Puts two RPC servers in front of one shared script and forwards control requests to it. Each
 * procedure of either interface ends in RpcScript::Serve, tagged with its interface's name, while
 * the public methods change the model, script the next answers or read the journal of that same
 * script. A chest server can be added, and it writes its procedure names into the same journal.
 */
#include "enginesim/rpcserver/RpcServices.h"

#include "RpcScript.h"
#include "chest/service/ChestRpcServer.h"
#include "engine/rpc/EngineClientInterface.h"
#include "engine/rpc/ServerControlInterface.h"
#include "rpcrt/Server.h"

namespace enginesim {

namespace {

// Fills every slot with the same handler, because the script tells procedures apart by the name in
// the call's format, not by slot. Each copy shares ownership of the script, which therefore lives
// at least as long as the servers that call it.
std::vector<rpcrt::ServerProcedure> ProceduresOf(const rpcrt::InterfaceFormat& format, const std::string& name,
                                                 const std::shared_ptr<RpcScript>& script) {
  return std::vector<rpcrt::ServerProcedure>(
      format.procedures.size(),
      [script, name](const std::shared_ptr<rpcrt::ServerCall>& call) { script->Serve(name, call); });
}

}  // namespace

class RpcServices::Listeners {
 public:
  explicit Listeners(const std::shared_ptr<RpcScript>& script)
      : serverControl_(zsp::rpc::ServerControlInterface(),
                       ProceduresOf(zsp::rpc::ServerControlInterface(), "ServerControl", script)),
        engineClient_(zsp::rpc::EngineClientInterface(),
                      ProceduresOf(zsp::rpc::EngineClientInterface(), "EngineClient", script)) {}

  size_t OpenContexts() const { return serverControl_.OpenContextCount() + engineClient_.OpenContextCount(); }

 private:
  rpcrt::Server serverControl_;
  rpcrt::Server engineClient_;
};

// The listeners are built from script_, so script_ has to be declared before listeners_ in the
// class.
RpcServices::RpcServices() : script_(std::make_shared<RpcScript>()), listeners_(std::make_unique<Listeners>(script_)) {}

// Defined here because destroying the listeners needs the complete Listeners type, which only this
// source defines.
RpcServices::~RpcServices() = default;

// The callback owns a share of the script, so it can note names for as long as the chest server
// keeps it. The string_view is copied into a string before it is stored in the journal.
void RpcServices::HostChest(const std::u16string& folder) {
  chest_ =
      std::make_unique<ChestRpcServer>(folder.c_str(), kChestProcedureCount,
                                       [script = script_](std::string_view name) { script->Note(std::string(name)); });
}

void RpcServices::SetState(LONG state) { script_->SetState(state); }
void RpcServices::SetProperty(const std::string& name, std::optional<std::string> value) {
  script_->SetProperty(name, std::move(value));
}
void RpcServices::SetProductIds(const std::string& ids) { script_->SetProductIds(ids); }
void RpcServices::SetProductProperty(const std::string& productId, const std::string& name, const std::string& value) {
  script_->SetProductProperty(productId, name, value);
}
void RpcServices::SetProductProperties(const std::string& productId, const std::string& properties) {
  script_->SetProductProperties(productId, properties);
}

void RpcServices::AddProductToDiscover(const std::string& productId,
                                       const std::vector<std::pair<std::string, std::string>>& properties) {
  script_->AddUndiscoveredProduct(productId, properties);
}

// A text that does not parse throws out of this call and leaves the model unchanged.
void RpcServices::AddProducts(const std::string& infoText) { script_->AddProducts(infoText); }
void RpcServices::ChangeProduct(const std::string& productId,
                                const std::vector<std::pair<std::string, std::string>>& properties) {
  script_->ChangeProduct(productId, properties);
}
void RpcServices::ChangeState(LONG state) { script_->ChangeState(state); }
void RpcServices::KeepJournalIn(const std::filesystem::path& file) { script_->KeepJournalIn(file); }

void RpcServices::ReturnNext(const std::string& procedure, LONG status) { script_->ReturnNext(procedure, status); }
void RpcServices::FaultNext(const std::string& procedure, LONG status) { script_->FaultNext(procedure, status); }
void RpcServices::DropNext(const std::string& procedure) { script_->DropNext(procedure); }
void RpcServices::HoldCalls(const std::string& procedure) { script_->HoldCalls(procedure); }
void RpcServices::WaitUntilHeld(const std::string& procedure, size_t count) {
  script_->WaitUntilHeld(procedure, count);
}
void RpcServices::ReleaseHeld(const std::string& procedure) { script_->ReleaseHeld(procedure); }

// Delivers straight to the status wait: unlike ChangeState, it neither changes the model's state
// nor requires an open subscription. The status reaches the client only when result is 0.
void RpcServices::PushStatus(LONG result, LONG status) {
  script_->Deliver("SoftHealth_WaitStatus", {result, status, {}});
}
void RpcServices::PushNotification(LONG result, const std::string& text) {
  script_->Deliver("WaitNotification", {result, 0, text});
}
// Ends one discovery. If none is waiting, the end is queued, and the products to discover are
// listed only when the next DiscoverProducts call takes it.
void RpcServices::PushDiscoveryEnd(LONG result) { script_->Deliver("DiscoverProducts", {result, 0, {}}); }
// Ends the waiting discoveries and also those still to come, so it suits clients that keep
// starting new ones.
void RpcServices::EndDiscoveries(LONG result) { script_->DeliverAlways("DiscoverProducts", {result, 0, {}}); }
void RpcServices::WaitUntilPending(const std::string& procedure, size_t count) {
  script_->WaitUntilPending(procedure, count);
}

void RpcServices::Note(const std::string& line) { script_->Note(line); }
std::vector<std::string> RpcServices::Journal() const { return script_->Journal(); }
void RpcServices::WaitForJournal(const std::string& line) const { script_->WaitForJournal(line); }
std::vector<ProcedureCall> RpcServices::Calls() const { return script_->Calls(); }
size_t RpcServices::OpenContexts() const { return listeners_->OpenContexts(); }

}  // namespace enginesim
