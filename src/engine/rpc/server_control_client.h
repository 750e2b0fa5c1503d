/*
 * Declares the IServerControl that works over RPC. Its start, stop and reinitialize differ only in
 * the procedure and failure text they pass to one private helper.
 */
#pragma once

#include "engine/rpc/IServerControl.h"
#include "engine/rpc/RpcClient.h"

namespace zsp::rpc {

class server_control_client : public IServerControl {
 public:
  server_control_client();

  bool start() override;
  bool stop() override;
  ServerStatus queryState() override;
  bool reinitialize() override;
  boost::shared_ptr<IDisposable> subscribe(const StatusHandler& handler) override;
  std::string queryProperty(const char* name) override;

 private:
  bool runAction(LONG (*procedure)(handle_t), const char* failureLiteral);

  client::binding_ptr binding_;
};

}  // namespace zsp::rpc
