/*
 * Carries out the product calls over one local binding made at construction. Queries and updates
 * run on the calling thread: arguments are checked, the stub runs under invokeGuarded, any
 * returned buffer is taken over, and a status other than 0 becomes RpcCallFailed. Discovery and
 * subscription instead put their data into a shared state object and give it to an
 * AsyncCallProcessor, whose thread issues the calls and runs the handlers. The returned object
 * controls that thread's life, so dropping it ends the work.
 */
#include "engine/rpc/RpuClient.h"

#include <ostream>

#include <boost/make_shared.hpp>

#include "engine/rpc/AsyncCallProcessor.h"
#include "engine/rpc/ContinuousAsyncProcessing.h"
#include "engine/rpc/DiscreteAsyncProcessingNoTimeout.h"
#include "engine/rpc/EngineClientInterface.h"
#include "engine/rpc/RpcCallFailed.h"
#include "engine/rpc/SubscriptionContext.h"
#include "engine/rpc/WordsOfText.h"

namespace zsp::rpc {

namespace {

// Sent to the service as an argument; the client itself waits for a completion without a limit.
constexpr LONG kWaitNotificationTimeout = 10000;
constexpr LONG kDiscoveryTimeout = 60000;

// Streaming a null character pointer is undefined, so messages about null arguments go through
// this.
const char* orNull(const char* text) { return text ? text : "(null)"; }

// Throws the invalid-parameter failure whose detail `writeDetail` writes (without the closing ")\n").
template <class WriteDetail>
[[noreturn]] void throwInvalidParameter(WriteDetail&& writeDetail) {
  RpcCallFailed failure;
  writeDetail(failure.stream());
  failure.stream() << ")\n";
  throw failure;
}

// The state of one subscription, used by its thread in a cycle: issue, wait, deliver, issue again.
// The pending call writes into text_ and length_, so the object must outlive it; the thread
// procedure holds a reference for that.
class NotificationSubscription {
 public:
  NotificationSubscription(const client::binding_ptr& binding, const IEngineClient::WordsHandler& handler,
                           const IEngineClient::Handler& failHandler)
      : binding_(binding),
        context_(binding, OpenSubscription, CloseSubscription),
        handler_(handler),
        failHandler_(failHandler) {}
  ~NotificationSubscription() { dropUndeliveredText(); }
  NotificationSubscription(const NotificationSubscription&) = delete;
  NotificationSubscription& operator=(const NotificationSubscription&) = delete;

  LONG issue(PRPC_ASYNC_STATE async) {
    // A buffer left by an undelivered completion would be lost once the new call overwrites text_.
    dropUndeliveredText();
    // A result of 0 means that the call is pending and its completion can be awaited; any other
    // status means there is nothing to wait for.
    return client::invokeGuarded([this, async] {
      WaitNotification(async, binding_->get(), context_.context(), kWaitNotificationTimeout, &text_, &length_);
    });
  }
  void deliver() {
    // text_ is cleared before the buffer is handed over, because takeRpcBuffer frees it. Otherwise
    // the next issue or the destructor would free it a second time, also when the handler throws.
    unsigned char* text = text_;
    text_ = nullptr;
    client::deliverWords(handler_, client::takeRpcBuffer(text, length_));
  }
  void fail() { failHandler_(); }

 private:
  // A completion that was not delivered (a status other than 0) may still have brought a buffer.
  void dropUndeliveredText() {
    client::delete_rpc_buffer()(text_);
    text_ = nullptr;
    length_ = 0;
  }

  // Declared before context_, so this reference is still held while the context is being
  // destroyed.
  client::binding_ptr binding_;
  client::SubscriptionContext context_;
  IEngineClient::WordsHandler handler_;
  IEngineClient::Handler failHandler_;
  LONG length_ = 0;
  unsigned char* text_ = nullptr;
};

// The state of one discovery: issue may run several times, while the service has nothing to
// deliver, and finish at most once.
class ProductDiscovery {
 public:
  // A null text is sent as an empty one.
  ProductDiscovery(const client::binding_ptr& binding, const IEngineClient::Handler& handler, const char* text)
      : binding_(binding), handler_(handler), text_(text ? text : "") {}

  LONG issue(PRPC_ASYNC_STATE async) {
    return client::invokeGuarded(
        [this, async] { DiscoverProducts(async, binding_->get(), kDiscoveryTimeout, text_.c_str()); });
  }
  void finish() { handler_(); }

