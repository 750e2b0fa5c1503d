/*
 * Declares an engine client that reaches the engine over RPC: each public operation overrides one
 * of IEngineClient's, and the calls go out on a binding held through a shared pointer.
 */
#pragma once

#include "engine/rpc/IEngineClient.h"
#include "engine/rpc/RpcClient.h"

namespace zsp::rpc {

class RpuClient : public IEngineClient {
 public:
  RpuClient();

  boost::shared_ptr<IDisposable> discoverProducts(const Handler& handler, const char* text) override;
  void queryProductIds(const WordsHandler& handler) override;
  std::string queryProductProperty(const char* productId, const char* propName) override;
  std::string queryProductProperties(const char* productId) override;
  void updateProductProperty(const char* productId, const char* propName, const char* propValue) override;
  void sendProductMessage(const char* productId, const char* message) override;
  boost::shared_ptr<IDisposable> subscribe(const WordsHandler& handler, const Handler& fail_handler) override;

 private:
  // Whoever copies this pointer keeps the binding handle open even after the client itself is
  // destroyed.
  client::binding_ptr binding_;
};

}  // namespace zsp::rpc
