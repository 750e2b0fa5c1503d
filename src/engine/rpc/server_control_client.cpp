/*
 * Turns server-control operations into RPC calls on one local binding, and their status codes into
 * results or exceptions. The synchronous operations run a stub under invokeGuarded and check the
 * status before using the answer. A subscription instead opens a context on the service and hands
 * an Implementation to AsyncCallProcessor, which issues the waits and reports through it.
 */
#include "engine/rpc/server_control_client.h"

#include <stdexcept>

#include <boost/make_shared.hpp>

#include "engine/rpc/AsyncCallProcessor.h"
#include "engine/rpc/ContinuousAsyncProcessing.h"
#include "engine/rpc/RpcCallFailed.h"
#include "engine/rpc/ServerControlInterface.h"
#include "engine/rpc/SubscriptionContext.h"

namespace zsp::rpc {

namespace {

constexpr LONG kWaitStatusTimeout = 10000;

// One status subscription's state. Opening the context may throw, in which case subscribe() fails
// before a processor exists.
class Implementation {
 public:
  Implementation(const client::binding_ptr& binding, const IServerControl::StatusHandler& handler)
      : binding_(binding),
        context_(binding, SoftHealth_OpenSubscription, SoftHealth_CloseSubscription),
        handler_(handler) {}

  LONG issue(PRPC_ASYNC_STATE async) {
    return client::invokeGuarded([this, async] {
      SoftHealth_WaitStatus(async, binding_->get(), context_.context(), kWaitStatusTimeout, &status_);
    });
  }
  void deliver() {
    // Values outside 0 to 4 are dropped without a call to the handler: 4 is delivered, 5 and -1
    // are not.
    if (status_ >= 0 && status_ <= 4) {
      handler_(static_cast<IServerControl::ServerStatus>(status_));
    }
  }
  // Failure arrives as status 0 through the ordinary handler, which cannot tell it from a
  // delivered 0.
  void fail() { handler_(static_cast<IServerControl::ServerStatus>(0)); }

 private:
  client::binding_ptr binding_;
  client::SubscriptionContext context_;
  IServerControl::StatusHandler handler_;
  // Written when a wait completes, so it lives in the object rather than on the stack of issue().
  LONG status_ = 0;
};

}  // namespace

server_control_client::server_control_client()
    : binding_(boost::make_shared<Win32::Handle::rpc_binding_handle>(client::createLocalBinding(u"ncalrpc"))) {}

bool server_control_client::runAction(LONG (*procedure)(handle_t), const char* failureLiteral) {
  // The local copy keeps the binding handle open until the call has returned.
  const client::binding_ptr binding = binding_;
  const LONG status = client::invokeGuarded([&binding, procedure] { return procedure(binding->get()); });
  // Status 1 is an answer, not an error: 0 gives true, 1 gives false, and 2 throws.
  if (status != 0 && status != 1) {
    client::throwCallFailed(failureLiteral, status);
  }
  return status == 0;
}

bool server_control_client::start() { return runAction(SoftHealth_Start, "  SoftHealth_Start failed ("); }

bool server_control_client::stop() { return runAction(SoftHealth_Stop, "  SoftHealth_Stop failed ("); }

bool server_control_client::reinitialize() {
  return runAction(SoftHealth_Reinitialize, "  SoftHealth_Reinitialize failed (");
}

IServerControl::ServerStatus server_control_client::queryState() {
  const client::binding_ptr binding = binding_;
  LONG state = 0;
  const LONG status = client::invokeGuarded([&binding, &state] { return SoftHealth_State(binding->get(), &state); });
  if (status != 0) {
    client::throwCallFailed(" SoftHealth_State failed (", status);
  }
  // Zero is refused here, though a subscription may deliver it.
  if (state < 1 || state > 4) {
    throw std::runtime_error("Unknown server status value");
  }
  return static_cast<ServerStatus>(state);
}

boost::shared_ptr<IDisposable> server_control_client::subscribe(const StatusHandler& handler) {
  const auto state = boost::make_shared<Implementation>(binding_, handler);
  return boost::make_shared<client::AsyncCallProcessor<Implementation, client::ContinuousAsyncProcessing>>(state);
}

std::string server_control_client::queryProperty(const char* name) {
  if (!name) {
    RpcCallFailed failure;
    failure.stream() << " invalid parameter in queryProperty ()\n";
    throw failure;
  }
  const client::binding_ptr binding = binding_;
  unsigned char* value = nullptr;
  LONG length = 0;
  const LONG status =
      client::invokeGuarded([&] { return SoftwareHealth_QueryProperty(binding->get(), name, &value, &length); });
  // The buffer is taken over before the status is checked, so that the throw below cannot skip it.
  std::string text = client::takeRpcBuffer(value, length);
  if (status != 0) {
    client::throwCallFailed(" SoftwareHealth_QueryProperty failed (", status);
  }
  return text;
}

boost::shared_ptr<IServerControl> CreateServerControlClient() { return boost::make_shared<server_control_client>(); }

}  // namespace zsp::rpc