 private:
  client::binding_ptr binding_;
  IEngineClient::Handler handler_;
  // A copy: the caller's text need not outlive the call.
  std::string text_;
};

}  // namespace

// A binding failure leaves the constructor, so no client exists without a binding.
RpuClient::RpuClient()
    : binding_(boost::make_shared<Win32::Handle::rpc_binding_handle>(client::createLocalBinding(u"ncalrpc"))) {}

boost::shared_ptr<IDisposable> RpuClient::discoverProducts(const Handler& handler, const char* text) {
  const auto state = boost::make_shared<ProductDiscovery>(binding_, handler, text);
  return boost::make_shared<client::AsyncCallProcessor<ProductDiscovery, client::DiscreteAsyncProcessingNoTimeout>>(
      state);
}

void RpuClient::queryProductIds(const WordsHandler& handler) {
  // This local reference keeps the binding alive until the call is over.
  const client::binding_ptr binding = binding_;
  unsigned char* ids = nullptr;
  LONG length = 0;
  const LONG status = client::invokeGuarded([&] { return QueryProductIds(binding->get(), &ids, &length); });
  // The buffer is taken before the status is looked at, so that it is freed on the failure path
  // too.
  const std::string text = client::takeRpcBuffer(ids, length);
  if (status != 0) {
    client::throwCallFailed(" QueryProductIds failed (", status);
  }
  client::deliverWords(handler, text);
}

std::string RpuClient::queryProductProperty(const char* productId, const char* propName) {
  // With productId "a" and a null propName the detail reads " invalid parameter in
  // queryProductProperty ( productId=a propName=(null))", and no call is made.
  if (!productId || !propName) {
    throwInvalidParameter([&](std::ostream& detail) {
      detail << " invalid parameter in queryProductProperty ("
             << " productId=" << orNull(productId) << " propName=" << orNull(propName);
    });
  }
  const client::binding_ptr binding = binding_;
  unsigned char* value = nullptr;
  LONG length = 0;
  const LONG status =
      client::invokeGuarded([&] { return QueryProductProperty(binding->get(), productId, propName, &value, &length); });
  std::string text = client::takeRpcBuffer(value, length);
  if (status != 0) {
    client::throwCallFailed(" QueryProductProperty failed (", status);
  }
  return text;
}

std::string RpuClient::queryProductProperties(const char* productId) {
  if (!productId) {
    throwInvalidParameter([&](std::ostream& detail) {
      detail << " invalid parameter in queryProductProperties ("
             << " productId=" << orNull(productId);
    });
  }
  const client::binding_ptr binding = binding_;
  unsigned char* properties = nullptr;
  LONG length = 0;
  const LONG status =
      client::invokeGuarded([&] { return QueryProductProperties(binding->get(), productId, &properties, &length); });
  std::string text = client::takeRpcBuffer(properties, length);
  if (status != 0) {
    client::throwCallFailed(" queryProductProperties failed (", status);
  }
  return text;
}

void RpuClient::updateProductProperty(const char* productId, const char* propName, const char* propValue) {
  if (!productId || !propName || !propValue) {
    throwInvalidParameter([&](std::ostream& detail) {
      detail << " invalid parameter in updateProductProperty ("
             << " productId=" << orNull(productId) << " propName=" << orNull(propName)
             << " propValue=" << orNull(propValue);
    });
  }
  const client::binding_ptr binding = binding_;
  const LONG status =
      client::invokeGuarded([&] { return UpdateProductProperty(binding->get(), productId, propName, propValue); });
  if (status != 0) {
    client::throwCallFailed(" UpdateProductProperty failed (", status);
  }
}

// Only the message is required; a null productId is accepted and goes out as an empty string.
void RpuClient::sendProductMessage(const char* productId, const char* message) {
  if (!message) {
    throwInvalidParameter([&](std::ostream& detail) {
      detail << " invalid parameter in sendProductMessage("
             << " productId=" << orNull(productId) << " message=" << orNull(message);
    });
  }
  const client::binding_ptr binding = binding_;
  const char* id = productId ? productId : "";
  const LONG status = client::invokeGuarded([&] { return SendProductMessage(binding->get(), id, message); });
  if (status != 0) {
    client::throwCallFailed(" SendProductMessage failed (", status);
  }
}

boost::shared_ptr<IDisposable> RpuClient::subscribe(const WordsHandler& handler, const Handler& fail_handler) {
  // Checked up front, as the thread would otherwise meet an empty handler only when it has
  // something to report. The message shows 1 for a handler that is set and 0 for an empty one.
  if (handler.empty() || fail_handler.empty()) {
    throwInvalidParameter([&](std::ostream& detail) {
      detail << " invalid parameter in subscribe ("
             << " handler=" << !handler.empty() << " fail_handler=" << !fail_handler.empty();
    });
  }
  // The state is built on the calling thread, so an exception from setting it up reaches the
  // caller before any thread is started.
  const auto state = boost::make_shared<NotificationSubscription>(binding_, handler, fail_handler);
  return boost::make_shared<client::AsyncCallProcessor<NotificationSubscription, client::ContinuousAsyncProcessing>>(
      state);
}

boost::shared_ptr<IEngineClient> CreateEngineClient() { return boost::make_shared<RpuClient>(); }

}  // namespace zsp::rpc
